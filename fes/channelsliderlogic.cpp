/*
 * Drives a channel dialog's four sliders, their value labels and the on/off switch, and turns the
 * user's adjustments into live commands on a FesLink for the channel's box. Each slider range is
 * held to the protocol's safe limits, and every value sent is held again to those limits and to
 * the slider's current range. The dialog calls shown() when it appears, which records the slider
 * values as the starting point and opens adjust mode. The change, release and step handlers then
 * send while the user works, and finish() either restores the opened values or commits the maximum
 * current and the channel and muscle state.
 */
#include "fes/channelsliderlogic.h"

#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesprotocol.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QtGlobal>

namespace {

// Keeps a page-given range inside the box's safe range, never inverted.
void setSafeRange(QSlider *slider, int min, int max, int safeMin, int safeMax)
{
    // low is min held inside the safe range; high is then held between low and safeMax. Example:
    // safe 1..100 and a request of 150..20 give low 100 and high 100, a one-value range rather
    // than an inverted one.
    const int low = qBound(safeMin, min, safeMax);
    const int high = qBound(low, max, safeMax);
    slider->setRange(low, high);
}

} // namespace

ChannelSliderLogic::ChannelSliderLogic(const Controls &controls) : m_c(controls)
{
    using namespace FesProtocol;
    // The ranges the form gave the first three sliders are narrowed to the safe limits, while the
    // maximum current slider is set to the full safe current range outright.
    setSafeRange(m_c.frequencySlider, m_c.frequencySlider->minimum(), m_c.frequencySlider->maximum(), kFrequencyMin,
                 kFrequencyMax);
    setSafeRange(m_c.pulseWidthSlider, m_c.pulseWidthSlider->minimum(), m_c.pulseWidthSlider->maximum(), kPulseWidthMin,
                 kPulseWidthMax);
    setSafeRange(m_c.minCurrentSlider, m_c.minCurrentSlider->minimum(), m_c.minCurrentSlider->maximum(), kCurrentMin,
                 kCurrentMax);
    m_c.maxCurrentSlider->setRange(kCurrentMin, kCurrentMax);
    m_c.frequencyLabel->setNum(m_c.frequencySlider->value());
    m_c.pulseWidthLabel->setNum(m_c.pulseWidthSlider->value());
    m_c.minCurrentLabel->setNum(m_c.minCurrentSlider->value());
    m_c.maxCurrentLabel->setNum(m_c.maxCurrentSlider->value());
    // The switch starts on, which also sets the button's on-style.
    setSwitch(true);
}

QString ChannelSliderLogic::titleText(int id)
{
    // Ids 1..8 map to indexes 0..7, and ChannelMap gives the box (1..4 picks the letter) and the
    // channel within it. Example: id 6 is index 5, device 3, channel 2. Other ids return empty
    // before the switch, so default only ever sees device 4.
    const int index = id - 1;
    if (!ChannelMap::isIndex(index))
        return QString();
    const int channel = ChannelMap::channelOf(index);
    switch (ChannelMap::deviceOf(index)) {
    case 1:
        return tr("通道A%1").arg(channel);
    case 2:
        return tr("通道B%1").arg(channel);
    case 3:
        return tr("通道C%1").arg(channel);
    default:
        return tr("通道D%1").arg(channel);
    }
}

void ChannelSliderLogic::setTitle(int id)
{
    // Kept so retranslate() can rebuild the title in the new language.
    m_id = id;
    m_c.title->setText(titleText(id));
}

void ChannelSliderLogic::retranslate()
{
    m_c.title->setText(titleText(m_id));
}

FesLink &ChannelSliderLogic::link() const
{
    // A link set through setLink wins; otherwise the manager singleton's link is used, and
    // getInstance makes that manager on first use if start-up made none.
    return m_link ? *m_link : FesControlDialog::getInstance()->link();
}

bool ChannelSliderLogic::hasBox() const
{
    // Id 0 (never titled) or any id outside 1..8 gives an index outside 0..7, so no command is
    // sent for it.
    return ChannelMap::isIndex(channelIndex());
}

int ChannelSliderLogic::labelValue(const QLabel *label)
{
    // Values are read back from the label text; text that is not a number gives 0, as
    // QString::toInt does.
    return label->text().trimmed().toInt();
}

int ChannelSliderLogic::safeCurrent(const QSlider *slider, int value) const
{
    const int low = qMax(FesProtocol::kCurrentMin, slider->minimum());
    const int high = qMin(FesProtocol::kCurrentMax, slider->maximum());
    // The send range is the overlap of the protocol's current limits and the slider's range;
    // qMax(low, high) keeps the upper bound valid when they do not overlap, and every value then
    // becomes low.
    return qBound(low, value, qMax(low, high));
}

int ChannelSliderLogic::safeFrequency(int value) const
{
    const int low = qMax(FesProtocol::kFrequencyMin, m_c.frequencySlider->minimum());
    const int high = qMin(FesProtocol::kFrequencyMax, m_c.frequencySlider->maximum());
    return qBound(low, value, qMax(low, high));
}

int ChannelSliderLogic::safePulseWidth(int value) const
{
    const int low = qMax(FesProtocol::kPulseWidthMin, m_c.pulseWidthSlider->minimum());
    const int high = qMin(FesProtocol::kPulseWidthMax, m_c.pulseWidthSlider->maximum());
    return qBound(low, value, qMax(low, high));
}

void ChannelSliderLogic::sendCurrent(const QSlider *slider, int value)
{
    // Current has no sent flag because a rejected dialog always puts back the opened maximum
    // current.
    if (hasBox())
        link().setCurrent(uint8_t(device()), uint8_t(channel()), safeCurrent(slider, value));
}

void ChannelSliderLogic::sendFrequency(int value)
{
    if (!hasBox())
        return;
    link().setFrequency(uint8_t(device()), uint8_t(channel()), safeFrequency(value));
    // Recorded so a rejected dialog restores the frequency only if one was actually sent.
    m_sentFrequency = true;
}

void ChannelSliderLogic::sendPulseWidth(int value)
{
    if (!hasBox())
        return;
    link().setPulseWidth(uint8_t(device()), uint8_t(channel()), safePulseWidth(value));
    m_sentPulseWidth = true;
}

void ChannelSliderLogic::setFrequencyRange(int min, int max)
{
    setSafeRange(m_c.frequencySlider, min, max, FesProtocol::kFrequencyMin, FesProtocol::kFrequencyMax);
}

void ChannelSliderLogic::setFrequencyValue(int value)
{
    // m_quiet is true only while setValue runs and reverts afterwards, so a preset from the page
    // updates the label through the change handler but never goes out live.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_c.frequencySlider->setValue(value);
}

void ChannelSliderLogic::setPulseWidthRange(int min, int max)
{
    setSafeRange(m_c.pulseWidthSlider, min, max, FesProtocol::kPulseWidthMin, FesProtocol::kPulseWidthMax);
}

void ChannelSliderLogic::setPulseWidthValue(int value)
{
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_c.pulseWidthSlider->setValue(value);
}

void ChannelSliderLogic::setMinCurrentRange(int min, int max)
{
    setSafeRange(m_c.minCurrentSlider, min, max, FesProtocol::kCurrentMin, FesProtocol::kCurrentMax);
}

void ChannelSliderLogic::setMinCurrentValue(int value)
{
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_c.minCurrentSlider->setValue(value);
}

void ChannelSliderLogic::setMaxCurrentRange(int min, int max)
{
    setSafeRange(m_c.maxCurrentSlider, min, max, FesProtocol::kCurrentMin, FesProtocol::kCurrentMax);
}

void ChannelSliderLogic::setMaxCurrentValue(int value)
{
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_c.maxCurrentSlider->setValue(value);
}

void ChannelSliderLogic::setSwitch(bool on)
{
    m_switch = on;
    // Only the button's look changes here; the switch reaches the box in finish().
    m_c.switchButton->setStyleSheet(QString::fromLatin1(on ? kSwitchOnStyle : kSwitchOffStyle));
}

void ChannelSliderLogic::shown()
{
    // The minimum may not start above the maximum; the labels show what the box has.
    m_c.minCurrentSlider->setRange(FesProtocol::kCurrentMin, m_c.maxCurrentSlider->value());
    m_c.maxCurrentLabel->setNum(m_c.maxCurrentSlider->value());
    // These slider values are what a rejected dialog puts back on the box.
    m_open = true;
    m_openedCurrent = m_c.maxCurrentSlider->value();
    m_openedFrequency = m_c.frequencySlider->value();
    m_openedPulseWidth = m_c.pulseWidthSlider->value();
    m_sentFrequency = false;
    m_sentPulseWidth = false;
    // Adjust mode opens only for a switched-on channel with a valid box, and m_adjusting records
    // it so finish() turns off exactly what was turned on.
    m_adjusting = m_switch && hasBox();
    if (m_adjusting)
        link().setChannelAdjust(uint8_t(device()), uint8_t(channel()), 1);
}

void ChannelSliderLogic::frequencyChanged(int value)
{
    // Frequency and pulse width only update their labels while moving; the only sends for them are
    // in the release handlers.
    m_c.frequencyLabel->setNum(value);
}

void ChannelSliderLogic::pulseWidthChanged(int value)
{
    m_c.pulseWidthLabel->setNum(value);
}

void ChannelSliderLogic::currentMoved(const QSlider *slider, int &counter)
{
    // No send while the switch is off, or during a preset or step that set m_quiet.
    if (!m_switch || m_quiet)
        return;
    // A settled change (a tap on the groove, a key) goes out at once. A drag produces a change
    // per pixel; a sample of them keeps the link from flooding, and the release sends the last.
    if (!slider->isSliderDown()) {
        sendCurrent(slider, slider->value());
        return;
    }
    // Example: a drag producing 42 changes sends on the 21st and the 42nd. The counter belongs to
    // one slider and resets only when it fires, so a partial count carries into the next drag.
    if (++counter >= kCurrentSendInterval) {
        counter = 0;
        sendCurrent(slider, slider->value());
    }
}

void ChannelSliderLogic::minCurrentChanged(int value)
{
    // Example: maximum at 30 and minimum moved to 35 pulls the minimum back to 30; the nested call
    // shows and sends 30, and this call then returns.
    if (value > m_c.maxCurrentSlider->value()) {
        // The re-entrant change this causes updates the label and counts as the move; only when
        // the slider's own range keeps it where it is does this call go on to show the value.
        m_c.minCurrentSlider->setValue(m_c.maxCurrentSlider->value());
        if (m_c.minCurrentSlider->value() != value)
            return;
    }
    m_c.minCurrentLabel->setNum(value);
    currentMoved(m_c.minCurrentSlider, m_minCurrentMoves);
}

void ChannelSliderLogic::maxCurrentChanged(int value)
{
    m_c.maxCurrentLabel->setNum(value);
    // Resetting the range drops the cap that shown() put on the minimum slider, so from here on
    // minCurrentChanged enforces the limit; the page step is set to the new maximum value.
    m_c.minCurrentSlider->setRange(FesProtocol::kCurrentMin, FesProtocol::kCurrentMax - 1);
    m_c.minCurrentSlider->setPageStep(value);
    currentMoved(m_c.maxCurrentSlider, m_maxCurrentMoves);
    // A maximum lowered below the minimum takes the minimum down with it: the channel is never
    // left set to stimulate above the therapist's maximum. The box keeps the maximum just sent.
    if (m_c.minCurrentSlider->value() > value) {
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        // Quiet, so the lowered minimum is not sent; only the maximum went out.
        m_c.minCurrentSlider->setValue(value);
    }
}

void ChannelSliderLogic::frequencyReleased()
{
    // The label is read rather than the slider, but the change handler keeps the two equal.
    if (m_switch)
        sendFrequency(labelValue(m_c.frequencyLabel));
}

void ChannelSliderLogic::pulseWidthReleased()
{
    if (m_switch)
        sendPulseWidth(labelValue(m_c.pulseWidthLabel));
}

void ChannelSliderLogic::minCurrentReleased()
{
    // The value comes from the label, and sendCurrent clamps it and sends nothing without a box.
    const int value = labelValue(m_c.minCurrentLabel);
    sendCurrent(m_c.minCurrentSlider, value);
    qDebug() << "最小电流" << value;
}

void ChannelSliderLogic::maxCurrentReleased()
{
    const int value = labelValue(m_c.maxCurrentLabel);
    sendCurrent(m_c.maxCurrentSlider, value);
    qDebug() << "最大电流" << value;
}

void ChannelSliderLogic::stepFrequency(int direction)
{
    // The slider clamps a step past its range, and the change handler only updates the label, so
    // nothing is sent here.
    m_c.frequencySlider->setValue(m_c.frequencySlider->value() + direction * kFrequencyStep);
}

void ChannelSliderLogic::stepPulseWidth(int direction)
{
    m_c.pulseWidthSlider->setValue(m_c.pulseWidthSlider->value() + direction * kPulseWidthStep);
}

void ChannelSliderLogic::stepCurrent(QSlider *slider, int direction)
{
    {
        // One frame per press, also at the end of the range where the value does not change.
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        slider->setValue(slider->value() + direction * kCurrentStep);
    }
    // The value is read after the slider's own clamp, so the frame carries what the slider
    // actually holds.
    if (m_switch)
        sendCurrent(slider, slider->value());
}

void ChannelSliderLogic::stepMinCurrent(int direction)
{
    stepCurrent(m_c.minCurrentSlider, direction);
}

void ChannelSliderLogic::stepMaxCurrent(int direction)
{
    stepCurrent(m_c.maxCurrentSlider, direction);
}

void ChannelSliderLogic::toggleSwitch()
{
    setSwitch(!m_switch);
}

void ChannelSliderLogic::readValues(ST_ChannelParam &param) const
{
    using namespace FesProtocol;
    param.frequency = qBound(kFrequencyMin, labelValue(m_c.frequencyLabel), kFrequencyMax);
    param.pulseWidth = qBound(kPulseWidthMin, labelValue(m_c.pulseWidthLabel), kPulseWidthMax);
    param.maxCurrent = qBound(kCurrentMin, labelValue(m_c.maxCurrentLabel), kCurrentMax);
    // The minimum is bounded by the already clamped maximum, so the record never has minimum above
    // maximum. Example: labels 40 and 30 give minCurrent 30, maxCurrent 30.
    param.minCurrent = qBound(kCurrentMin, labelValue(m_c.minCurrentLabel), param.maxCurrent);
    param.switchFlag = m_switch ? 1 : 0;
}

void ChannelSliderLogic::finish(bool accepted)
{
    // Only the first close after shown() sends anything; later calls return here.
    if (!m_open)
        return;
    m_open = false;
    if (!hasBox())
        return;
    FesLink &manager = link();
    const uint8_t dev = uint8_t(device());
    const uint8_t ch = uint8_t(channel());
    if (m_adjusting)
        manager.setChannelAdjust(dev, ch, 0);
    m_adjusting = false;
    if (!accepted) {
        // Current is always restored; frequency and pulse width only if a release sent them.
        manager.setCurrent(dev, ch, m_openedCurrent);
        if (m_sentFrequency)
            manager.setFrequency(dev, ch, m_openedFrequency);
        if (m_sentPulseWidth)
            manager.setPulseWidth(dev, ch, m_openedPulseWidth);
        return;
    }
    ST_ChannelParam param;
    readValues(param);
    // Whatever was adjusted last, the box ends on the maximum the page records; a channel
    // switched off is off on the box, at no current. The box's muscles are open while one of its
    // channels is on.
    if (m_switch) {
        manager.setCurrent(dev, ch, param.maxCurrent);
        qDebug() << "index:" << channelIndex();
    } else {
        // Output off first, then zero current, so the switched-off channel is left at no current.
        manager.switchOutput(dev, ch, 0);
        manager.setCurrent(dev, ch, 0);
    }
    manager.setChannelEnabled(channelIndex(), m_switch, param.maxCurrent);
    // The sibling channel on the same box: index 4 (device 3, channel 1) checks index 5, so the
    // muscle flag stays on while either channel is on.
    const int other = ChannelMap::indexOf(device(), channel() == 1 ? 2 : 1);
    manager.setMuscleState(device(), m_switch || manager.isChannelEnabled(other));
}
