#pragma once

#include "fes/channelmap.h"
#include "fes/channelparam.h"

#include <QObject>
#include <array>

class FesLink;
class QTimer;

// One pure-stimulation treatment of the FES page: the channels it switched on, its minutes, and
// the one stop through which it ends, whichever way (the button, the time, an emergency, the
// adapter's link, the page or the program going). No widgets: the page shows what it says.
class StimulationTreatment : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTrainTimerMs = 60000;
    static constexpr int kChannelCount = ChannelMap::kChannelCount;

    enum class EndReason { StopButton, TimeOut, Emergency, FesLinkLost, PageClosed, ProgramEnd };
    enum class Refusal { None, NoTime, OffsOwed, NoBoxConnected, NoChannelWithCurrent };

    explicit StimulationTreatment(FesLink &link, QObject *parent = nullptr);
    ~StimulationTreatment() override;

    // Switches on every channel set on with a current above 0 whose box is connected.
    Refusal start(int minutes, const std::array<ST_ChannelParam, kChannelCount> &channels);
    // The one way a treatment ends: every channel it switched on, and every channel of every box
    // connected now, is switched off. Once per treatment; false when it was not running.
    bool stop(EndReason reason);
    // A channel dialog confirmed while the treatment runs acts on the box at once.
    void channelConfirmed(int index, const ST_ChannelParam &record);

    bool isRunning() const { return m_running; }
    int remainingMinutes() const { return m_remainingMinutes; }
    int chosenMinutes() const { return m_chosenMinutes; }
    QTimer *timer() const { return m_timer; }

signals:
    void remainingChanged(int minutes);
    // The treatment ended; offsDelivered is false when some box could not be told (link or box gone).
    void ended(StimulationTreatment::EndReason reason, bool offsDelivered);
    // A box that stimulated lost its link: its channels left the treatment.
    void channelsDropped(int device);

public slots:
    void tick();

private:
    void boxDropped(int device);
    void linkStateChanged(bool open);

    FesLink &m_link;
    QTimer *m_timer = nullptr;
    bool m_running = false;
    int m_remainingMinutes = 0;
    int m_chosenMinutes = 0;
    std::array<bool, kChannelCount> m_everOn{};
};
