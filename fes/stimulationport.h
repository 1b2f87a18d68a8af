#pragma once

#include <QByteArray>
#include <cstdint>

// What a cycling session needs of the stimulation: its motion frames out, and every output off
// when the session ends. The FES link implements it; tests record what it is asked.
class StimulationPort
{
public:
    virtual ~StimulationPort() = default;

    // Every output of every box off. False when some off could not be delivered now (link or box
    // gone); those go out first once the link or the box is back.
    virtual bool switchAllOutputsOff() = 0;
    // A box with a channel switched on for stimulation, which the motion frames drive.
    virtual bool isMuscleOpen(int device) const = 0;
    virtual void sendMotionData(uint8_t device, const QByteArray &motionBlock) = 0;
    // The current (mA) set for a channel that is switched on (index 0..7, A1 to D2); -1 when off.
    virtual int enabledChannelCurrent(int index) const = 0;
};
