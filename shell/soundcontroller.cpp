/*
 * Reads and sets the volume through a platform VolumeBackend picked by chooseVolumeBackend().
 * While no backend has answered, every call through backend() asks the factory again. setVolume
 * maps the dialog's values onto mute or a level in 0..1. getVolume turns the level back into a
 * percent plus one. report() records whether each call succeeded and logs a failure only when its
 * text changes.
 */
#include "shell/soundcontroller.h"

#include "platform/volumebackendfactory.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// A level a hair below a whole percent is that percent: single-precision scalars and 16-bit
// volume steps give 29 % back as 28.99..., which would show and then set one less.
constexpr double kPercentTolerance = 0.005;

} // namespace

SoundController::SoundController(QObject *parent) : QObject(parent)
{
    choose();
}

SoundController::SoundController(std::unique_ptr<platform::VolumeBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{}

SoundController::~SoundController() = default;

bool SoundController::setVolume(int value)
{
    if (value == Unmute)
        return report(backend().setMute(false));
    if (value == Mute)
        return report(backend().setMute(true));
    // The value is clamped before scaling: 150 sets 1.0 and -3 sets 0.0.
    return report(backend().setLevel(std::clamp(value, 0, 100) / 100.0));
}

int SoundController::getVolume()
{
    double level = 0;
    m_deviceFound = report(backend().readLevel(level));
    if (!m_deviceFound)
        return 0;
    // Worked example: a level of 0.28999 gives 28.999 + 0.005 = 29.004, which floors to 29, and 30
    // is returned. A level of 1.0 gives 100, which is capped at 100.
    const int percent = int(std::floor(100.0 * std::clamp(level, 0.0, 1.0) + kPercentTolerance));
    return std::min(percent + 1, 100);
}

QString SoundController::backendName() const
{
    return QString::fromStdString(m_backend->name());
}

void SoundController::choose()
{
    platform::VolumeBackendChoice choice = platform::chooseVolumeBackend();
    m_searching = !choice.answered;
    // Once a backend exists, repeated failed searches replace nothing and print nothing.
    if (m_searching && m_backend)
        return; // still none: the search was logged the first time
    for (const std::string &note : choice.notes)
        qDebug().noquote() << QString::fromStdString(note);
    m_backend = std::move(choice.backend);
    qDebug().noquote() << "Volume control:" << backendName();
}

platform::VolumeBackend &SoundController::backend()
{
    if (m_searching)
        choose();
    return *m_backend;
}

bool SoundController::report(bool ok)
{
    if (ok) {
        m_lastLogged.clear();
        return true;
    }
    // Only a failure whose text differs from the last logged one is printed. A success clears the
    // record, so the same error is logged again after it.
    if (m_backend->lastError() != m_lastLogged) {
        m_lastLogged = m_backend->lastError();
        qDebug().noquote() << QString::fromStdString(m_lastLogged);
    }
    return false;
}
