#pragma once

#include "comm/bicycleparam.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The lines the program sends its guardian over the local socket, one message per line ended by
// '\n', ASCII only:
//   hazard motor=<0|1> outputs=<0|1>   what would be left on if the program died now
//   record <26 hex digits>             the 13 bytes of the running training's control record
//   game <pid>                         the game process the program started; 0 when none runs
//   bye                                a clean end: the guardian ends and does nothing else
// Anything else, and any line longer than kMaxLineLength, is ignored.
namespace GuardianProtocol {

constexpr int kMaxLineLength = 64;
constexpr char kLineEnd = '\n';

struct Message
{
    enum class Kind { Invalid, Hazard, Record, Game, Bye };
    Kind kind = Kind::Invalid;
    bool motorMayTurn = false;
    bool outputsMayBeOn = false;
    ST_BicycleParam record;
    qint64 pid = 0;
};

QByteArray hazardLine(bool motorMayTurn, bool outputsMayBeOn);
QByteArray recordLine(const ST_BicycleParam &record);
QByteArray gameLine(qint64 pid);
QByteArray byeLine();

// One line without its line end; Kind::Invalid for anything the lines above do not produce.
Message parse(const QByteArray &line);

// The local server of the guardian of one program process; start counts the program's starts of
// a guardian from 1, so a new guardian never meets a name an earlier one may still hold.
QString serverName(qint64 programPid, int start);

} // namespace GuardianProtocol
