#pragma once

#include <cstdint>

struct ST_BicycleParam;

// What a training session sends to the trainer's motor controller. The device protocol
// implements it; tests record what it is asked.
class TrainerPort
{
public:
    virtual ~TrainerPort() = default;

    virtual void sendBicycleParam(const ST_BicycleParam &param) = 0;
    virtual void sendRealTimeParam(uint8_t item, uint8_t value) = 0;
    virtual void sendHeartBeat() = 0;
    // Waits up to msecs until what was sent has left the link.
    virtual void flush(int msecs) = 0;
};
