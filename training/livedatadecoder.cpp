/*
 * Turns one reply frame from the trainer into a LiveRecord. The byte at index 2 picks heart-beat
 * reply, version or live data, and live data is read from index 3 on. The limb setting chooses
 * which speeds, powers, balance share and distance text are filled in. Bytes past the frame's end
 * read as zero, so a short frame still decodes, with zeros. gameLiveData then passes the record's
 * speed, balance and angle on to the game, and the helpers give the metre and game-speed
 * conversions used elsewhere.
 */
#include "training/livedatadecoder.h"

#include "comm/deviceprotocol.h"

#include <algorithm>

using namespace DeviceProtocol;

namespace {

// Field offsets in Live:: count from this index, just after the command byte at index 2.
constexpr int kRecordStart = 3;
constexpr int kVersionTextBytes = 4;

struct RecordReader
{
    const QByteArray &frame;

    int byte(int offset) const
    {
        const int at = kRecordStart + offset;
        // A read past the end gives 0 rather than failing, so every field of a truncated frame
        // comes out as zero.
        return at < frame.size() ? uint8_t(frame.at(at)) : 0;
    }
    int signedByte(int offset) const { return int8_t(uint8_t(byte(offset))); }
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    int word(int offset) const { return byte(offset) | (byte(offset + 1) << 8); }
};

// Distance counts are in steps of 0.6 m; count × 6 / 10 keeps the decimal exact.
double metres(int count)
{
    // Example: 7 counts give 42 / 10.0 = 4.2 m, and lengthText(7) gives "4.2m".
    return count * 6 / 10.0;
}

} // namespace

QByteArray LiveDataDecoder::builtInFrame()
{
    return QByteArray::fromHex(kBuiltInFrameHex);
}

QString LiveDataDecoder::lengthText(int count)
{
    return QString::number(metres(count), 'f', 1) + QLatin1Char('m');
}

float LiveDataDecoder::gameSpeed(int speedValue)
{
    // Example: a value of 5 gives 15 / 10.0 = 1.5.
    const float speed = float(speedValue * 3 / 10.0);
    // A positive result below kGameSpeedMin is raised to it; 0 and negative results pass
    // unchanged.
    return (speed > 0.0f && speed < kGameSpeedMin) ? kGameSpeedMin : speed;
}

LiveRecord LiveDataDecoder::decode(const QByteArray &frame, uint8_t limb, bool spasmPromptOpen)
{
    LiveRecord record;
    // Too short to hold a command byte: the default record is returned.
    if (frame.size() <= 2)
        return record;
    const RecordReader in{frame};
    const uint8_t command = uint8_t(frame.at(2));
    if (command == kReplyHeartBeat) {
        record.kind = LiveRecord::Kind::HeartBeatReply;
        return record;
    }
    if (command == kReplyVersion) {
        record.kind = LiveRecord::Kind::Version;
        // At most four bytes of text, cut at the first zero byte if there is one.
        QByteArray text = frame.mid(kRecordStart, kVersionTextBytes);
        const int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        record.version = QString::fromUtf8(text);
        return record;
    }
    // Any other command returns the record with its default kind.
    if (command != kReplyLiveData0 && command != kReplyLiveData1)
        return record;

    record.kind = LiveRecord::Kind::LiveData;
    record.emergencyCheckable = frame.size() >= kEmergencyCheckMinFrame;
    record.stage = uint8_t(in.byte(Live::kStage));

    int down = in.byte(Live::kDownSpeed);
    int up = in.byte(Live::kUpSpeed);
    // Taken before any clamping, so it keeps over-speed.
    record.rawFastest = std::max(down, up);
    const int upBalance = in.signedByte(Live::kUpBalance);
    const int downBalance = in.signedByte(Live::kDownBalance);
    const int upCount = in.word(Live::kUpDistance);
    const int downCount = in.word(Live::kDownDistance);
    const auto upperShare = [&] {
        record.balanceLeft = upBalance;
        record.balanceRight = kFullBalance - upBalance;
    };
    const auto lowerShare = [&] {
        record.balanceLeft = kFullBalance - downBalance;
        record.balanceRight = downBalance;
    };
    // A single limb: its pair of labels, and the speed and distance of the whole record.
    // The labels show the speed as the machine reports it, over-speed included; the game, the
    // statistics and the stage rules take it held to the top speed.
    const auto showSingle = [&](int speed, bool &shown, int &shownSpeed, int &shownPower, int power, int count) {
        shown = true;
        shownSpeed = speed;
        shownPower = power;
        // Clamped only after the label values are stored, so the labels keep the raw speed.
        speed = std::min(speed, kShownSpeedMax);
        record.currentSpeed = speed;
        record.lengthText = lengthText(count);
        record.gameSpeedValue = speed;
        return speed;
    };

    switch (limb) {
    case 0:
    case 3:
        up = showSingle(up, record.upShown, record.upSpeed, record.upPower, in.word(Live::kUpPower), upCount);
        upperShare();
        break;
    case 1:
        down = showSingle(down, record.downShown, record.downSpeed, record.downPower, in.word(Live::kDownPower),
                          downCount);
        lowerShare();
        break;
    case 2:
        // While the spasm prompt is open, the lower limb's speed and power count as 0.
        down = spasmPromptOpen ? 0 : down;
        record.upShown = true;
        record.upSpeed = up;
        record.upPower = in.word(Live::kUpPower);
        record.downShown = true;
        record.downSpeed = down;
        up = std::min(up, kShownSpeedMax);
        down = std::min(down, kShownSpeedMax);
        record.downPower = spasmPromptOpen ? 0 : in.word(Live::kDownPower);
        record.currentSpeed = kShownSpeedMax;
        // With both limbs shown, the distance text follows the upper count only.
        record.lengthText = lengthText(upCount);
        // The balance follows the faster limb: the lower share when up is below down, the upper
        // share otherwise, ties included.
        if (up < down)
            lowerShare();
        else
            upperShare();
        record.gameSpeedValue = std::max(up, down);
        break;
    default:
        break; // no limb of the trainer: nothing to show
    }
    // Limb 3 shows speed and distance like limb 0 but no balance.
    record.balanceShown = limb <= 2;
    record.gameSpeed = gameSpeed(record.gameSpeedValue);
    // For limbs 0 to 3 this uses the clamped speeds; for any other limb nothing was clamped, so it
    // equals rawFastest.
    record.fastest = std::max(down, up);

    record.upLength = metres(upCount);
    record.downLength = metres(downCount);
    record.leftHandAngle = in.word(Live::kLeftHandAngle);
    record.leftFootAngle = in.word(Live::kLeftFootAngle);
    record.emergency = in.byte(Live::kEmergency) == 1;
    record.spasm = in.byte(Live::kSpasm) == 1;
    record.balanceSampleUp = upBalance;
    record.balanceSampleDown = downBalance;

    // Bytes past the frame end fill as 0, as every other field does.
    record.motionBlock.resize(kMotionBlockSize);
    for (int i = 0; i < kMotionBlockSize; ++i)
        record.motionBlock[i] = char(in.byte(Live::kFesPacing + i));
    return record;
}

ST_GameLiveData LiveDataDecoder::gameLiveData(const LiveRecord &record)
{
    ST_GameLiveData data;
    data.speed = record.gameSpeed;
    data.left = record.balanceLeft;
    data.right = record.balanceRight;
    data.angle = record.leftHandAngle;
    return data;
}
