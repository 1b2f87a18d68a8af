/*
 * Test helpers that drive the FES box manager's dialogs and link. whenModal answers a modal dialog
 * once it is up, and setUpChannel uses it to fill in and confirm a channel dialog. FesLinkPty
 * opens the manager's serial link on one end of a pseudo-terminal, so the test can stand in for
 * the adapter on the other end. The test writes the adapter's replies there and reads back, cut
 * into frames, whatever the link sent. The manager is a singleton that createManager hands a
 * ListedPorts source with no names, and open() must succeed before connectBoxes or sentFrames have
 * a port to use.
 */
#include "feslinkpty.h"

#include "comm/streamframecutter.h"
#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "fes/fesframe.h"
#include "modalcloser.h"
#include "fes/channeldialog.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fessetting.h"
#include "fes/fesprotocol.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QSerialPort>
#include <QTimer>
#include <QtTest>

#include <memory>

void whenModal(std::function<void(QWidget *)> answer)
{
    // Polls every 10 ms, because the dialog's exec() blocks the caller while timer events keep
    // running inside the dialog's own event loop.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped and released before answer runs, so an answer that closes the dialog or
            // opens another one is not answered twice.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

void setUpChannel(FesSetting &page, int id, int maxCurrent, int muscle)
{
    whenModal([maxCurrent, muscle](QWidget *modal) {
        // Only a ChannelDialog gets a muscle; any other channel dialog gets just the slider and
        // the confirm click.
        if (auto *cycling = qobject_cast<ChannelDialog *>(modal))
            cycling->selectMuscle(muscle);
        modal->findChild<QSlider *>(QStringLiteral("maxCurrent_Slider"))->setValue(maxCurrent);
        modal->findChild<QPushButton *>(QStringLiteral("confirm_Btn"))->click();
    });
    // Called after whenModal, so the poller is already armed when this call opens the dialog and
    // blocks.
    page.slotChannelWidgetClicked(id);
}

void FesLinkPty::createManager()
{
    ModalCloser closer; // the manager finds no serial port when it is first made
    FesControlDialog::createInstance(std::make_unique<ListedPorts>());
}

QSerialPort *FesLinkPty::managerPort()
{
    return FesControlDialog::getInstance()->link().serialPort();
}

bool FesLinkPty::open()
{
    if (!m_pty.isValid())
        return false;
    createManager();
    m_open = FesControlDialog::getInstance()->link().openSerialPort(m_pty.slavePath());
    return m_open;
}

FesLinkPty::~FesLinkPty()
{
    // Closes only a port this object opened; the manager itself stays.
    if (m_open)
        managerPort()->close();
}

QList<QByteArray> FesLinkPty::sentFrames(int waitMs)
{
    QByteArray bytes;
    QByteArray more;
    // Keeps reading until one read returns nothing within waitMs, so the call always lasts at
    // least waitMs.
    while (!(more = m_pty.read(waitMs)).isEmpty())
        bytes += more;
    // Frames are cut by FesProtocol's start and end markers.
    StreamFrameCutter cutter(FesProtocol::kStart, FesProtocol::kEnd);
    return cutter.feed(bytes);
}

bool FesLinkPty::connectBoxes(const QList<uint8_t> &flags)
{
    FesLink &link = FesControlDialog::getInstance()->link();
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    QByteArray replies;
    // Only boxes up to flags.size() and kDeviceCount are played; for example, flags {1, 0} covers
    // boxes 1 and 2.
    for (int device = 1; device <= flags.size() && device <= FesProtocol::kDeviceCount; ++device) {
        // The box number is padded to two digits, so box 3 ends its MAC in 03.
        const QString mac = QStringLiteral("C0FFEE0000%1").arg(device, 2, 10, QLatin1Char('0'));
        // A box is inserted only when the query ran and found no row with that MAC, so repeated
        // calls do not register it twice.
        if (db->execQuery(QStringLiteral("select * from BLEDeviceMsg where deviceMac = ?"), {mac})
            && db->getValuesSize() <= 0) {
            ST_BLEDevice box;
            box.deviceNo = device;
            box.deviceMac = mac;
            db->insertRowTable(QStringLiteral("BLEDeviceMsg"), BLEDeviceToVariantMap(box));
        }
        const QByteArray macBytes = FesFrame::macFromText(mac);
        // Each box gets two replies: a frame carrying its MAC, then a state frame whose first byte
        // follows the box's flag, followed by the box number, a zero byte and the MAC.
        replies += FesFrame::createFrame(QByteArray::fromHex("7C0000") + macBytes);
        const char state = flags.at(device - 1) ? char(0x7D) : char(0x7E);
        replies += FesFrame::createFrame(QByteArray(1, state) + char(device) + QByteArray(1, '\0') + macBytes);
    }
    // Reread before the replies are written, so the boxes inserted above are known when their
    // frames arrive.
    link.readRegisteredDevices();
    m_pty.write(replies);
    // Waits up to 3000 ms until each played box's connected state matches its flag, nonzero
    // meaning connected.
    return QTest::qWaitFor(
        [&] {
            for (int device = 1; device <= flags.size() && device <= FesProtocol::kDeviceCount; ++device) {
                if (link.isDeviceConnected(device) != (flags.at(device - 1) != 0))
                    return false;
            }
            return true;
        },
        3000);
}
