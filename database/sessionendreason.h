#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Why a training session ended, stored as an integer in the report's endReason column. The
// numbers are stored: new reasons go at the end, none is ever renumbered.
enum class SessionEndReason {
    Unknown = 0,
    StopButton,
    TimeOut,
    ThirdSpasm,
    OverSpeed,
    Emergency,
    TrainerLinkLost,
    FesLinkLost,
    GameEnded,
    Back,
    ProgramEnd,
};

// The stored value: null for a session whose reason was never recorded (rows saved before the
// column existed), else the number.
QVariant sessionEndReasonValue(const std::optional<SessionEndReason> &reason);
// Null, or a number that no reason has (written by a newer program), reads as no reason for the
// first and Unknown for the second.
std::optional<SessionEndReason> sessionEndReasonFrom(const QVariant &stored);

// The reason in the interface's language; empty for no reason.
QString sessionEndReasonText(const std::optional<SessionEndReason> &reason);
