/*
 * Checks the bytes of frames sent to the lower machine, the StreamFrameCutter that recovers frames
 * from a serial or TCP byte stream, the UDP datagram check, and the IceModule state hub. Outgoing
 * frames built by DeviceFrame::wrap are compared with hex literals. The cutter is fed whole
 * streams, every split point and single bytes, to show that piece boundaries never change which
 * frames come out or in what order. The hub tests all use the process-wide IceModule instance, so
 * any state a slot sets stays for the slots after it, which QtTest runs in declaration order.
 */
#include "comm/deviceframe.h"
#include "comm/deviceprotocol.h"
#include "comm/streamframecutter.h"
#include "common/testworkdir.h"
#include "comm/bicycleparam.h"
#include "training/icemodule.h"

#include <QSignalSpy>
#include <QtTest>

// Frames of the link to the lower machine, built and cut without any port, and the state hub.
class TestDeviceFrames : public QObject
{
    Q_OBJECT

private:
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces inside some of
    // the literals below do not change the bytes.
    static QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

    // Feeds the stream in the given pieces and collects every frame handed on.
    static QList<QByteArray> cut(const QList<QByteArray> &pieces, StreamFrameCutter &cutter)
    {
        // Frames from every piece are appended in arrival order, so a frame that completes only in
        // a later piece still lands in its stream position.
        QList<QByteArray> frames;
        for (const QByteArray &piece : pieces)
            frames += cutter.feed(piece);
        return frames;
    }

private slots:
    // Runs once before the first test slot, so every slot sees the prepared environment.
    void initTestCase() { prepareTestEnvironment(); }

    // ---- outgoing frames ----

    void heartBeatBytes() { QCOMPARE(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()), hex("AB04050000000 0CD")); }

    // Each row is an item code, a value and the expected whole frame; the value 255 row checks
    // that the top of the uint8_t range passes through unchanged.
    void realTimeItemBytes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("direction forward") << 0x04 << 1 << hex("AB0402040100 00CD");
        QTest::newRow("speed 55") << 0x02 << 55 << hex("AB040202370000CD");
        QTest::newRow("resistance 20") << 0x01 << 20 << hex("AB040201140000CD");
        QTest::newRow("boarding upper") << 0x12 << 2 << hex("AB040212020000CD");
        QTest::newRow("value 255") << 0x11 << 255 << hex("AB040211FF0000CD");
    }

    void realTimeItemBytes()
    {
        QFETCH(int, item);
        QFETCH(int, value);
        QFETCH(QByteArray, frame);
        // Both columns are narrowed to uint8_t before building the payload, the same width the
        // frame carries.
        QCOMPARE(DeviceFrame::wrap(DeviceFrame::realTimeParamPayload(uint8_t(item), uint8_t(value))), frame);
    }

    void versionQueryBytes()
    {
        // The version query takes no arguments, so its frame is a fixed byte string.
        QCOMPARE(DeviceFrame::wrap(DeviceFrame::versionQueryPayload()), hex("AB04080000000 0CD"));
    }

    // The defaults of the record, byte by byte.
    void recordBytesFromDefaults()
    {
        // A default-constructed record is copied raw from memory, so this checks the field order,
        // the default values and that the struct has no padding; reordering or widening a field
        // breaks this comparison before anything else.
        ST_BicycleParam param;
        const QByteArray bytes(reinterpret_cast<const char *>(&param), sizeof param);
        QCOMPARE(bytes, hex("00000001010000000 10A050014"));
    }

    // Command 0x01 is 17 bytes with length 13 and never carries the training time.
    void bicycleParamFrameLeavesOutTrainTime()
    {
        // Every field gets a distinct value so that its position in the payload shows in the hex
        // comparison below.
        ST_BicycleParam param;
        param.controlState = DeviceProtocol::kControlStart;
        param.trainLimp = 2;
        param.trainMode = 7;
        param.spasmLevel = 3;
        param.torqueLevel = 2;
        param.trainDirection = 0;
        param.trainSpeed = 55;
        param.trainResistance = 20;
        param.spasmDirection = 1;
        // The training time is set to 0x77, a value no other field uses, so its absence can be
        // checked by searching the frame for that byte.
        param.trainTime = 0x77;
        const QByteArray frame = DeviceFrame::wrap(DeviceFrame::bicycleParamPayload(param));
        // 17 bytes is a 13-byte payload plus 4 bytes of framing, the same overhead as the 300-byte
        // case below (300 + 4 = 304).
        QCOMPARE(frame.size(), 17);
        QCOMPARE(frame, hex("AB0D01010207010302000000371401 00CD"));
        // No byte of the frame equals 0x77, so trainTime was not copied anywhere into it.
        QVERIFY(!frame.contains('\x77'));
    }

    void wrapKeepsLowBitsOfTheLength()
    {
        // A 300-byte payload is longer than one length byte can hold.
        const QByteArray frame = DeviceFrame::wrap(QByteArray(300, '\x01'));
        QCOMPARE(frame.size(), 304);
        // Only the low 8 bits are stored: 300 & 0xFF = 44, so the length byte reads 44 and the
        // frame does not reject the oversized payload.
        QCOMPARE(uint8_t(frame.at(1)), uint8_t(300 & 0xFF));
        // The two trailing bytes stay the same whatever the payload length is.
        QCOMPARE(frame.right(2), hex("00CD"));
    }

    // ---- the stream cutter (serial and TCP) ----

    void streamFrameDeliveredWholeBehindGarbage()
    {
        // Start byte 0xBA and end byte 0xDC, with no maximum length given.
        StreamFrameCutter cutter(0xBA, 0xDC);
        // One leading 00 comes before the start byte; the cutter skips it and hands on only the
        // bytes from the start byte to the end byte.
        const QList<QByteArray> frames = cut({hex("00BA0211220 0DC")}, cutter);
        QCOMPARE(frames, QList<QByteArray>{hex("BA02112200DC")});
        // droppedBytes counts the skipped garbage byte, and nothing is left pending once the frame
        // is out.
        QCOMPARE(cutter.droppedBytes(), 1);
        QCOMPARE(cutter.pendingBytes(), 0);
    }

    // The frame split at every possible point gives the same single frame once it is complete.
    void streamFrameSplitAtEveryPoint()
    {
        // Every split from 0 (all bytes in the second piece) up to the full size (all bytes in the
        // first piece) is tried, each time with a fresh cutter so no state carries over.
        const QByteArray stream = hex("00BA02112200DC");
        for (int split = 0; split <= stream.size(); ++split) {
            StreamFrameCutter cutter(0xBA, 0xDC);
            const QList<QByteArray> first = cutter.feed(stream.left(split));
            // Only when the split is at the very end does the first piece already hold the end
            // byte.
            if (split < stream.size())
                QVERIFY(first.isEmpty()); // nothing before the end byte has arrived
            // The two results together must give exactly one frame, never a duplicate or a partial
            // one.
            const QList<QByteArray> frames = first + cutter.feed(stream.mid(split));
            QCOMPARE(frames, QList<QByteArray>{hex("BA02112200DC")});
        }
    }

    void streamFrameInSingleBytes()
    {
        StreamFrameCutter cutter(0xBA, 0xDC);
        // Two frames back to back, one with L = 4 and one with L = 0; fed a byte at a time, each
        // must come out as soon as its end byte arrives.
        const QByteArray stream = hex("BA0402000000 00DC") + hex("BA0011DC");
        QList<QByteArray> frames;
        for (char byte : stream)
            frames += cutter.feed(QByteArray(1, byte));
        QCOMPARE(frames, (QList<QByteArray>{hex("BA040200000000DC"), hex("BA0011DC")}));
    }

    // Noise in front of or inside the stream: the frames behind it all come out, in order,
    // whether the bytes arrive at once or one by one.
    void streamNoiseCostsNoGoodFrame_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("dropped");
        const QByteArray reply = hex("BA040200000000DC");
        // A live-data frame built from a header, kLiveRecordSize filler bytes and a trailer; the
        // filler 0x11 never equals the start byte, so no false start can hide inside it.
        QByteArray live = hex("BA2001") + QByteArray(DeviceProtocol::kLiveRecordSize, '\x11') + hex("00DC");
        QByteArray emergency = live;
        // The offset 3 skips the header bytes in front of the record, so this sets the record's
        // emergency field in the frame.
        emergency[3 + DeviceProtocol::Live::kEmergency] = 1;
        QList<QByteArray> replies;
        QList<QByteArray> lives;
        for (int i = 0; i < 10; ++i) {
            replies << reply;
            // The sixth frame (i == 5) is the emergency one, so a cutter that swallows frames
            // after a false start would lose it.
            lives << (i == 5 ? emergency : live);
        }
        // Catches a length above the largest frame swallowing the replies behind it.
        QTest::newRow("BA FF on an idle link") << hex("BAFF") + replies.join() << replies << 2;
        // Catches a long false length losing live frames, the emergency one among them.
        QTest::newRow("BA C8 before live data") << hex("BAC8") + lives.join() << lives << 2;
        // Catches a bad end byte dropping L + 4 bytes instead of its start byte only.
        QTest::newRow("bad end hides a frame one byte in") << hex("BA05"
                                                                  "BA017700DC"
                                                                  "1122")
                                                           << QList<QByteArray>{hex("BA017700DC")} << 4;
        // Trace: BA 02 ends on EE, so drop BA and then 02; the inner BA 01 claims 5 bytes ending
        // on the next BA, so drop it and then 01, 00, EE; the good frame follows, 6 dropped bytes
        // in all.
        QTest::newRow("bad end with a second bad start inside")
            << hex("BA02BA0100EE") + hex("BA010200DC") << QList<QByteArray>{hex("BA010200DC")} << 6;
        // A frame whose length is exactly the maximum is accepted, with nothing dropped.
        QTest::newRow("largest length is a frame") << live << QList<QByteArray>{live} << 0;
        QByteArray tooLong = live;
        // With its length byte set one above the maximum, the frame contains no other start byte,
        // so every one of its bytes counts as dropped and the reply behind it still comes out.
        tooLong[1] = char(DeviceProtocol::kMachineMaxLength + 1);
        QTest::newRow("one above the largest is noise")
            << tooLong + reply << QList<QByteArray>{reply} << tooLong.size();
    }

    void streamNoiseCostsNoGoodFrame()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, dropped);
        // This cutter gets the protocol's start and end bytes and the maximum length, which the
        // length-based rows depend on.
        StreamFrameCutter whole(DeviceProtocol::kStreamStart, DeviceProtocol::kStreamEnd,
                                DeviceProtocol::kMachineMaxLength);
        QCOMPARE(whole.feed(stream), frames);
        // Dropped bytes are compared only for the whole feed; the byte-by-byte run checks only
        // that the same frames come out.
        QCOMPARE(whole.droppedBytes(), qint64(dropped));
        StreamFrameCutter bytewise(DeviceProtocol::kStreamStart, DeviceProtocol::kStreamEnd,
                                   DeviceProtocol::kMachineMaxLength);
        QList<QByteArray> got;
        for (char byte : stream)
            got += bytewise.feed(QByteArray(1, byte));
        QCOMPARE(got, frames);
    }

    void streamLengthExtremes()
    {
        StreamFrameCutter cutter(0xBA, 0xDC);
        // L = 0: BA 00 xx DC is four bytes.
        QCOMPARE(cutter.feed(hex("BA0011DC")), QList<QByteArray>{hex("BA0011DC")});
        // L = 255 waits for 259 bytes.
        QByteArray big = hex("BAFF") + QByteArray(256, '\x05');
        // 258 bytes have arrived, one short of the 259 that L = 255 needs, so nothing is handed on
        // and everything stays buffered.
        QVERIFY(cutter.feed(big).isEmpty());
        QCOMPARE(cutter.pendingBytes(), 258);
        // The end byte completes the 259-byte frame.
        const QList<QByteArray> frames = cutter.feed(hex("DC"));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().size(), 259);
        // a lone start byte waits for its length
        QVERIFY(cutter.feed(hex("BA")).isEmpty());
        // After a frame is handed on, its bytes are not counted as pending any more; only the new
        // lone start byte is.
        QCOMPARE(cutter.pendingBytes(), 1);
    }

    // Megabytes of input keep the buffer small: consumed bytes do not pile up.
    void streamBufferStaysSmallUnderLoad()
    {
        StreamFrameCutter cutter(0xBA, 0xDC);
        // An 8-byte frame (L = 4) followed by two garbage zero bytes, repeated 1000 times per
        // chunk.
        const QByteArray frame = hex("BA0401020304 00DC");
        QByteArray chunk;
        for (int i = 0; i < 1000; ++i)
            chunk += frame + hex("0000");
        int frames = 0;
        for (int i = 0; i < 200; ++i) {
            // Each chunk is cut 3 bytes before its end, so the last frame's end byte arrives only
            // with the second piece and the cutter must carry a partial frame between calls.
            frames += cutter.feed(chunk.left(chunk.size() - 3)).size();
            frames += cutter.feed(chunk.right(3)).size();
            // The pending count stays under 16 after every round, so consumed and dropped bytes
            // are removed instead of piling up over 2,000,000 frames.
            QVERIFY(cutter.pendingBytes() < 16);
        }
        QCOMPARE(frames, 200 * 1000);
        // Two garbage bytes per frame: 200 rounds × 1000 frames × 2 bytes.
        QCOMPARE(cutter.droppedBytes(), qint64(200) * 1000 * 2);
    }

    // ---- the datagram check (UDP) ----

    void datagramCheck_data()
    {
        // Each row gives a datagram, the verdict expected from checkDatagram and, for accepted
        // rows, the frame expected from datagramFrame.
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QByteArray>("frame");
        using V = DeviceFrame::DatagramVerdict;
        // L = 2: L + 8 = 10 bytes with bytes 8 and 9 zero.
        QTest::newRow("exactly L+8") << hex("AB02010203040506 0000") << int(V::Frame) << hex("AB020102030405060000");
        // Bytes after L + 8 are not part of the frame; datagramFrame returns only the first L + 8.
        QTest::newRow("longer is cut to L+8")
            << hex("AB0201020304050600 00FFFF") << int(V::Frame) << hex("AB020102030405060000");
        // left(9) keeps one byte less than the 10 that L = 2 needs.
        QTest::newRow("L+7 is too short") << hex("AB020102030405 0600").left(9) << int(V::TooShort) << QByteArray();
        QTest::newRow("wrong first byte") << hex("BA020102030405060000") << int(V::BadStart) << QByteArray();
        // The two bytes at L + 6 and L + 7 must both be zero; a 1 in either one gives BadTail.
        QTest::newRow("tail byte L+6") << hex("AB020102030405060100") << int(V::BadTail) << QByteArray();
        QTest::newRow("tail byte L+7") << hex("AB020102030405060001") << int(V::BadTail) << QByteArray();
        // Under two bytes the verdict is BadStart, even for a lone correct start byte, so it comes
        // before any length check.
        QTest::newRow("empty") << QByteArray() << int(V::BadStart) << QByteArray();
        QTest::newRow("start only") << hex("AB") << int(V::BadStart) << QByteArray();
        // L = 255 needs 263 bytes and only 102 are given.
        QTest::newRow("length 255 short") << (hex("ABFF") + QByteArray(100, '\0')) << int(V::TooShort) << QByteArray();
        // L = 0 gives an 8-byte datagram, the smallest frame.
        QTest::newRow("length 0") << hex("AB00010203040000") << int(V::Frame) << hex("AB00010203040000");
    }

    void datagramCheck()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, verdict);
        QFETCH(QByteArray, frame);
        // The verdict enum is compared as an int because the data column is an int.
        QCOMPARE(int(DeviceFrame::checkDatagram(datagram)), verdict);
        // datagramFrame is queried only for accepted datagrams.
        if (verdict == int(DeviceFrame::DatagramVerdict::Frame))
            QCOMPARE(DeviceFrame::datagramFrame(datagram), frame);
    }

    // ---- the state hub ----

    void hubRelaysTheRecordSynchronously()
    {
        // The hub is a singleton shared with every other slot in this run.
        IceModule *hub = IceModule::getInstance();
        ST_BicycleParam received;
        // received starts at 9, so a missing or late delivery fails the comparison below instead
        // of matching a default value.
        received.trainLimp = 9;
        // The connection is tied to this local context object, so it ends with the slot and later
        // setBicycleParam calls cannot write into the dead local received.
        QObject context;
        connect(hub, &IceModule::signalSetBicycleParam, &context,
                [&received](ST_BicycleParam param) { received = param; });
        ST_BicycleParam sent;
        sent.trainLimp = 2;
        sent.trainMode = 7;
        hub->setBicycleParam(sent);
        // The comparison runs right after the call with no event loop in between, so it passes
        // only if the signal is delivered directly.
        QCOMPARE(received.trainLimp, uint8_t(2)); // delivered before setBicycleParam returned
        QCOMPARE(received.trainMode, uint8_t(7));
    }

    void hubHoldsItsStateFromStartValues()
    {
        IceModule *hub = IceModule::getInstance();
        // These are the start values, checked before any setter in this slot changes them.
        QCOMPARE(hub->getDeviceState(), 1);
        QCOMPARE(hub->getEmergencyState(), 0);
        QCOMPARE(hub->getTorqueLevel(), 0);
        QCOMPARE(hub->getGameType(), 0);
        QVERIFY(hub->getLowerMachineVersion().isEmpty());

        // ignoreMessage must be declared before the call that logs; QtTest also fails the slot if
        // the expected debug line is never emitted.
        QTest::ignoreMessage(QtDebugMsg, "游戏类型： 2");
        hub->setGameType(2);
        QCOMPARE(hub->getGameType(), 2);
        hub->setDeviceState(0);
        hub->setEmergencyState(1);
        hub->setTorqueLevel(2);
        hub->setLowerMachineVersion(QStringLiteral("V2.1"));
        // Each getter returns the value just set, so the setters store state with no further
        // conditions.
        QCOMPARE(hub->getDeviceState(), 0);
        QCOMPARE(hub->getEmergencyState(), 1);
        QCOMPARE(hub->getTorqueLevel(), 2);
        QCOMPARE(hub->getLowerMachineVersion(), QStringLiteral("V2.1"));
    }

    // Eight currents, logged one by one, even when all are 0; indexes outside 0..7 are ignored.
    void hubSendsTheEightChannelCurrents()
    {
        IceModule *hub = IceModule::getInstance();
        QList<int> got;
        int gotSize = 0;
        QObject context;
        // The slot gets a pointer and a count, so the values are copied out inside the slot rather
        // than kept as a pointer.
        connect(hub, &IceModule::signalSetFesBParam, &context, [&](int *data, int size) {
            gotSize = size;
            for (int i = 0; i < size; ++i)
                got << data[i];
        });
        // One debug line per channel is expected, eight in all, even when every current is 0.
        for (int i = 0; i < 8; ++i)
            QTest::ignoreMessage(QtDebugMsg, "电流 0");
        hub->sendChannelBCurrents();
        QCOMPARE(gotSize, 8);
        QCOMPARE(got, QList<int>({0, 0, 0, 0, 0, 0, 0, 0}));

        hub->setChannelCurrent(0, 15);
        hub->setChannelCurrent(7, 100);
        // Index 8 is one past the last channel and -1 is one before the first; both must leave the
        // stored currents unchanged.
        hub->setChannelCurrent(8, 55);
        hub->setChannelCurrent(-1, 55);
        got.clear();
        // The expected lines are channel 0 at 15, six channels at 0, and channel 7 at 100.
        QTest::ignoreMessage(QtDebugMsg, "电流 15");
        for (int i = 0; i < 6; ++i)
            QTest::ignoreMessage(QtDebugMsg, "电流 0");
        QTest::ignoreMessage(QtDebugMsg, "电流 100");
        hub->sendChannelBCurrents();
        // Only channels 0 and 7 changed, so the out-of-range calls touched nothing.
        QCOMPARE(got, QList<int>({15, 0, 0, 0, 0, 0, 0, 100}));
    }
};

// QTEST_MAIN creates the application object the signal and QObject tests need and runs the slots
// in declaration order.
QTEST_MAIN(TestDeviceFrames)
#include "tst_deviceframes.moc"
