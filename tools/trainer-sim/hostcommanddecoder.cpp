/*
 * Takes one host frame apart and prints it. decode checks the framing from the outside in: size,
 * start byte, length byte, end byte, then the command byte. It then reads that command's payload,
 * returning Invalid with a reason at the first mismatch. describe turns any result, valid or not,
 * into one "rx ..." console line, falling back to a hex dump of the frame for unknown commands and
 * invalid frames.
 */
#include "hostcommanddecoder.h"

#include "comm/deviceprotocol.h"
#include "tools/simcommon/hexdump.h"

#include <cstring>

using namespace DeviceProtocol;

namespace {

// Names the control state carried in the training parameters; any other value is shown as its
// number.
QString controlWord(uint8_t code)
{
    switch (code) {
    case kControlStop:
        return QStringLiteral("stop");
    case kControlStart:
        return QStringLiteral("start");
    case kControlPause:
        return QStringLiteral("pause");
    case kControlResume:
        return QStringLiteral("resume");
    default:
        return QStringLiteral("param control=%1").arg(code);
    }
}

// 1 reads as forward, 0 as backward, anything else as its plain number.
QString directionWord(uint8_t value)
{
    if (value == 1)
        return QStringLiteral("forward");
    if (value == 0)
        return QStringLiteral("backward");
    return QString::number(value);
}

// Renders one real-time item and value by the item's meaning: speed-step 1 is up and 2 is down,
// and boarding 0, 1 and 2 are end, lower and upper.
QString realTimeText(uint8_t item, uint8_t value)
{
    switch (item) {
    case kItemResistance:
        return QStringLiteral("resistance=%1").arg(value);
    case kItemSpeed:
        return QStringLiteral("speed=%1").arg(value);
    case kItemDirection:
        return QStringLiteral("direction=") + directionWord(value);
    case kItemSpasmDirection:
        return QStringLiteral("spasm-direction=") + directionWord(value);
    case kItemSpeedStep:
        if (value == 1)
            return QStringLiteral("speed-step=up");
        if (value == 2)
            return QStringLiteral("speed-step=down");
        return QStringLiteral("speed-step=%1").arg(value);
    case kItemBoarding:
        switch (value) {
        case 0:
            return QStringLiteral("boarding=end");
        case 1:
            return QStringLiteral("boarding=lower");
        case 2:
            return QStringLiteral("boarding=upper");
        default:
            return QStringLiteral("boarding=%1").arg(value);
        }
    default:
        // An item that matches no case is shown in two hex digits, so an item of 10 with value 3
        // prints as "item=0x0a value=3".
        return QStringLiteral("item=0x%1 value=%2").arg(item, 2, 16, QLatin1Char('0')).arg(value);
    }
}

HostCommand invalid(const QByteArray &frame, const QString &problem)
{
    HostCommand command;
    command.frame = frame;
    command.problem = problem;
    return command;
}

} // namespace

HostCommand HostCommandDecoder::decode(const QByteArray &frame)
{
    // Four bytes is the smallest frame that can be framed at all: start, length 0, and the two
    // closing bytes.
    if (frame.size() < 4)
        return invalid(frame, QStringLiteral("too short"));
    if (uint8_t(frame.at(0)) != kHostStart)
        return invalid(frame, QStringLiteral("bad start byte"));
    const int length = uint8_t(frame.at(1));
    // A frame holds the start byte, the length byte, length payload bytes and two closing bytes,
    // so it needs length + 4 bytes. For length 3 that is 7 bytes, with the end byte at index 6.
    // Bytes past that are tolerated.
    if (frame.size() < length + 4)
        return invalid(frame, QStringLiteral("shorter than its length byte says"));
    if (uint8_t(frame.at(length + 3)) != kHostEnd)
        return invalid(frame, QStringLiteral("bad end byte"));
    // Checked after the end byte, so a well-framed but empty frame reports this reason rather than
    // a framing error.
    if (length == 0)
        return invalid(frame, QStringLiteral("no command byte"));

    HostCommand command;
    command.frame = frame;
    command.command = uint8_t(frame.at(2));
    // payload points at the command byte, so payload[1] is the first byte after it.
    const char *payload = frame.constData() + 2;
    switch (command.command) {
    case kCmdBicycleParam:
        // 13 is the command byte plus 12 parameter bytes.
        if (length < 13)
            return invalid(frame, QStringLiteral("training parameters shorter than 13 bytes"));
        // Overwrites all of param but its last byte from the frame; the remaining byte keeps the
        // struct's default.
        std::memcpy(static_cast<void *>(&command.param), payload + 1, sizeof(ST_BicycleParam) - 1);
        command.kind = HostCommand::Kind::BicycleParam;
        break;
    case kCmdRealTimeParam:
        // The three bytes are the command, the item and its value.
        if (length < 3)
            return invalid(frame, QStringLiteral("real-time parameter without a value"));
        command.item = uint8_t(payload[1]);
        command.value = uint8_t(payload[2]);
        command.kind = HostCommand::Kind::RealTimeParam;
        break;
    case kCmdHeartBeat:
        command.kind = HostCommand::Kind::HeartBeat;
        break;
    case kCmdVersionQuery:
        command.kind = HostCommand::Kind::VersionQuery;
        break;
    // An unknown command keeps its command byte and frame so describe can show both.
    default:
        command.kind = HostCommand::Kind::Unknown;
        break;
    }
    return command;
}

QString HostCommandDecoder::describe(const HostCommand &command)
{
    switch (command.kind) {
    case HostCommand::Kind::BicycleParam: {
        const ST_BicycleParam &p = command.param;
        // Prints every parameter field on one line; spasm protection shows 1 as on, 0 as off and
        // any other value as its number.
        return QStringLiteral("rx %1 limb=%2 mode=%3 speed=%4 resistance=%5 direction=%6 spasm=%7/%8 torque=%9")
            .arg(controlWord(p.controlState))
            .arg(p.trainLimp)
            .arg(p.trainMode)
            .arg(p.trainSpeed)
            .arg(p.trainResistance)
            .arg(directionWord(p.trainDirection))
            .arg(p.spasmProtect == 1   ? QStringLiteral("on")
                 : p.spasmProtect == 0 ? QStringLiteral("off")
                                       : QString::number(p.spasmProtect))
            .arg(p.spasmLevel)
            .arg(p.torqueLevel);
    }
    case HostCommand::Kind::RealTimeParam:
        return QStringLiteral("rx realtime ") + realTimeText(command.item, command.value);
    case HostCommand::Kind::HeartBeat:
        return QStringLiteral("rx heartbeat");
    case HostCommand::Kind::VersionQuery:
        return QStringLiteral("rx version?");
    case HostCommand::Kind::Unknown:
        return QStringLiteral("rx command=0x%1 frame=%2")
            .arg(command.command, 2, 16, QLatin1Char('0'))
            .arg(HexDump::text(command.frame));
    // Invalid leaves the switch and reaches the final return, which prints the recorded problem
    // with the raw bytes.
    case HostCommand::Kind::Invalid:
        break;
    }
    return QStringLiteral("rx invalid frame (%1): %2").arg(command.problem, HexDump::text(command.frame));
}
