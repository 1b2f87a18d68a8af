#pragma once

#include "game/gamemsg.h"

// What a training session tells the running game. The game link implements it; tests record
// what it is asked.
class GamePort
{
public:
    virtual ~GamePort() = default;

    virtual void sendGameData(const ST_GameLiveData &record) = 0;
    virtual void sendGameStart() = 0;
    virtual void sendGamePause() = 0;
    // Repeated until the game reports its end.
    virtual void sendGameClose() = 0;
    virtual bool isGameRunning() const = 0;
};
