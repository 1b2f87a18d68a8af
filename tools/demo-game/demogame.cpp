/*
 * Runs the demo game. It builds a frameless CyclingScene window, feeds it the live data and game
 * states that a HostLink receives, and reports state lines to standard output, to an optional log
 * file, or to both. start() must be called after construction: it binds the link, shows the window
 * at the top-left and, on the next event-loop pass, logs the window size and tells the host the
 * game runs unless hostSilent is set. Live data reaches the scene only while the game is neither
 * paused nor closing. writeSnapshot works on its own: it renders one frame of fixed sample values
 * to a PNG without any link.
 */
#include "demogame.h"

#include "cyclingscene.h"
#include "hostlink.h"
#include "tools/simcommon/console.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <algorithm>

namespace {

// The scene has no parent, so whoever calls this must delete it. The theme is the title's index in
// the catalogue, so GM03_Charlie gives 2, and indexOf's -1 for any other title is clamped to theme
// 0.
CyclingScene *makeScene(const DemoGameOptions &options)
{
    auto *scene = new CyclingScene;
    scene->setWindowFlag(Qt::FramelessWindowHint);
    scene->setWindowTitle(options.title);
    scene->setTheme(std::max(0, DemoGameOptions::catalogueTitles().indexOf(options.title)));
    scene->resize(options.size);
    scene->setEnglish(options.english);
    return scene;
}

} // namespace

// The link is parented to this object, so Qt deletes it; the scene is not, and the destructor
// deletes it. A log file that cannot be opened is warned about once and dropped, after which say()
// writes only to the console.
DemoGame::DemoGame(const DemoGameOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_scene(makeScene(options)),
      m_link(new HostLink(options.portIn, options.portOut, this))
{
    if (!options.logFile.isEmpty()) {
        m_log = std::make_unique<QFile>(options.logFile);
        if (!m_log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            qWarning().noquote()
                << QStringLiteral("demo game: cannot write its log %1 (%2)").arg(options.logFile, m_log->errorString());
            m_log.reset();
        }
    }
    // Datagrams the link ignores change nothing; only their reason is logged.
    connect(m_link, &HostLink::liveDataReceived, this, &DemoGame::applyLiveData);
    connect(m_link, &HostLink::gameStateReceived, this, &DemoGame::applyGameState);
    connect(m_link, &HostLink::datagramIgnored, this,
            [this](const QString &reason) { say(QStringLiteral("ignored: ") + reason); });
}

// makeScene gave the scene no parent, so it has to be deleted by hand here.
DemoGame::~DemoGame()
{
    delete m_scene;
}

void DemoGame::start()
{
    say(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    say(QStringLiteral("language %1").arg(m_options.english ? QStringLiteral("en") : QStringLiteral("zh")));
    // A failed bind does not stop the game: the window is still shown, and the bind error goes
    // both to the warning stream and to the state lines.
    if (m_link->listen()) {
        say(QStringLiteral("listening 127.0.0.1:%1").arg(m_options.portIn));
    } else {
        // The host may still see the window and send nothing the game needs to answer.
        qWarning().noquote() << QStringLiteral(
                                    "demo game: cannot listen on 127.0.0.1:%1 (%2); it runs without the host's data")
                                    .arg(m_options.portIn)
                                    .arg(m_link->bindError());
        say(QStringLiteral("not listening: ") + m_link->bindError());
    }
    m_scene->move(0, 0);
    m_scene->show();
    // Once the window is shown and the event loop runs, the host can find it.
    QTimer::singleShot(0, this, &DemoGame::windowShown);
}

// This runs from the zero-delay timer set in start(), so the logged size and title are those of
// the shown window. With hostSilent the method returns before anything is sent to the host.
void DemoGame::windowShown()
{
    say(QStringLiteral("window %1x%2 class \"%3\" title \"%4\"")
            .arg(m_scene->width())
            .arg(m_scene->height())
            .arg(QCoreApplication::applicationName(), m_scene->windowTitle()));
    if (m_options.hostSilent)
        return;
    m_link->sendRunning();
    say(QStringLiteral("sent 3"));
}

// Each field of data is optional, and only the fields present are applied. Speed and forces are
// logged as one-decimal text and compared with the last logged text, so a change from 18.02 to
// 18.04 updates the scene but logs nothing.
void DemoGame::applyLiveData(const HostMessage::LiveData &data)
{
    // A paused or closing game stands still, whatever still comes in.
    if (m_closing || m_scene->phase() == CyclingScene::Phase::Paused)
        return;
    if (data.speed) {
        m_scene->setSpeed(*data.speed);
        const QString text = QString::number(*data.speed, 'f', 1);
        if (text != m_speedText)
            say(QStringLiteral("speed ") + text);
        m_speedText = text;
    }
    if (data.angle) {
        m_scene->setAngle(*data.angle);
        if (*data.angle != m_angle)
            say(QStringLiteral("angle %1").arg(*data.angle));
        m_angle = *data.angle;
    }
    if (data.forceLeft || data.forceRight) {
        // A message with one side only keeps the other side's last value.
        m_forceLeft = data.forceLeft.value_or(m_forceLeft);
        m_forceRight = data.forceRight.value_or(m_forceRight);
        m_scene->setForces(m_forceLeft, m_forceRight);
        const QString text =
            QString::number(m_forceLeft, 'f', 1) + QLatin1Char('/') + QString::number(m_forceRight, 'f', 1);
        if (text != m_forcesText)
            say(QStringLiteral("forces ") + text);
        m_forcesText = text;
    }
    // The name is applied and logged only when it differs from the last one, so a name repeated in
    // every message causes no work.
    if (data.userName && *data.userName != m_userName) {
        m_userName = *data.userName;
        m_scene->setUserName(m_userName);
        say(QStringLiteral("user ") + m_userName);
    }
}

// Start moves the scene from Waiting or Paused to Running and does nothing when it is already
// running. Pause does nothing when it is already paused, and unknown states are ignored. Once
// closing has begun, start and pause are dropped but every close is still answered.
void DemoGame::applyGameState(int state)
{
    switch (state) {
    case HostMessage::kStateStart:
        if (m_closing)
            return;
        if (m_scene->phase() == CyclingScene::Phase::Paused) {
            m_scene->setPhase(CyclingScene::Phase::Running);
            say(QStringLiteral("resumed"));
        } else if (m_scene->phase() == CyclingScene::Phase::Waiting) {
            m_scene->setPhase(CyclingScene::Phase::Running);
            say(QStringLiteral("started"));
        }
        return;
    case HostMessage::kStatePause:
        if (m_closing || m_scene->phase() == CyclingScene::Phase::Paused)
            return;
        m_scene->setPhase(CyclingScene::Phase::Paused);
        say(QStringLiteral("paused"));
        return;
    case HostMessage::kStateClose:
        if (!m_closing) {
            // m_closing makes sure the quit timer is started only once, however many closes
            // arrive.
            m_closing = true;
            say(QStringLiteral("closing"));
            // The datagram is handed to the system before this returns; the delay only lets a
            // close repeated meanwhile be answered too.
            QTimer::singleShot(kQuitDelayMs, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        // Every close is answered, in case an earlier answer was lost.
        m_link->sendEnded();
        say(QStringLiteral("sent 4"));
        return;
    default:
        return;
    }
}

// Each line is flushed right away, so the log file is up to date after every state line.
void DemoGame::say(const QString &line) const
{
    if (m_options.verbose)
        Console::printLine(line);
    if (m_log) {
        m_log->write(line.toUtf8() + '\n');
        m_log->flush();
    }
}

// Builds a scene of its own with fixed sample values and advances it four seconds before setting
// the requested phase. It renders at the size given in the options, deletes the scene and returns
// whether the PNG could be saved.
bool DemoGame::writeSnapshot(const DemoGameOptions &options)
{
    CyclingScene *scene = makeScene(options);
    scene->setSpeed(18.0);
    scene->setAngle(60);
    scene->setForces(32.0, 38.0);
    scene->setUserName(QStringLiteral("张三"));
    // Let the rider and the balance bar settle where the sample data puts them.
    scene->advance(4000);
    switch (options.snapshotState) {
    case DemoGameOptions::SnapshotState::Waiting:
        scene->setPhase(CyclingScene::Phase::Waiting);
        break;
    case DemoGameOptions::SnapshotState::Running:
        scene->setPhase(CyclingScene::Phase::Running);
        break;
    case DemoGameOptions::SnapshotState::Paused:
        scene->setPhase(CyclingScene::Phase::Paused);
        break;
    }
    // RGB32 has no alpha channel, so every pixel the scene does not paint keeps whatever the image
    // held.
    QImage image(options.size, QImage::Format_RGB32);
    scene->render(&image);
    delete scene;
    const bool saved = image.save(options.snapshotFile, "PNG");
    if (!saved)
        qWarning().noquote() << QStringLiteral("demo game: cannot write %1").arg(options.snapshotFile);
    return saved;
}
