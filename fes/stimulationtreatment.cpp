/*
 * Runs a timed pure stimulation over the FES link. start checks the request, starts the timer and
 * switches the chosen outputs on; each tick counts a minute down and ends the run at zero; stop
 * switches outputs off and emits ended with whether every off went out. m_everOn marks channels
 * switched on during the run so stop reaches them even if their box has since gone; a dropped box
 * clears its marks and a closed link stops the run.
 */
#include "fes/stimulationtreatment.h"

#include "fes/feslink.h"

#include <QDebug>
#include <QTimer>

using ChannelMap::channelOf;
using ChannelMap::deviceOf;

StimulationTreatment::StimulationTreatment(FesLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("train_Timer"));
    m_timer->setInterval(kTrainTimerMs);
    connect(m_timer, &QTimer::timeout, this, &StimulationTreatment::tick);
    connect(&m_link, &FesLink::signalBoxDropped, this, &StimulationTreatment::boxDropped);
    connect(&m_link, &FesLink::signalLinkStateChanged, this, &StimulationTreatment::linkStateChanged);
}

StimulationTreatment::~StimulationTreatment()
{
    // A no-op when idle; otherwise no output is left on when the page goes.
    stop(EndReason::PageClosed);
}

StimulationTreatment::Refusal StimulationTreatment::start(int minutes,
                                                          const std::array<ST_ChannelParam, kChannelCount> &channels)
{
    // A running treatment is not restarted; the call reports no refusal.
    if (m_running)
        return Refusal::None;
    if (minutes <= 0)
        return Refusal::NoTime;
    // After a lost link or box the boxes may still stimulate: nothing starts before they are off.
    if (m_link.hasPendingOffs())
        return Refusal::OffsOwed;
    bool anyBox = false;
    QList<int> toSwitch;
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_link.isDeviceConnected(deviceOf(i)))
            continue;
        anyBox = true;
        // A channel showing 0 mA is not switched on: the box may still hold an older current.
        const ST_ChannelParam &record = channels[size_t(i)];
        if (record.switchFlag && record.maxCurrent > 0)
            toSwitch << i;
    }
    if (!anyBox)
        return Refusal::NoBoxConnected;
    if (toSwitch.isEmpty())
        return Refusal::NoChannelWithCurrent;
    m_chosenMinutes = minutes;
    m_remainingMinutes = minutes;
    m_running = true;
    m_timer->start();
    for (int i : toSwitch) {
        m_link.switchOutput(deviceOf(i), channelOf(i), 1);
        m_everOn[size_t(i)] = true;
    }
    return Refusal::None;
}

bool StimulationTreatment::stop(EndReason reason)
{
    if (!m_running)
        return false;
    m_running = false;
    m_timer->stop();
    for (int i = 0; i < kChannelCount; ++i) {
        // Off goes to each channel switched on in this run and to every channel of a box connected
        // now, covering outputs switched on outside it.
        if (m_everOn[size_t(i)] || m_link.isDeviceConnected(deviceOf(i)))
            m_link.switchOutput(deviceOf(i), channelOf(i), 0);
    }
    m_everOn.fill(false);
    // Read after the offs were sent, so it tells whether any is still owed.
    const bool delivered = !m_link.hasPendingOffs();
    qDebug().noquote() << QStringLiteral("stimulation treatment ended (reason %1)%2")
                              .arg(int(reason))
                              .arg(delivered ? QString() : QStringLiteral(": some boxes could not be switched off"));
    emit ended(reason, delivered);
    return true;
}

void StimulationTreatment::channelConfirmed(int index, const ST_ChannelParam &record)
{
    if (!m_running || !ChannelMap::isIndex(index))
        return;
    // Switched off in its dialog, it is off on the box already.
    if (!record.switchFlag)
        return;
    // A confirmed channel with no current is switched off, whether or not its box is connected.
    if (record.maxCurrent <= 0) {
        m_link.switchOutput(deviceOf(index), channelOf(index), 0);
        return;
    }
    if (!m_link.isDeviceConnected(deviceOf(index)))
        return;
    m_link.switchOutput(deviceOf(index), channelOf(index), 1);
    m_everOn[size_t(index)] = true;
}

void StimulationTreatment::tick()
{
    if (!m_running)
        return;
    // E.g. with 3 minutes the ticks report 2, 1 and 0, then stop with TimeOut; remainingChanged(0)
    // comes before ended.
    --m_remainingMinutes;
    emit remainingChanged(m_remainingMinutes);
    if (m_remainingMinutes <= 0)
        stop(EndReason::TimeOut);
}

void StimulationTreatment::boxDropped(int device)
{
    if (!m_running)
        return;
    bool had = false;
    // Channels run 1 to kChannelsPerDevice within the box; channelsDropped goes out only when one
    // of them was on.
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel) {
        const size_t index = size_t(ChannelMap::indexOf(device, channel));
        had = had || m_everOn[index];
        // Owed an off by the link already; the treatment of this box is over.
        m_everOn[index] = false;
    }
    if (had)
        emit channelsDropped(device);
}

void StimulationTreatment::linkStateChanged(bool open)
{
    if (!open)
        stop(EndReason::FesLinkLost);
}
