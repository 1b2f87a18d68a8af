/*
 * Builds and parses the guardian's text lines. Each builder joins a fixed prefix, its value and
 * the line end. parse accepts a line only when it has exactly one of those shapes, and any other
 * line comes back as Kind::Invalid.
 */
#include "guardian/guardianprotocol.h"

#include <cstring>

namespace GuardianProtocol {

namespace {

const QByteArray kHazard = QByteArrayLiteral("hazard motor=");
const QByteArray kOutputs = QByteArrayLiteral(" outputs=");
const QByteArray kRecord = QByteArrayLiteral("record ");
const QByteArray kGame = QByteArrayLiteral("game ");
const QByteArray kBye = QByteArrayLiteral("bye");

// A process id in plain decimal digits: no sign, no spaces, small enough for any system's ids.
constexpr int kMaxPidDigits = 10;

bool flag(char c, bool *value)
{
    if (c != '0' && c != '1')
        return false;
    *value = c == '1';
    return true;
}

bool allDigits(const QByteArray &text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    // Empty text is not a number, so a line that is only "game " is refused.
    return !text.isEmpty();
}

bool allHex(const QByteArray &text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    // Empty text passes here; parse checks the length before calling this.
    return true;
}

} // namespace

QByteArray hazardLine(bool motorMayTurn, bool outputsMayBeOn)
{
    // For example, hazardLine(true, false) gives "hazard motor=1 outputs=0" followed by the line
    // end.
    return kHazard + (motorMayTurn ? '1' : '0') + kOutputs + (outputsMayBeOn ? '1' : '0') + kLineEnd;
}

QByteArray recordLine(const ST_BicycleParam &record)
{
    // The record's bytes go out as they lie in memory, two lowercase hex digits per byte. parse
    // copies them back the same way, so both ends must share the struct's layout.
    const QByteArray bytes(reinterpret_cast<const char *>(&record), int(sizeof record));
    return kRecord + bytes.toHex() + kLineEnd;
}

QByteArray gameLine(qint64 pid)
{
    // A negative pid is sent as 0, which the guardian reads as no game.
    return kGame + QByteArray::number(qMax<qint64>(0, pid)) + kLineEnd;
}

QByteArray byeLine()
{
    return kBye + kLineEnd;
}

Message parse(const QByteArray &line)
{
    Message message;
    if (line.size() > kMaxLineLength)
        return message;
    if (line == kBye) {
        message.kind = Message::Kind::Bye;
    } else if (line.startsWith(kHazard)) {
        const int flagsAt = kHazard.size();
        // The length check leaves room for exactly one flag character on each side of " outputs=",
        // so "hazard motor=1 outputs=10" is refused.
        if (line.size() == flagsAt + 1 + kOutputs.size() + 1 && flag(line.at(flagsAt), &message.motorMayTurn)
            && line.mid(flagsAt + 1, kOutputs.size()) == kOutputs
            && flag(line.at(line.size() - 1), &message.outputsMayBeOn))
            message.kind = Message::Kind::Hazard;
    } else if (line.startsWith(kRecord)) {
        const QByteArray hex = line.mid(kRecord.size());
        if (hex.size() == 2 * int(sizeof(ST_BicycleParam)) && allHex(hex)) {
            const QByteArray bytes = QByteArray::fromHex(hex);
            // After the size and hex checks, fromHex gives exactly sizeof(ST_BicycleParam) bytes,
            // so the copy stays within both buffers.
            std::memcpy(static_cast<void *>(&message.record), bytes.constData(), sizeof(ST_BicycleParam));
            message.kind = Message::Kind::Record;
        }
    } else if (line.startsWith(kGame)) {
        const QByteArray digits = line.mid(kGame.size());
        // No more than kMaxPidDigits digits keeps the value inside qint64, so toLongLong cannot
        // overflow. Leading zeros are accepted, so "game 007" gives pid 7.
        if (digits.size() <= kMaxPidDigits && allDigits(digits)) {
            message.pid = digits.toLongLong();
            message.kind = Message::Kind::Game;
        }
    }
    return message;
}

QString serverName(qint64 programPid, int start)
{
    // For example, program 4242 on its first start gives "rotaflex-guardian-4242-1".
    return QStringLiteral("rotaflex-guardian-%1-%2").arg(programPid).arg(start);
}

} // namespace GuardianProtocol
