#include "loopbacktrainer.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QtTest>

LoopbackTrainer::LoopbackTrainer()
{
    // The probe is bound only to learn a free port and closes when the constructor ends; m_bound
    // is true only if both binds succeed.
    QUdpSocket probe;
    m_bound =
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0) && probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_programPort = probe.localPort();
}

QString LoopbackTrainer::configXml(const QString &extra) const
{
    return QStringLiteral("<config><communicateType type=\"1\"/><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
                          "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/>%3</config>")
        .arg(m_programPort)
        .arg(m_socket.localPort())
        .arg(extra);
}

QList<QByteArray> LoopbackTrainer::payloads(int waitMs)
{
    QList<QByteArray> payloads;
    QDeadlineTimer deadline(waitMs);
    // Always waits the full waitMs in 10 ms steps that process events, so every frame sent in that
    // window is returned, in order of arrival.
    while (!deadline.hasExpired()) {
        QTest::qWait(10);
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray frame = m_socket.receiveDatagram().data();
            // Byte 1 gives the payload length, read unsigned, and the payload starts at byte 2: a
            // frame whose byte 1 is 3 yields bytes 2 to 4.
            payloads << frame.mid(2, uint8_t(frame.at(1)));
        }
    }
    return payloads;
}

// Emergency rows expect an empty payload, meaning no frame may arrive for that press.
void addHeightButtonRows(const QString &upButton, const QString &downButton)
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("emergency");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("up") << upButton << 0 << QByteArray::fromHex("02110100");
    QTest::newRow("down") << downButton << 0 << QByteArray::fromHex("02110200");
    // Catches the machine moved while its emergency stop is pressed.
    QTest::newRow("up during emergency") << upButton << 1 << QByteArray();
    QTest::newRow("down during emergency") << downButton << 1 << QByteArray();
}
