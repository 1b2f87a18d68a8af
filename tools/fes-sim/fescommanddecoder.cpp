/*
 * Takes host frames apart into FesHostCommand values and renders them as readable "rx ..." lines.
 * decode checks the framing in a fixed order: size, start byte, length byte, end byte. It then
 * records the checksum without ever rejecting on it, and looks up the command byte's Layout to get
 * its kind and minimum payload. Only after that does it read that kind's fields at fixed payload
 * offsets. describe turns a decoded command into one line, and checksumNote gives a separate line
 * when the checksum differs; an invalid command keeps its raw bytes and a reason, so both can be
 * shown.
 */
#include "fescommanddecoder.h"

#include "fes/fesprotocol.h"
#include "tools/simcommon/hexdump.h"

using namespace FesProtocol;

namespace {

// Reads a big-endian 16-bit value with payload[offset] as the high byte, e.g. bytes 01 F4 give
// 0x01F4 = 500. Each char is cast to uint8_t first, so a byte above 0x7F does not sign-extend into
// the high bits. The caller must make sure offset + 1 lies inside the payload; decode does this
// through the layout's minimumPayload.
uint16_t word(const char *payload, int offset)
{
    return uint16_t((uint8_t(payload[offset]) << 8) | uint8_t(payload[offset + 1]));
}

// Only 0 and 1 get words; any other value is shown as its number, so an unexpected flag stays
// visible.
QString onOff(int value)
{
    if (value == 0)
        return QStringLiteral("off");
    if (value == 1)
        return QStringLiteral("on");
    return QString::number(value);
}

// 1 and 2 become words; any other value is shown as its number.
QString limbWord(uint8_t limb)
{
    return limb == 1 ? QStringLiteral("upper") : limb == 2 ? QStringLiteral("lower") : QString::number(limb);
}

QString sideWord(uint8_t side)
{
    return side == 1 ? QStringLiteral("left") : side == 2 ? QStringLiteral("right") : QString::number(side);
}

// Per command byte: the kind, the smallest payload length (counting the command byte) needed
// before that kind's fields are read, and a name for the error text.
struct Layout
{
    FesHostCommand::Kind kind;
    int minimumPayload;
    const char *name;
};

// Each minimum is the highest payload offset read plus one: CycleParam reads payload[21], so 22;
// Motion reads payload[9], so 10; Frequency reads a word at 3, so 5. An unknown command byte still
// decodes with just one byte, so describe can dump it.
Layout layoutOf(uint8_t command)
{
    using Kind = FesHostCommand::Kind;
    switch (command) {
    case kCmdSearch:
        return {Kind::Search, 1, "search"};
    case kCmdConnect:
        return {Kind::Connect, 2, "connect"};
    case kCmdDisconnect:
        return {Kind::Disconnect, 4, "disconnect"};
    case kCmdBattery:
        return {Kind::Battery, 2, "battery query"};
    case kCmdChannelAdjust:
        return {Kind::ChannelAdjust, 4, "channel adjust"};
    case kCmdCurrent:
        return {Kind::Current, 4, "current"};
    case kCmdFrequency:
        return {Kind::Frequency, 5, "frequency"};
    case kCmdPulseWidth:
        return {Kind::PulseWidth, 5, "pulse width"};
    case kCmdSwitchOutput:
        return {Kind::SwitchOutput, 4, "output switch"};
    case kCmdRealTimeParam:
        return {Kind::RealTimeParam, 18, "realtime parameters"};
    case kCmdCycleParam:
        return {Kind::CycleParam, 22, "cycle parameters"};
    case kCmdMotionData:
        return {Kind::Motion, 10, "motion data"};
    default:
        return {Kind::Unknown, 1, "unknown"};
    }
}

// The command is taken by value, so whatever was already filled in (frame, checksum fields,
// device) stays in the returned copy; only kind and problem change.
FesHostCommand invalid(FesHostCommand command, const QString &problem)
{
    command.kind = FesHostCommand::Kind::Invalid;
    command.problem = problem;
    return command;
}

} // namespace

FesHostCommand FesCommandDecoder::decode(const QByteArray &frame)
{
    FesHostCommand command;
    command.frame = frame;
    // Four bytes are start, length, checksum and end with an empty payload; with fewer, none of
    // the fixed positions exist.
    if (frame.size() < 4)
        return invalid(command, QStringLiteral("too short"));
    if (uint8_t(frame.at(0)) != kStart)
        return invalid(command, QStringLiteral("bad start byte"));
    // The length byte N counts the payload only, so a whole frame is N + 4 bytes: payload at
    // 2..N+1, checksum at N+2, end byte at N+3. Bytes after N+3 are ignored.
    const int length = uint8_t(frame.at(1));
    if (frame.size() < length + 4)
        return invalid(command, QStringLiteral("shorter than its length byte says"));
    if (uint8_t(frame.at(length + 3)) != kEnd)
        return invalid(command, QStringLiteral("bad end byte"));

    // A checksum mismatch never makes the command Invalid; checksumOk is only read by
    // checksumNote.
    command.checksum = uint8_t(frame.at(length + 2));
    command.expectedChecksum = uint8_t(FesFrame::getSum(frame, 2, length + 1));
    command.checksumOk = command.checksum == command.expectedChecksum;
    // Checked after the checksum, so even a frame with no command byte carries filled-in checksum
    // fields.
    if (length == 0)
        return invalid(command, QStringLiteral("no command byte"));

    const char *payload = frame.constData() + 2;
    command.command = uint8_t(payload[0]);
    // The device is the second payload byte; a one-byte payload such as a bare search leaves it 0.
    command.device = length >= 2 ? uint8_t(payload[1]) : 0;
    const Layout layout = layoutOf(command.command);
    // This check keeps every later read in bounds, e.g. a frequency frame with length 4 fails with
    // "frequency shorter than 5 bytes".
    if (length < layout.minimumPayload)
        return invalid(
            command,
            QStringLiteral("%1 shorter than %2 bytes").arg(QLatin1String(layout.name)).arg(layout.minimumPayload));
    command.kind = layout.kind;

    switch (command.kind) {
    case FesHostCommand::Kind::Connect:
        // Takes the bytes after command, device and a third byte, at most six. Length 9 gives 6
        // bytes, length 5 gives 2, and length 2 gives none, because qBound turns the -1 into 0.
        command.mac = QByteArray(payload + 3, qBound(0, length - 3, 6));
        break;
    case FesHostCommand::Kind::Disconnect:
        command.value = uint8_t(payload[3]);
        break;
    case FesHostCommand::Kind::ChannelAdjust:
    case FesHostCommand::Kind::Current:
    case FesHostCommand::Kind::SwitchOutput:
        command.channel = uint8_t(payload[2]);
        command.value = uint8_t(payload[3]);
        break;
    case FesHostCommand::Kind::Frequency:
    case FesHostCommand::Kind::PulseWidth:
        command.channel = uint8_t(payload[2]);
        // Reads payload bytes 3 and 4 as one value, so frequencies and pulse widths above 255 fit.
        command.value = word(payload, 3);
        break;
    case FesHostCommand::Kind::RealTimeParam: {
        command.channel = uint8_t(payload[2]);
        FesFrame::RealTimeParam &p = command.realTime;
        // Bytes 3..5 are the constant 02 00 01.
        p.frequency = word(payload, 6);
        p.pulseWidth = word(payload, 8);
        p.riseTime = word(payload, 10);
        p.openTime = word(payload, 12);
        p.fallTime = word(payload, 14);
        p.closeTime = word(payload, 16);
        break;
    }
    case FesHostCommand::Kind::CycleParam: {
        command.channel = uint8_t(payload[2]);
        FesFrame::CycleParam &p = command.cycle;
        // Bytes 3..5 are the constant 02 01 01.
        p.frequency = word(payload, 6);
        p.pulseWidth = word(payload, 8);
        p.forwardStart = word(payload, 10);
        p.forwardStop = word(payload, 12);
        p.reverseStart = word(payload, 14);
        p.reverseStop = word(payload, 16);
        // The current limits, limb and side are single bytes at 18..21, after the six words.
        p.minCurrent = uint8_t(payload[18]);
        p.maxCurrent = uint8_t(payload[19]);
        p.limb = uint8_t(payload[20]);
        p.side = uint8_t(payload[21]);
        break;
    }
    case FesHostCommand::Kind::Motion:
        // The three words sit at 3, 5 and 7 and pacing at 9; payload byte 2 is not read.
        command.motionWords[0] = word(payload, 3);
        command.motionWords[1] = word(payload, 5);
        command.motionWords[2] = word(payload, 7);
        command.motionPacing = uint8_t(payload[9]);
        break;
    // These kinds carry nothing beyond command and device. Invalid is never a layout kind and is
    // listed only so the switch covers every enumerator.
    case FesHostCommand::Kind::Search:
    case FesHostCommand::Kind::Battery:
    case FesHostCommand::Kind::Unknown:
    case FesHostCommand::Kind::Invalid:
        break;
    }
    return command;
}

QString FesCommandDecoder::describe(const FesHostCommand &command)
{
    // Both prefixes are built up front and each case takes the one it needs; Search and Invalid
    // use neither.
    const QString dev = QStringLiteral("rx dev=%1 ").arg(command.device);
    const QString devCh = QStringLiteral("rx dev=%1 ch=%2 ").arg(command.device).arg(command.channel);
    switch (command.kind) {
    case FesHostCommand::Kind::Search:
        return QStringLiteral("rx search");
    case FesHostCommand::Kind::Connect:
        return dev + QStringLiteral("connect mac=%1").arg(macText(command.mac));
    case FesHostCommand::Kind::Disconnect:
        // Value 1 reads as shutting down all boxes and 0 as a plain disconnect; any other value is
        // shown as all=N.
        if (command.value == 1)
            return dev + QStringLiteral("shut down all boxes");
        return dev + QStringLiteral("disconnect")
               + (command.value == 0 ? QString() : QStringLiteral(" all=%1").arg(command.value));
    case FesHostCommand::Kind::Battery:
        return dev + QStringLiteral("battery?");
    case FesHostCommand::Kind::ChannelAdjust:
        return devCh + QStringLiteral("adjust ") + onOff(command.value);
    case FesHostCommand::Kind::Current:
        return devCh + QStringLiteral("current %1 mA").arg(command.value);
    case FesHostCommand::Kind::Frequency:
        return devCh + QStringLiteral("frequency %1 Hz").arg(command.value);
    case FesHostCommand::Kind::PulseWidth:
        return devCh + QStringLiteral("pulse width %1 us").arg(command.value);
    case FesHostCommand::Kind::SwitchOutput:
        return devCh + QStringLiteral("output ") + onOff(command.value);
    case FesHostCommand::Kind::RealTimeParam: {
        const FesFrame::RealTimeParam &p = command.realTime;
        return devCh
               + QStringLiteral("realtime f=%1Hz pw=%2us rise=%3 open=%4 fall=%5 close=%6")
                     .arg(p.frequency)
                     .arg(p.pulseWidth)
                     .arg(p.riseTime)
                     .arg(p.openTime)
                     .arg(p.fallTime)
                     .arg(p.closeTime);
    }
    case FesHostCommand::Kind::CycleParam: {
        const FesFrame::CycleParam &p = command.cycle;
        return devCh
               + QStringLiteral("cycle f=%1Hz pw=%2us fwd=%3..%4 rev=%5..%6 I=%7..%8mA limb=%9 side=%10")
                     .arg(p.frequency)
                     .arg(p.pulseWidth)
                     .arg(p.forwardStart)
                     .arg(p.forwardStop)
                     .arg(p.reverseStart)
                     .arg(p.reverseStop)
                     .arg(p.minCurrent)
                     .arg(p.maxCurrent)
                     .arg(limbWord(p.limb), sideWord(p.side));
    }
    case FesHostCommand::Kind::Motion: {
        // The words come from the trainer's live record: the two crank speeds (upper in the high
        // byte), the hand angle and the foot angle.
        const uint16_t speeds = command.motionWords[0];
        return dev
               + QStringLiteral("motion speeds=0x%1 (upper %2, lower %3) hand=%4 foot=%5 pacing=%6")
                     .arg(speeds, 4, 16, QLatin1Char('0'))
                     .arg(speeds >> 8)
                     .arg(speeds & 0xFF)
                     .arg(command.motionWords[1])
                     .arg(command.motionWords[2])
                     .arg(command.motionPacing);
    }
    // The command byte goes out as two hex digits, with the whole frame dumped so its unread
    // fields stay visible.
    case FesHostCommand::Kind::Unknown:
        return dev
               + QStringLiteral("command=0x%1 frame=%2")
                     .arg(command.command, 2, 16, QLatin1Char('0'))
                     .arg(HexDump::text(command.frame));
    case FesHostCommand::Kind::Invalid:
        break;
    }
    // Invalid leaves the switch and ends here with the reason and the raw bytes.
    return QStringLiteral("rx invalid frame (%1): %2").arg(command.problem, HexDump::text(command.frame));
}

QString FesCommandDecoder::checksumNote(const FesHostCommand &command)
{
    // Empty when the checksum matched, so a caller can print the note only when it has text.
    if (command.checksumOk)
        return QString();
    return QStringLiteral("rx checksum mismatch (got 0x%1, payload sums to 0x%2), acted on anyway: %3")
        .arg(command.checksum, 2, 16, QLatin1Char('0'))
        .arg(command.expectedChecksum, 2, 16, QLatin1Char('0'))
        .arg(HexDump::text(command.frame));
}

// Upper-case hex with no separators, e.g. six bytes give "A1B2C3D4E5F6"; an empty MAC, as from a
// short connect frame, gives "(none)".
QString FesCommandDecoder::macText(const QByteArray &mac)
{
    return mac.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(mac.toHex()).toUpper();
}
