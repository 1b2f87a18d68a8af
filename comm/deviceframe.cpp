/*
 * Builds the frames the host sends to the machine and checks the frames the machine sends by
 * datagram. Each payload builder returns the command byte with its data, and wrap puts the start
 * byte, the length, the pad and the end byte around it. checkDatagram must return Frame before
 * datagramFrame is called on the same bytes.
 */
#include "comm/deviceframe.h"

#include "comm/deviceprotocol.h"
#include "comm/bicycleparam.h"

namespace DeviceFrame {

using namespace DeviceProtocol;

// A host frame's length byte counts only the payload, so the 13-byte record size fixes the longest
// payload the host sends.
static_assert(sizeof(ST_BicycleParam) == kHostMaxLength,
              "command 0x01 (command byte and 12 record bytes) is the longest");

QByteArray wrap(const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 4);
    frame.append(char(kHostStart));
    // Example: a 4-byte heartbeat payload gives AB 04 05 00 00 00 00 CD, eight bytes in all.
    frame.append(char(uint8_t(payload.size())));
    frame.append(payload);
    frame.append(char(kHostPad));
    frame.append(char(kHostEnd));
    return frame;
}

QByteArray bicycleParamPayload(const ST_BicycleParam &param)
{
    // The record's last byte (the training time) stays with the host; the length stays 13.
    QByteArray payload;
    payload.reserve(int(sizeof(ST_BicycleParam)));
    payload.append(char(kCmdBicycleParam));
    // Copies the record's first 12 bytes in memory order, which the packed 13-byte layout makes
    // the same as the field order.
    payload.append(reinterpret_cast<const char *>(&param), int(sizeof(ST_BicycleParam)) - 1);
    return payload;
}

QByteArray realTimeParamPayload(uint8_t item, uint8_t value)
{
    // Always four bytes: the command, the item, the value and a zero.
    const char bytes[] = {char(kCmdRealTimeParam), char(item), char(value), 0};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray heartBeatPayload()
{
    const char bytes[] = {char(kCmdHeartBeat), 0, 0, 0};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray versionQueryPayload()
{
    const char bytes[] = {char(kCmdVersionQuery), 0, 0, 0};
    return QByteArray(bytes, sizeof bytes);
}

DatagramVerdict checkDatagram(const QByteArray &datagram)
{
    if (datagram.size() < 2 || uint8_t(datagram.at(0)) != kDatagramStart)
        return DatagramVerdict::BadStart;
    const int length = uint8_t(datagram.at(1));
    // The frame spans indices 0 to L + 7, so L + 8 bytes are needed; e.g. L = 4 needs at least 12
    // bytes, with bytes 10 and 11 zero.
    if (datagram.size() <= length + 7)
        return DatagramVerdict::TooShort;
    if (datagram.at(length + 6) != 0 || datagram.at(length + 7) != 0)
        return DatagramVerdict::BadTail;
    return DatagramVerdict::Frame;
}

QByteArray datagramFrame(const QByteArray &datagram)
{
    // Any bytes after the first L + 8 are cut off. Byte 1 is read without a check, so this is
    // called only after a Frame verdict.
    return datagram.left(uint8_t(datagram.at(1)) + 8);
}

} // namespace DeviceFrame
