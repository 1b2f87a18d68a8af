/*
 * Simulates an adapter that stands between the host and a set of numbered boxes. Each box has a
 * six-byte MAC, a switched-on flag, the device number it is connected as (0 once it is let go), a
 * battery level and two channels. handle() sends a decoded host command to the matching handler,
 * which changes the boxes and returns a Response: reply frames for the host, plus notes saying
 * what happened or why nothing was sent. The other public methods change a box directly by its
 * number, without a command. advance() drains the batteries of connected boxes over time, and
 * statusLines() describes every box.
 */
#include "fesadaptermodel.h"

#include "fes/fesprotocol.h"
#include "fesreply.h"

#include <cmath>

namespace {

QString macText(const QByteArray &mac)
{
    return FesCommandDecoder::macText(mac);
}

} // namespace

// For example, a battery of 99.2 reads 100 and 99.0 reads 99; the result is clamped to
// 0..kMaxLevel.
int FesAdapterModel::Box::level() const
{
    // A level counts as left until it is used up, so a full box reads 100 for its first minute;
    // the epsilon keeps sums of small drains from reading one percent high.
    return qBound(0, int(std::ceil(battery - 1e-9)), kMaxLevel);
}

// The initial level is clamped to 0..kMaxLevel, and a negative drain is taken as 0, so advance()
// can never raise a battery.
FesAdapterModel::FesAdapterModel(int initialLevel, double drainPerMinute)
    : m_initialLevel(qBound(0, initialLevel, kMaxLevel)), m_drainPerMinute(qMax(0.0, drainPerMinute))
{}

// Rejects a number outside 1..kDeviceCount, a number already taken and a MAC that is not six
// bytes. A new box starts at the initial level, and its other fields keep whatever Box initialises
// them to.
bool FesAdapterModel::addBox(int number, const QByteArray &mac)
{
    if (number < 1 || number > FesProtocol::kDeviceCount || m_boxes.contains(number) || mac.size() != 6)
        return false;
    Box box;
    box.number = number;
    box.mac = mac;
    box.battery = m_initialLevel;
    m_boxes.insert(number, box);
    return true;
}

// The pointer points into m_boxes and is null for an unknown number; it must not be kept across
// changes to the container.
FesAdapterModel::Box *FesAdapterModel::findBox(int number)
{
    auto it = m_boxes.find(number);
    return it == m_boxes.end() ? nullptr : &it.value();
}

FesAdapterModel::Box *FesAdapterModel::findBoxOnDevice(uint8_t device)
{
    // Boxes that are not connected carry device 0, so a lookup for 0 would match them; it is
    // refused up front.
    if (device == 0)
        return nullptr;
    for (Box &box : m_boxes)
        if (box.device == device)
            return &box;
    return nullptr;
}

FesAdapterModel::Box *FesAdapterModel::findBoxByMac(const QByteArray &mac)
{
    for (Box &box : m_boxes)
        if (box.mac == mac)
            return &box;
    return nullptr;
}

// These read-only accessors reuse the mutable finders through const_cast and change nothing.
const FesAdapterModel::Box *FesAdapterModel::box(int number) const
{
    return const_cast<FesAdapterModel *>(this)->findBox(number);
}

const FesAdapterModel::Box *FesAdapterModel::boxOnDevice(uint8_t device) const
{
    return const_cast<FesAdapterModel *>(this)->findBoxOnDevice(device);
}

// Only output and adjusting are cleared on both channels; current, frequency, pulse width and mode
// stay as they were.
void FesAdapterModel::switchOffOutputs(Box &box)
{
    for (Channel &channel : box.channels) {
        channel.output = false;
        channel.adjusting = false;
    }
}

// Battery replies carry the box's rounded level(). Motion is never answered; it only gets a note
// when no box holds the device. Unknown and invalid commands give an empty Response.
FesAdapterModel::Response FesAdapterModel::handle(const FesHostCommand &command)
{
    using Kind = FesHostCommand::Kind;
    switch (command.kind) {
    case Kind::Search:
        return search();
    case Kind::Connect:
        return connectBox(command);
    case Kind::Disconnect:
        return disconnect(command);
    case Kind::Battery: {
        Response response;
        const Box *box = findBoxOnDevice(command.device);
        if (!box)
            response.notes << QStringLiteral("no box is connected as device %1: no reply").arg(command.device);
        else
            response.replies << FesReply::battery(command.device, uint8_t(box->level()));
        return response;
    }
    case Kind::ChannelAdjust:
    case Kind::Current:
    case Kind::Frequency:
    case Kind::PulseWidth:
    case Kind::SwitchOutput:
    case Kind::RealTimeParam:
    case Kind::CycleParam:
        return channelSetting(command);
    case Kind::Motion: {
        Response response;
        if (!findBoxOnDevice(command.device))
            response.notes << QStringLiteral("no box is connected as device %1: not relayed").arg(command.device);
        return response;
    }
    case Kind::Unknown:
    case Kind::Invalid:
        break;
    }
    return Response();
}

// The acknowledgement always comes first, then one found reply per switched-on box, connected or
// not, so a list of exactly one reply means no box is on.
FesAdapterModel::Response FesAdapterModel::search()
{
    Response response;
    response.replies << FesReply::searchAcknowledged();
    for (const Box &box : qAsConst(m_boxes))
        if (box.present)
            response.replies << FesReply::boxFound(box.mac);
    if (response.replies.size() == 1)
        response.notes << QStringLiteral("no box is switched on: nothing found");
    return response;
}

// The checks run in this order: device range, MAC length and match, switched on. Each failure
// gives a note and no reply, and a MAC that is not six bytes counts as no match.
FesAdapterModel::Response FesAdapterModel::connectBox(const FesHostCommand &command)
{
    Response response;
    const uint8_t device = command.device;
    if (device < 1 || device > FesProtocol::kDeviceCount) {
        response.notes
            << QStringLiteral("device number %1 is outside 1..%2: no reply").arg(device).arg(FesProtocol::kDeviceCount);
        return response;
    }
    Box *box = command.mac.size() == 6 ? findBoxByMac(command.mac) : nullptr;
    if (!box) {
        response.notes << QStringLiteral("no box has MAC %1: no reply").arg(macText(command.mac));
        return response;
    }
    if (!box->present) {
        response.notes
            << QStringLiteral("box %1 (%2) is switched off: no reply").arg(box->number).arg(macText(box->mac));
        return response;
    }
    // A box that already holds this device loses it and its outputs. Connecting a box again under
    // the same device just repeats the reply, and a box connected under another device moves.
    Box *previous = findBoxOnDevice(device);
    if (previous && previous != box) {
        // One BLE link per device number: the adapter lets go of the box that held it.
        previous->device = 0;
        switchOffOutputs(*previous);
        response.notes
            << QStringLiteral("box %1 gives up device %2 to box %3").arg(previous->number).arg(device).arg(box->number);
    }
    if (box->connected() && box->device != device)
        response.notes
            << QStringLiteral("box %1 moves from device %2 to device %3").arg(box->number).arg(box->device).arg(device);
    box->device = device;
    response.replies << FesReply::connected(device, box->mac);
    return response;
}

FesAdapterModel::Response FesAdapterModel::disconnect(const FesHostCommand &command)
{
    Response response;
    // A value of 1 powers off every connected box, with one powered-off reply each. Any other
    // value disconnects only the box on command.device and leaves it switched on.
    if (command.value == 1) {
        // Shut down: every connected box switches itself off.
        for (Box &box : m_boxes) {
            if (!box.connected())
                continue;
            response.replies << FesReply::poweredOff(box.device);
            response.notes << QStringLiteral("box %1 switched off (on %1 brings it back)").arg(box.number);
            box.device = 0;
            box.present = false;
            switchOffOutputs(box);
        }
        if (response.replies.isEmpty())
            response.notes << QStringLiteral("no box is connected: nothing switched off");
        return response;
    }
    Box *box = findBoxOnDevice(command.device);
    if (!box) {
        response.notes << QStringLiteral("no box is connected as device %1: no reply").arg(command.device);
        return response;
    }
    response.replies << FesReply::disconnected(box->device);
    box->device = 0;
    switchOffOutputs(*box);
    return response;
}

// Channel numbers 1 and 2 map to indexes 0 and 1, and no reply is ever added, so a setting gets
// nothing back. Real-time and cycle parameters set the mode text and overwrite frequency and pulse
// width, but leave the current alone.
FesAdapterModel::Response FesAdapterModel::channelSetting(const FesHostCommand &command)
{
    using Kind = FesHostCommand::Kind;
    Response response;
    Box *box = findBoxOnDevice(command.device);
    if (!box) {
        response.notes << QStringLiteral("no box is connected as device %1: not relayed").arg(command.device);
        return response;
    }
    if (command.channel < 1 || command.channel > 2) {
        response.notes << QStringLiteral("channel %1 does not exist: ignored").arg(command.channel);
        return response;
    }
    Channel &channel = box->channels[command.channel - 1];
    switch (command.kind) {
    case Kind::ChannelAdjust:
        channel.adjusting = command.value != 0;
        break;
    case Kind::Current:
        channel.current = command.value;
        break;
    case Kind::Frequency:
        channel.frequency = command.value;
        break;
    case Kind::PulseWidth:
        channel.pulseWidth = command.value;
        break;
    case Kind::SwitchOutput:
        channel.output = command.value != 0;
        break;
    case Kind::RealTimeParam:
        channel.mode = QStringLiteral("realtime");
        channel.frequency = command.realTime.frequency;
        channel.pulseWidth = command.realTime.pulseWidth;
        break;
    case Kind::CycleParam:
        channel.mode = QStringLiteral("cycle");
        channel.frequency = command.cycle.frequency;
        channel.pulseWidth = command.cycle.pulseWidth;
        break;
    default:
        break;
    }
    return response;
}

// Only connected boxes drain, by drainPerMinute scaled to the elapsed seconds and floored at 0.
// With a drain of 1 per minute, 90 seconds takes 1.5, so 100 becomes 98.5 and level() reads 99.
void FesAdapterModel::advance(double seconds)
{
    if (seconds <= 0.0)
        return;
    for (Box &box : m_boxes)
        if (box.connected())
            box.battery = qMax(0.0, box.battery - m_drainPerMinute * seconds / 60.0);
}

// Unlike powerOff, this keeps the box present, so a later connect can take it again without
// powering it on first.
FesAdapterModel::Response FesAdapterModel::drop(int number)
{
    Response response;
    Box *box = findBox(number);
    if (!box) {
        response.notes << QStringLiteral("there is no box %1").arg(number);
    } else if (!box->connected()) {
        response.notes << QStringLiteral("box %1 is not connected").arg(number);
    } else {
        response.replies << FesReply::disconnected(box->device);
        response.notes
            << QStringLiteral("box %1 dropped its link (device %2); it stays switched on").arg(number).arg(box->device);
        box->device = 0;
        switchOffOutputs(*box);
    }
    return response;
}

// A box that is on but not connected is switched off with a note only. connected() is read before
// device is cleared, so the reply and the note still see the old link.
FesAdapterModel::Response FesAdapterModel::powerOff(int number)
{
    Response response;
    Box *box = findBox(number);
    if (!box) {
        response.notes << QStringLiteral("there is no box %1").arg(number);
        return response;
    }
    if (!box->present) {
        response.notes << QStringLiteral("box %1 is already switched off").arg(number);
        return response;
    }
    if (box->connected())
        response.replies << FesReply::poweredOff(box->device);
    response.notes << QStringLiteral("box %1 switched off%2")
                          .arg(number)
                          .arg(box->connected() ? QString() : QStringLiteral(" (it was not connected: no reply)"));
    box->device = 0;
    box->present = false;
    switchOffOutputs(*box);
    return response;
}

// Only sets present; the box stays unconnected until a connect command names its MAC.
FesAdapterModel::Response FesAdapterModel::powerOn(int number)
{
    Response response;
    Box *box = findBox(number);
    if (!box)
        response.notes << QStringLiteral("there is no box %1").arg(number);
    else if (box->present)
        response.notes << QStringLiteral("box %1 is already switched on").arg(number);
    else {
        box->present = true;
        response.notes << QStringLiteral("box %1 switched on; the next search reports it").arg(number);
    }
    return response;
}

// Takes whole levels 0..kMaxLevel; a value outside that range only adds a note and leaves the
// battery as it was.
FesAdapterModel::Response FesAdapterModel::setBattery(int number, int level)
{
    Response response;
    Box *box = findBox(number);
    if (!box) {
        response.notes << QStringLiteral("there is no box %1").arg(number);
    } else if (level < 0 || level > kMaxLevel) {
        response.notes << QStringLiteral("battery level %1 is outside 0..%2").arg(level).arg(kMaxLevel);
    } else {
        box->battery = level;
        response.notes << QStringLiteral("box %1 battery %2 %").arg(number).arg(level);
    }
    return response;
}

// Gives one line per box in m_boxes order, with both channels appended. The mode text appears only
// after a real-time or cycle parameter has set it, and with no boxes the list holds a single
// placeholder line.
QStringList FesAdapterModel::statusLines() const
{
    QStringList lines;
    for (const Box &box : m_boxes) {
        QString line = QStringLiteral("box %1 %2: %3, battery %4 %")
                           .arg(box.number)
                           .arg(macText(box.mac))
                           .arg(!box.present      ? QStringLiteral("switched off")
                                : box.connected() ? QStringLiteral("connected as device %1").arg(box.device)
                                                  : QStringLiteral("on, not connected"))
                           .arg(box.level());
        for (int i = 0; i < 2; ++i) {
            const Channel &c = box.channels[i];
            line += QStringLiteral("; ch%1 %2 mA %3 Hz %4 us output %5%6%7")
                        .arg(i + 1)
                        .arg(c.current)
                        .arg(c.frequency)
                        .arg(c.pulseWidth)
                        .arg(c.output ? QStringLiteral("on") : QStringLiteral("off"))
                        .arg(c.adjusting ? QStringLiteral(" adjusting") : QString())
                        .arg(c.mode.isEmpty() ? QString() : QLatin1Char(' ') + c.mode);
        }
        lines << line;
    }
    if (lines.isEmpty())
        lines << QStringLiteral("no boxes");
    return lines;
}
