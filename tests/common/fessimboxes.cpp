/*
 * Runs an external box simulator for tests and connects the FES box manager to it. The simulator
 * gets two boxes and a link path inside a fresh temporary directory, both boxes are registered in
 * the database, and the manager opens that link, searches and connects both boxes. channelState
 * asks the simulator for a status report and takes one channel's text from the lines after the
 * newest status line. allOutputsOff checks that text for channels 1 and 2 of both boxes, and
 * connectBoxes must have run first.
 */
#include "fessimboxes.h"

#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "feslinkpty.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"

#include <QDir>
#include <QListWidget>
#include <QtTest>

FesSimBoxes::FesSimBoxes(const QString &program)
    : m_dir(QDir::tempPath() + QStringLiteral("/rotaflex-boxes-XXXXXX")), m_sim(program)
{
    // The same path goes to the simulator with --link and is later opened by the manager as its
    // serial port.
    m_link = m_dir.filePath(QStringLiteral("adapter.pty"));
}

QStringList FesSimBoxes::arguments(const QString &link)
{
    return {QStringLiteral("--box"),
            QStringLiteral("1=A1B2C3D4E5F6"),
            QStringLiteral("--box"),
            QStringLiteral("2=A1B2C3D4E5F7"),
            QStringLiteral("--link"),
            link,
            QStringLiteral("--drain"),
            QStringLiteral("0"),
            QStringLiteral("--report-interval"),
            QStringLiteral("0")};
}

void FesSimBoxes::connectBoxes()
{
    // QVERIFY returns from this void function on failure, which skips every later step.
    QVERIFY(m_dir.isValid());
    m_sim.start(arguments(m_link), m_dir.path());
    // The link is opened only after the simulator prints its ready line.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.hasLine(QStringLiteral("ready:")), 5000);

    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    for (int number : {1, 2}) {
        ST_BLEDevice device;
        device.deviceNo = number;
        device.deviceMac = number == 1 ? QStringLiteral("A1B2C3D4E5F6") : QStringLiteral("A1B2C3D4E5F7");
        // These MACs match the two --box arguments, so the manager knows the boxes the simulator
        // reports.
        QVERIFY(db->insertRowTable(QStringLiteral("BLEDeviceMsg"), BLEDeviceToVariantMap(device)));
    }
    FesLinkPty::createManager();
    FesControlDialog *manager = FesControlDialog::getInstance();
    manager->show(); // reads the registered boxes
    manager->hide();
    QVERIFY(manager->link().openSerialPort(m_link));
    manager->link().searchDevice();
    // Both simulated boxes must be listed before they are connected.
    QTRY_COMPARE_WITH_TIMEOUT(manager->findChild<QListWidget *>(QStringLiteral("listWidget"))->count(), 2, 5000);
    manager->slotConnectDevice(true, 1);
    manager->slotConnectDevice(true, 2);
    QTRY_VERIFY_WITH_TIMEOUT(manager->link().isDeviceConnected(1) && manager->link().isDeviceConnected(2), 5000);
}

QString FesSimBoxes::channelState(int box, int channel)
{
    // Counted before asking, so the wait ends only on the status line of this request.
    const int before = m_sim.countLines(QStringLiteral("status:"));
    m_sim.type(QStringLiteral("status"));
    if (!QTest::qWaitFor([&] { return m_sim.countLines(QStringLiteral("status:")) > before; }, 3000))
        return QStringLiteral("(no status)");
    const QStringList lines = m_sim.lines();
    int last = lines.size() - 1;
    // Finds the newest status line; the box lines follow it.
    while (last >= 0 && !lines.at(last).startsWith(QStringLiteral("status:")))
        --last;
    // The trailing space keeps box 1 from matching box 10 or higher.
    const QString prefix = QStringLiteral("  box %1 ").arg(box);
    for (int i = last + 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return lines.at(i).split(QStringLiteral("; ")).value(channel);
    }
    return QStringLiteral("(no box %1)").arg(box);
}

bool FesSimBoxes::allOutputsOff()
{
    for (int box : {1, 2}) {
        for (int channel : {1, 2}) {
            // A missing status or box gives a text without "output off", which counts as not off.
            if (!channelState(box, channel).contains(QStringLiteral("output off")))
                return false;
        }
    }
    return true;
}
