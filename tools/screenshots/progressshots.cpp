/*
 * Generates a repeatable forty-session history for one patient and screenshots the progress dialog
 * in both languages. history builds each session from linear trends plus seeded noise.
 * saveProgressView loads the history into one ProgressDialog and a single session into a second
 * one, inside the per-language lambda given to inBothLanguages, and saves each through save at
 * 1920x1080.
 */
#include "progressshots.h"

#include "database/trainrecord.h"
#include "reports/progressdialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QRandomGenerator>
#include <QSize>

#include <algorithm>

namespace {

// Three sessions a week for thirteen weeks: a lower-limb patient who gets stronger, with
// stimulation on every other session, two sessions that ended early, and the first six stored
// before power was recorded.
QList<ST_TrainReport> history()
{
    QRandomGenerator noise(7); // the same pictures every run
    // Returns a value in [-amount, amount): generateDouble's [0,1) is shifted by 0.5 and scaled by
    // 2*amount.
    const auto jitter = [&noise](double amount) { return (noise.generateDouble() - 0.5) * 2 * amount; };
    QList<ST_TrainReport> sessions;
    QDateTime start(QDate(2026, 1, 5), QTime(9, 30));
    for (int i = 0; i < 40; ++i) {
        // t runs from 0 at i=0 to 1 at i=39, so every trend moves from its start value to its end
        // value across the history.
        const double t = i / 39.0;
        ST_TrainReport r;
        r.ID = 100023;
        r.name = QStringLiteral("王秀英");
        r.sex = 1;
        r.age = 64;
        r.bodyIndex = 1;
        // Even sessions use mode 8, which is the only mode given stimulation currents below; odd
        // sessions use mode 7.
        r.trainMode = i % 2 == 0 ? 8 : 7;
        r.trainTime = int(900 + 600 * t + jitter(120));
        r.leftBalance = int(40 + 7 * t + jitter(2));
        // Both sides always sum to 100; for example, left 43 gives right 57.
        r.rightBalance = 100 - r.leftBalance;
        // Distance is minutes times a rate per minute. For example, 900 seconds at a rate of 38
        // gives 570.
        r.downLimpLength = float(r.trainTime / 60.0 * (38 + 22 * t + jitter(3)));
        r.activeTime = int(r.trainTime * (0.3 + 0.3 * t + jitter(0.04)));
        r.passiveTime = r.trainTime - r.activeTime;
        // Clamped because the formula goes negative late in the history: at t=1 it is 2.2-2.5 =
        // -0.3 before jitter.
        r.spasmTimes = std::max(0, int(2.2 - 2.5 * t + jitter(1.0)));
        r.averangeResistance = float(2 + 2 * t + jitter(0.3));
        r.maxResistance = r.averangeResistance + 2;
        r.minResistance = 1;
        r.averageSpeed = int(22 + 8 * t + jitter(2));
        r.maxSpeed = r.averageSpeed + int(10 + jitter(3));
        r.startTimeStr = start.toString(QLatin1String(kStartTimeFormat));
        // Sessions 0 to 5 keep the default end reason, power, work and currents.
        if (i >= 6) {
            r.endReason = i == 17   ? SessionEndReason::Emergency
                          : i == 29 ? SessionEndReason::TrainerLinkLost
                                    : SessionEndReason::TimeOut;
            r.averagePower = float(16 + 14 * t + jitter(2));
            // Work is average power times seconds divided by 1000. For example, 20 for 1200
            // seconds gives 24.
            r.work = float(*r.averagePower * r.trainTime / 1000.0);
            if (r.trainMode == 8) {
                r.fesCurrent[0] = float(28 - 4 * t + jitter(1.5)); // A1, left quadriceps
                r.fesCurrent[1] = float(24 - 3 * t + jitter(1.5)); // A2, right quadriceps
            }
        }
        if (i == 17 || i == 29)
            r.trainTime /= 3;
        sessions << r;
        // Gaps follow a 2, 2, 3 day pattern (i%3==2 gives 3), seven days per three sessions, with
        // up to half an hour of jitter either way.
        start = start.addDays(i % 3 == 2 ? 3 : 2).addSecs(qint64(jitter(1800)));
    }
    return sessions;
}

} // namespace

bool saveProgressView(const LanguageShots &inBothLanguages, const ShotSaver &save)
{
    const QList<ST_TrainReport> sessions = history();
    ProgressDialog view;
    ProgressDialog single;
    const QSize screen(1920, 1080);
    return inBothLanguages([&](QLatin1String language) {
        // The history is loaded again at the start of each language pass, before the range is set.
        view.showHistory(sessions.first().ID, sessions.first().name, sessions);
        view.findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(2);
        bool ok = save(&view, screen, QStringLiteral("progress-all-%1").arg(language));
        view.findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(0);
        // Taps the third-last of the sessions the view holds after the range change.
        view.showSessionValues(view.sessions().size() - 3);
        ok &= save(&view, screen, QStringLiteral("progress-last10-%1").arg(language));
        // mid(10, 1) gives a list containing only session 10.
        single.showHistory(sessions.first().ID, sessions.first().name, sessions.mid(10, 1));
        ok &= save(&single, screen, QStringLiteral("progress-one-%1").arg(language));
        return ok;
    });
}
