/*
 * Makes sure the FES boxes get an all-off command when the application quits. install creates a
 * FesQuitSwitch owned by the application and connects it to aboutToQuit. switchAllOff sends the
 * disconnect frame through the control dialog's link when that link is open; otherwise it opens
 * the configured adapter port just for that one frame. A process-wide flag records a frame that
 * went out, so a repeated call during the same exit only logs.
 */
#include "fes/fesquitswitch.h"

#include "app/configmanager.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesframe.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSerialPort>

void FesQuitSwitch::install(QCoreApplication *app)
{
    auto *quitSwitch = new FesQuitSwitch(app);
    connect(app, &QCoreApplication::aboutToQuit, quitSwitch, &FesQuitSwitch::switchAllOffAtQuit);
    ST_SerialPortConfig config;
    if (ConfigManager::getInstance()->getSerialPortAConfig(config))
        qDebug().noquote() << QStringLiteral("FES boxes are switched off at quit through") << config.portName;
}

// A function-local static, so one flag serves the whole process; it is returned by reference so
// that switchAllOff can set it.
bool &FesQuitSwitch::hasSent()
{
    static bool sent = false;
    return sent;
}

void FesQuitSwitch::switchAllOffAtQuit()
{
    if (hasSent()) {
        qDebug().noquote() << QStringLiteral("FES boxes were switched off already on this way out");
        return;
    }
    switchAllOff();
}

void FesQuitSwitch::switchAllOff()
{
    // exists() is tested before getInstance(), so the dialog is only used when it is already
    // there.
    if (FesControlDialog::exists() && FesControlDialog::getInstance()->link().isLinkOpen()) {
        FesControlDialog::getInstance()->link().disconnectOrShutdown(1, 1);
        hasSent() = true;
        return;
    }
    // The manager is not made here: its construction lists ports and may show a box. The
    // configured adapter port is opened quietly, only for this one frame.
    ST_SerialPortConfig config;
    if (!ConfigManager::getInstance()->getSerialPortAConfig(config)) {
        qDebug().noquote() << QStringLiteral("no FES adapter configured: nothing to switch off");
        return;
    }
    QSerialPort port;
    if (!FesLink::openAdapterPort(port, config.portName)) {
        qWarning().noquote()
            << QStringLiteral("FES adapter port %1 does not open: boxes not switched off").arg(config.portName);
        return;
    }
    const QByteArray frame = FesFrame::createFrame(FesFrame::disconnectPayload(1, 1));
    // The flag is set only when the write is confirmed; after a failed write it stays false, so a
    // later call tries again.
    if (FesLink::writeAndWait(port, frame))
        hasSent() = true;
    else
        qWarning().noquote() << QStringLiteral("FES all-off frame not written:") << frame.toHex();
    port.close();
    qDebug().noquote() << QStringLiteral("关闭所有设备");
}
