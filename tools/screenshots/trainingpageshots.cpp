/*
 * Produces training-page screenshots in two ways, both driven by the IceModule singleton's game
 * type and bicycle parameters and both resetting the game type to 0 at the end. saveTrainingPage
 * works offscreen: a TrainingPageShot is painted over a drawn scene, fed synthetic live-data
 * frames, and its prompts are composited over it. saveTrainingPageOnXScreen requires the xcb
 * platform. It launches the demo game through GameStarter, waits for its window to be embedded,
 * and drives the page with live frames and heartbeat replies. It then grabs the whole X screen
 * through XwdImage and finally ends and terminates the game. Both combine results with &= and log
 * every path.
 */
#include "trainingpageshots.h"

#include "comm/deviceprotocol.h"
#include "game/gamemsg.h"
#include "shell/gamestarter.h"
#include "training/emergencystopdialog.h"
#include "training/gamedisplaypage.h"
#include "training/icemodule.h"
#include "training/paramtipsdialog.h"
#include "training/quitbyspeeddialog.h"
#include "training/quitgamedialog.h"
#include "training/spasmtipsdialog.h"
#include "users/currentuserdata.h"
#include "xwdimage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

namespace {

// The page in a given language, whatever language the user saved.
class TrainingPageShot : public GameDisplayPage
{
public:
    // Set from the language suffix: "en" gives 1, anything else 0.
    int language = 0;

protected:
    // Replaces the base page's language choice with the field above.
    int interfaceLanguage() const override { return language; }
};

// A stand-in for the game under the translucent page: sky, hills and a road.
QPixmap gameScene(const QSize &size)
{
    // The pixmap starts uninitialised, but the gradient fill below covers all of it.
    QPixmap scene(size);
    QPainter painter(&scene);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x8E, 0xC9, 0xEC));
    sky.setColorAt(1, QColor(0xD9, 0xEF, 0xF7));
    painter.fillRect(scene.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x7F, 0xB8, 0x6A));
    // The ellipse extends 300 pixels past each side and starts at mid-height, so only its upper
    // arc is visible, as hills.
    painter.drawEllipse(QRect(-300, size.height() / 2, size.width() + 600, size.height()));
    painter.setBrush(QColor(0x8A, 0x8F, 0x96));
    // A trapezoid 120 pixels wide at 60 below the middle, widening to 840 at the bottom edge. At
    // 1920x1080 its corners are (900,600), (1020,600), (1380,1080) and (540,1080).
    const QPolygon road({QPoint(size.width() / 2 - 60, size.height() / 2 + 60),
                         QPoint(size.width() / 2 + 60, size.height() / 2 + 60),
                         QPoint(size.width() / 2 + 420, size.height()), QPoint(size.width() / 2 - 420, size.height())});
    painter.drawPolygon(road);
    return scene;
}

bool write(const QPixmap &picture, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = picture.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "failed ") << path << '\n';
    return ok;
}

// The page over the scene, with a prompt over both when one is open. Only posted events are
// delivered here, no timers: the run's unattended answerer must not close the prompt first.
QPixmap compose(GameDisplayPage &page, QWidget *prompt = nullptr)
{
    // grab() renders the widget straight away, so queued updates from parameter or data changes
    // must be delivered first.
    QCoreApplication::sendPostedEvents();
    QPixmap picture = gameScene(page.size());
    QPainter painter(&picture);
    // Translucent parts of the page let the scene show through.
    painter.drawPixmap(0, 0, page.grab());
    if (prompt) // where the prompt laid itself over the page
        painter.drawPixmap(prompt->geometry().topLeft() - page.geometry().topLeft(), prompt->grab());
    return picture;
}

QByteArray liveFrame(int limb, int seconds, int stage = 1)
{
    using namespace DeviceProtocol;
    // The frame is zero-filled at the protocol's size; byte 2 holds the reply type, and put writes
    // field offsets from byte 3.
    QByteArray f(kLiveFrameSize, '\0');
    f[2] = char(kReplyLiveData1);
    auto put = [&f](int offset, int value) { f[3 + offset] = char(value); };
    put(Live::kStage, stage);
    // Limbs 0 and 3 report no down speed, limb 1 reports no up speed, and limb 2 has both moving.
    put(Live::kDownSpeed, limb == 0 || limb == 3 ? 0 : 23);
    put(Live::kUpSpeed, limb == 1 ? 0 : 18);
    put(Live::kUpBalance, 46);
    put(Live::kDownBalance, 53);
    // Distances are 16-bit little-endian: 700 seconds gives bytes 0xBC, 0x02, and the down value
    // 740 gives 0xE4, 0x02.
    put(Live::kUpDistance, seconds & 0xFF);
    put(Live::kUpDistance + 1, seconds >> 8);
    put(Live::kDownDistance, (seconds + 40) & 0xFF);
    put(Live::kDownDistance + 1, (seconds + 40) >> 8);
    put(Live::kUpPower, 37);
    put(Live::kDownPower, 52);
    return f;
}

// Speed, resistance and time are fixed, so only the limb and the mode change what the page shows.
ST_BicycleParam params(int limb, int mode)
{
    ST_BicycleParam p;
    p.trainLimp = uint8_t(limb);
    p.trainMode = uint8_t(mode);
    p.trainSpeed = 18;
    p.trainResistance = 6;
    p.trainTime = 20;
    return p;
}

} // namespace

bool saveTrainingPage(const QString &folder, QLatin1String suffix)
{
    ST_PatientMsg patient = CurrentUserData::defaultPatient();
    patient.name = QStringLiteral("张伟");
    CurrentUserData::getInstance()->setCurrentUserMsg(patient);
    IceModule::getInstance()->setGameType(2); // the stimulation channels in view
    TrainingPageShot page;
    page.language = suffix == QLatin1String("en") ? 1 : 0;
    page.resize(1920, 1080);
    // Only the first two of the eight channel-B currents are non-zero.
    int currents[8] = {12, 15, 0, 0, 0, 0, 0, 0};
    page.slotSetChannelBData(currents, 8);

    bool ok = true;
    page.show(); // a fresh session: start shown, values at zero
    IceModule::getInstance()->setBicycleParam(params(2, 7));
    ok &= write(compose(page), folder, QStringLiteral("training-idle-%1").arg(suffix));

    // Every limb, running with live data.
    const int modes[] = {1, 0, 7, 3};
    for (int limb = 0; limb < 4; ++limb) {
        // Hiding and showing again starts each limb from the fresh state of the idle shot.
        page.hide();
        page.show();
        IceModule::getInstance()->setBicycleParam(params(limb, modes[limb]));
        page.on_start_Btn_clicked();
        for (int i = 0; i < 30; ++i)
            page.slotReceiveData(liveFrame(limb, 700 + i));
        ok &= write(compose(page), folder, QStringLiteral("training-running-limb%1-%2").arg(limb).arg(suffix));
    }

    // The captions of every mode, in the top bar.
    QPixmap captions(page.width(), 100 * 11);
    captions.fill(Qt::white);
    {
        QPainter painter(&captions);
        for (int mode = 0; mode <= 10; ++mode) {
            IceModule::getInstance()->setBicycleParam(params(mode % 4, mode));
            // The top bar must take the new parameters before its top 100 pixels are grabbed.
            QCoreApplication::sendPostedEvents();
            painter.drawPixmap(0, 100 * mode, page.grab(QRect(0, 0, page.width(), 100)));
        }
    }
    ok &= write(captions, folder, QStringLiteral("training-mode-captions-%1").arg(suffix));

    // The prompts the page opens, over the running page.
    IceModule::getInstance()->setBicycleParam(params(1, 0));
    auto *spasm = page.findChild<SpasmTipsDialog *>();
    for (int count : {1, 3}) {
        // Counts 1 and 3 each get a shot. The sound is stopped and the dialog hidden after each
        // one, so the next starts clean.
        spasm->showCount(count);
        ok &= write(compose(page, spasm), folder, QStringLiteral("training-prompt-spasm%1-%2").arg(count).arg(suffix));
        spasm->stopSound();
        spasm->hide();
    }
    auto *emergency = page.findChild<EmergencyStopDialog *>();
    emergency->showPrompt();
    ok &= write(compose(page, emergency), folder, QStringLiteral("training-prompt-emergency-%1").arg(suffix));
    // Each prompt is closed after its shot, so every composite shows only one prompt.
    emergency->closePrompt();
    auto *overSpeed = page.findChild<QuitBySpeedDialog *>();
    overSpeed->startCountDown();
    ok &= write(compose(page, overSpeed), folder, QStringLiteral("training-prompt-overspeed-%1").arg(suffix));
    overSpeed->stopCountDown();
    auto *quit = page.findChild<QuitGameDialog *>();
    quit->open();
    ok &= write(compose(page, quit), folder, QStringLiteral("training-prompt-quit-%1").arg(suffix));
    quit->hide();
    ParamTipsDialog question(&page);
    // Uses the page's translation context, so the message is translated the same way the page
    // translates it.
    question.setMessage(QCoreApplication::translate("GameDisplayPage", "设定速度已超30r/min，确认使用该速度训练吗？"));
    question.open();
    ok &= write(compose(page, &question), folder, QStringLiteral("training-prompt-speed-%1").arg(suffix));
    question.hide();
    // Back to game type 0, so later shots do not show the stimulation channels.
    IceModule::getInstance()->setGameType(0);
    return ok;
}

namespace {

// Lets the event loop run: timers, the game link and the window system.
void runFor(int ms)
{
    // Unlike compose, this runs timers and everything else queued for the given number of
    // milliseconds.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool capture(const QString &folder, const QString &name)
{
    runFor(600); // the page's shape follows its controls a moment later
    QString error;
    // The whole X screen is captured rather than a widget, so the embedded game window appears
    // too. A null image means failure, and the error text is logged.
    const QImage screen = XwdImage::captureScreen(&error);
    if (screen.isNull()) {
        QTextStream(stdout) << "failed " << name << ": " << error << '\n';
        return false;
    }
    return write(QPixmap::fromImage(screen), folder, name);
}

} // namespace

bool saveTrainingPageOnXScreen(const QString &folder, QLatin1String suffix)
{
    // On other platforms only a hint is printed, and true is returned, so skipping this step does
    // not count as a failure.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QTextStream(stdout)
            << "no X screen captured (platform " << QGuiApplication::platformName()
            << "): run under an X server, e.g. xvfb-run -s \"-screen 0 1920x1080x24\" ./rotaflex-screenshots DIR\n";
        return true;
    }
    ST_PatientMsg patient = CurrentUserData::defaultPatient();
    patient.name = QStringLiteral("张伟");
    CurrentUserData::getInstance()->setCurrentUserMsg(patient);
    // Game type 1 here, against 2 in the offscreen shots.
    IceModule::getInstance()->setGameType(1);
    QDialog host;
    host.setObjectName(QStringLiteral("gameHost_Dialog"));
    host.setWindowFlag(Qt::FramelessWindowHint);
    TrainingPageShot page;
    page.language = suffix == QLatin1String("en") ? 1 : 0;
    page.setGeometry(0, 0, 1920, 1080);
    GameStarter starter(&host, &page);
    // Each timeout of the starter's search timer tries again to grab the game's window.
    QObject::connect(starter.searchTimer(), &QTimer::timeout, &starter, &GameStarter::grabWindow);
    qint64 gamePid = 0;
    QObject::connect(&starter, &GameStarter::signalGameProcess,
                     [&gamePid](qint64 pid) { gamePid = pid ? pid : gamePid; });
    ST_GameMsg game;
    game.path = QStringLiteral("./DependFile/Game/");
    // The window title for game 1 is given as the game's name.
    game.gameName = GameStarter::windowTitle(1);
    starter.start(game, 1);
    QElapsedTimer waited;
    waited.start();
    // Polls in 100 ms steps for up to 15 seconds until a container exists.
    while (!starter.container() && waited.elapsed() < 15000)
        runFor(100);
    bool ok = starter.container() != nullptr;
    if (!ok)
        QTextStream(stdout)
            << "failed: the demo game's window was not embedded (is ./DependFile/Game/GM01_Alpha there?)\n";
    // The trainer answers its heartbeats all along, as a real one does.
    QTimer heartReplies;
    QObject::connect(&heartReplies, &QTimer::timeout, &page, [&page] {
        // Same layout as liveFrame: zero-filled, with the heartbeat reply type in byte 2, fed
        // every 300 ms.
        QByteArray reply(DeviceProtocol::kHeartBeatReplyLength, '\0');
        reply[2] = char(DeviceProtocol::kReplyHeartBeat);
        page.slotReceiveData(reply);
    });
    heartReplies.start(300);
    if (ok) {
        page.show();
        page.raise();
        IceModule::getInstance()->setBicycleParam(params(0, 10));
        // One live frame arrives before start is pressed.
        page.slotReceiveData(liveFrame(0, 700));
        page.on_start_Btn_clicked();
        // Live data, then a stage switch: the values, the running buttons and the stage banner.
        for (int i = 0; i < 20; ++i)
            page.slotReceiveData(liveFrame(0, 700 + i, i < 10 ? 1 : 0));
        // Waits out the stage-banner delay plus a 200 ms margin before the shot.
        runFor(int(StageNotice::kStageTextDelayMs) + 200);
        ok &= capture(folder, QStringLiteral("xscreen-training-running-%1").arg(suffix));
        // capture waits another 600 ms before grabbing, so the paused state has settled.
        page.on_pause_Btn_clicked();
        ok &= capture(folder, QStringLiteral("xscreen-training-paused-%1").arg(suffix));
        auto *overSpeed = page.findChild<QuitBySpeedDialog *>();
        overSpeed->startCountDown();
        ok &= capture(folder, QStringLiteral("xscreen-training-prompt-%1").arg(suffix));
        overSpeed->stopCountDown();
    }
    page.hide();
    // The game is ended through the starter before its process is signalled.
    starter.gameEnded();
    host.hide();
#ifdef Q_OS_UNIX
    if (gamePid > 0) { // the game this run started, by its id; gone before the next one looks for its window
        ::kill(pid_t(gamePid), SIGTERM);
        for (int i = 0; i < 50 && ::kill(pid_t(gamePid), 0) == 0; ++i)
            runFor(100);
    }
#endif
    // Resets the game type for whatever runs next.
    IceModule::getInstance()->setGameType(0);
    return ok;
}
