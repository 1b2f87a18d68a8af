/*
 * Launches a game process, embeds the game's window in the host dialog and watches the process
 * until the game ends. Three timers drive it: the repeating search timer looks for the window, the
 * single-shot give-up timer abandons a start that never reports running, and the repeating watch
 * timer checks the process is still alive. The state moves from Idle to Starting on start, to
 * Running on gameRunning and back to Idle on gameEnded, on a failure or when a running game's
 * process is gone. A failure emits signalStartFailed, which the window answers by calling
 * showStartFailure.
 */
#include "shell/gamestarter.h"

#include "app/languagemanager.h"
#include "training/protectgamestart.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace {

// Only the give-up timer is single-shot, so it fires at most once per start.
QTimer *namedTimer(QObject *parent, const char *name, int intervalMs, bool singleShot)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

GameStarter::GameStarter(QDialog *host, QWidget *above, QObject *parent)
    : QObject(parent), m_host(host), m_above(above),
      m_launcher(platform::makeGameLauncher(QCoreApplication::applicationDirPath().toStdString())),
      m_finder(platform::makeGameWindowFinder()),
      m_searchTimer(namedTimer(this, kSearchTimerName, kSearchIntervalMs, false)),
      m_giveUpTimer(namedTimer(this, kGiveUpTimerName, kGiveUpMs, true)),
      m_watchTimer(namedTimer(this, kWatchTimerName, kWatchIntervalMs, false))
{
    // gameRunning stops this timer, so it fires only while the game has not yet reported running.
    connect(m_giveUpTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("the game did not report running within %1 ms").arg(m_giveUpTimer->interval()));
    });
    connect(m_watchTimer, &QTimer::timeout, this, &GameStarter::watchProcess);
}

GameStarter::~GameStarter()
{
    // Where the host outlives this object, the game's window must not stay inside it.
    releaseWindow();
}

QString GameStarter::windowTitle(int gameID)
{
    switch (gameID) {
    case 1:
        return QStringLiteral("GM01_Alpha");
    case 2:
        return QStringLiteral("GM02_Bravo");
    case 3:
        return QStringLiteral("GM03_Charlie");
    case 4:
        return QStringLiteral("GM04_Delta");
    default:
        return QString();
    }
}

void GameStarter::start(const ST_GameMsg &game, int gameID)
{
    // A new start never inherits the previous game's timers or embedded window.
    stopTimers();
    releaseWindow();
    m_title = windowTitle(gameID);
    // The path and the name are joined as they are, so the path must already end in a separator.
    const QString program = game.path + game.gameName;
    qDebug().noquote() << QStringLiteral("starting game %1: %2").arg(gameID).arg(program);
    // A game that can speak the program's language is told which one it is.
    m_launcher->setArguments({"--language", LanguageManager::getInstance()->getLanguage() == Chinese_E ? "zh" : "en"});
    // A launch that fails reports the failure at once and leaves the state Idle, with no timer
    // running.
    if (!m_launcher->start(program.toStdString())) {
        qWarning().noquote() << "ProcessError" << QString::fromStdString(m_launcher->lastError());
        fail(QStringLiteral("the game could not be started"));
        return;
    }
    m_state = State::Starting;
    emit signalGameProcess(m_launcher->startedProcessId());
    m_giveUpTimer->start();
    m_watchTimer->start();
    // A game number other than 1 to 4 gets an empty title, so its window is never searched for; an
    // unavailable finder is logged only once for the life of this object.
    if (m_title.isEmpty()) {
        qDebug().noquote() << QStringLiteral("game %1 has no window title: its window is not searched for").arg(gameID);
    } else if (m_finder->isAvailable()) {
        m_searchTimer->start();
    } else if (!m_searchUnavailableLogged) {
        m_searchUnavailableLogged = true;
        qDebug().noquote() << "game windows are not embedded:" << QString::fromStdString(m_finder->lastError());
    }
}

void GameStarter::grabWindow()
{
    // A game number without a title never has a window to find.
    if (m_title.isEmpty())
        return;
    const platform::GameWindowFinder::NativeWindow window = m_finder->find(kWindowClass, m_title.toStdString());
    // No window yet: the repeating search timer tries again at its next tick.
    if (window == 0)
        return;
    switch (m_finder->response(window)) {
    case platform::GameWindowFinder::Response::Unknown:
        return; // asked; the answer is read at the next search
    case platform::GameWindowFinder::Response::Hung:
        qDebug().noquote() << QStringLiteral("正在运行");
        break;
    case platform::GameWindowFinder::Response::Responding:
        break;
    }
    // The search stops before embedding, so a found window is embedded once; a hung window is
    // embedded as well.
    m_searchTimer->stop();
    embed(window);
}

void GameStarter::embed(platform::GameWindowFinder::NativeWindow window)
{
    QWindow *foreign = QWindow::fromWinId(WId(window));
    // The search has already stopped, so a window that cannot be wrapped is not tried again during
    // this start.
    if (!foreign) {
        qWarning().noquote() << "game window" << window << "cannot be wrapped";
        return;
    }
    // The handle is kept in m_window so releaseWindow can later hand it back through the finder.
    m_finder->keep(window);
    m_window = window;
    m_container = QWidget::createWindowContainer(foreign, m_host);
    m_container->setObjectName(QLatin1String(kContainerName));
    if (!m_host->windowFlags().testFlag(Qt::FramelessWindowHint))
        m_host->setWindowFlag(Qt::FramelessWindowHint);
    // A widget holds only one layout, so the old one is deleted before the grid replaces it.
    delete m_host->layout();
    auto *layout = new QGridLayout(m_host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    m_host->show();
    m_host->resize(kGameArea.size());
    m_host->move(kGameArea.topLeft());
    // The game may have reported running before its window came: the training page stays on top.
    if (m_above && m_above->isVisible())
        m_above->raise();
    qDebug().noquote() << QStringLiteral("game window embedded: %1 class \"%2\" title \"%3\"")
                              .arg(window)
                              .arg(QLatin1String(kWindowClass), m_title);
}

void GameStarter::gameRunning()
{
    // Only a start waiting for its game moves on; a repeated report, or one after a failure,
    // changes nothing.
    if (m_state != State::Starting)
        return;
    m_state = State::Running;
    m_giveUpTimer->stop();
    // Still watched: a game that dies would leave the close repeating and the shell waiting.
}

void GameStarter::gameEnded()
{
    stopTimers();
    releaseWindow();
    m_state = State::Idle;
}

void GameStarter::watchProcess()
{
    if (m_launcher->isRunning())
        return;
    emit signalGameProcess(0);
    // A running game that is gone is reported as vanished; a game that dies while starting counts
    // as a failed start.
    if (m_state == State::Running) {
        m_watchTimer->stop();
        m_state = State::Idle;
        emit signalGameVanished();
        return;
    }
    fail(QStringLiteral("the game ended before it reported running"));
}

void GameStarter::fail(const QString &reason)
{
    qWarning().noquote() << "game start given up:" << reason;
    // The timers stop first, so neither the give-up nor the watch timer can call fail a second
    // time.
    stopTimers();
    // A game that started late must not come up over the page the shell goes back to.
    m_launcher->stop();
    releaseWindow();
    m_host->hide();
    m_state = State::Idle;
    emit signalStartFailed();
}

void GameStarter::showStartFailure(QWidget *parent)
{
    // Every loading window is closed, even when a failure box is already set.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *loading = qobject_cast<ProtectGameStart *>(window))
            loading->close();
    }
    if (m_failureBox)
        return;
    m_failureBox =
        new QMessageBox(QMessageBox::Warning, tr("提示"), tr("游戏未能启动，请重试"), QMessageBox::Ok, parent);
    m_failureBox->setAttribute(Qt::WA_DeleteOnClose);
    // open shows the box window-modal and returns at once; WA_DeleteOnClose deletes it when it
    // closes.
    m_failureBox->open();
}

void GameStarter::releaseWindow()
{
    // The container first: it hides the game's window inside the host, which still exists.
    delete m_container.data();
    // A zero handle means no window is kept, so release is not called.
    if (m_window != 0) {
        m_finder->release(m_window);
        m_window = 0;
    }
}

void GameStarter::stopTimers()
{
    m_searchTimer->stop();
    m_giveUpTimer->stop();
    m_watchTimer->stop();
}
