#include "app/startup.h"

#include "app/configmanager.h"
#include "app/databackup.h"
#include "app/guardianclient.h"
#include "app/linkwarningpresenter.h"
#include "app/logfile.h"
#include "app/messageboxlook.h"
#include "app/unattended.h"
#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"
#include "database/databaseschema.h"
#include "comm/ccommunicateapi.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesquitswitch.h"
#include "game/gamecontrol.h"
#include "game/gamelink.h"
#include "platform/inputmethodselector.h"
#include "platform/instancemarker.h"
#include "platform/quitonsignal.h"
#include "platform/systempower.h"
#include "shell/cmainwindow.h"
#include "shell/gamestarter.h"
#include "sync/syncengine.h"
#include "sync/syncservice.h"
#include "training/trainingsession.h"
#include "users/loginwidget.h"

#include <QApplication>
#include <cstdio>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

bool Startup::openDatabase(bool makeMissingTables)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const QString file = QString::fromLatin1(kDatabaseFile);
    const bool opened = db->openDB(file, QString::fromLatin1(kDatabaseDriver));
    // The running copy's database is not this copy's to judge or change.
    if (!makeMissingTables) {
        if (!opened)
            qDebug().noquote() << QStringLiteral("Rotaflex.db open failed!") << db->getLastError();
        return true;
    }
    QString problem;
    if (!opened) {
        qDebug().noquote() << QStringLiteral("Rotaflex.db open failed!");
        problem = db->getLastError();
    } else if (!DatabaseSchema::check(db, &problem)) {
        qDebug().noquote() << QStringLiteral("Rotaflex.db check failed!");
    } else {
        QStringList created;
        int version = 0;
        if (DatabaseSchema::createTables(db, &created, &version)) {
            if (!created.isEmpty())
                qDebug().noquote() << QStringLiteral("Rotaflex.db: created the tables")
                                   << created.join(QStringLiteral(", "));
            if (version < DatabaseMigration::currentVersion())
                qDebug().noquote() << QStringLiteral("Rotaflex.db: upgraded from version %1 to %2")
                                          .arg(version)
                                          .arg(DatabaseMigration::currentVersion());
            return true;
        }
        problem = db->getLastError();
    }
    // Going on would show an empty patient list, as if every patient had been deleted, and
    // fail every save later: the user is told now, and the file is left as it is.
    db->closeDB();
    const QString path = QFileInfo(file).absoluteFilePath();
    qWarning().noquote() << QStringLiteral("the database cannot be used:") << path << problem;
    const QStringList text{
        QCoreApplication::translate("Startup", "数据库文件无法使用：%1").arg(QDir::toNativeSeparators(path)),
        QCoreApplication::translate("Startup", "问题：%1").arg(problem),
        QCoreApplication::translate(
            "Startup", "程序将退出，以免已存储的患者和训练看似丢失。请从备份恢复该文件，或联系技术人员。")};
    QMessageBox::critical(nullptr, QCoreApplication::translate("Startup", "警告"), text.join(QStringLiteral("\n\n")),
                          QMessageBox::Ok);
    return false;
}

bool Startup::applyStyleSheet()
{
    QFile qssFile(QString::fromLatin1(kStyleSheetFile));
    if (!qssFile.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(nullptr, QStringLiteral("warning"), QStringLiteral("totalqss Open failed"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        return false;
    }
    QByteArray bytes = qssFile.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    qApp->setStyleSheet(QString::fromLatin1(bytes));
    qssFile.close();
    MessageBoxLook::install();
    return true;
}

std::optional<int> Startup::prepare(bool anotherCopyRuns)
{
    // The running copy's database is not this copy's to change.
    if (!openDatabase(!anotherCopyRuns))
        return -1;

    if (!ConfigManager::getInstance()->readConfigFile()) {
        qDebug().noquote() << QStringLiteral("配置文件读取失败");
        // Without the file the trainer cannot be reached: say why before the program ends, or
        // it looks as if the trainer were dead.
        QMessageBox::critical(
            nullptr, QCoreApplication::translate("Startup", "警告"),
            QCoreApplication::translate("Startup", "配置文件 %1 无法使用：%2。程序将退出，请联系技术人员。")
                .arg(ConfigManager::configFilePath(),
                     GuardedXmlReader::describe(ConfigManager::getInstance()->lastProblem())),
            QMessageBox::Ok);
        return -1;
    }

    GameControl::getInstance()->readGameList();

    applyStyleSheet();

    if (anotherCopyRuns) {
        qWarning().noquote() << QStringLiteral("another copy is running; this copy ends");
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), QObject::tr("不可重复开启进程"), QMessageBox::Ok);
        return 0;
    }
    return std::nullopt;
}

int Startup::runWindows(QApplication &app, Services &services)
{
    LoginWidget login;
    CMainWindow mainWindow(services.session, services.gameLink, services.fesLink);
    QObject::connect(mainWindow.gameStarter(), &GameStarter::signalGameProcess, &services.guardian,
                     &GuardianClient::setGameProcess);
    QObject::connect(&mainWindow, &CMainWindow::signalShowCompleted, &login, &LoginWidget::slotShowCompleted);
    login.setWindowModality(Qt::WindowModal);
    if (login.exec() != 1) {
        // Escape, a termination signal or the login's own way out: nobody is let in, and no
        // event loop will run the quit's switch-off, so it runs here.
        qDebug().noquote() << QStringLiteral("the login ended without a user: the program ends");
        FesQuitSwitch::switchAllOffAtQuit();
        return 0;
    }
    mainWindow.move(0, 0);
    // The kiosk session asks for the whole screen, whatever its size.
    if (QCoreApplication::arguments().contains(QLatin1String(kFullScreenOption)))
        mainWindow.showFullScreen();
    else
        mainWindow.show();
    return app.exec();
}

int Startup::initServer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!ConfigManager::getInstance()->readConfigFile()) {
        fprintf(stderr, "rotaflex --init-server: %s cannot be read\n", qPrintable(ConfigManager::configFilePath()));
        return 2;
    }
    ST_DataBaseConfig config;
    ConfigManager::getInstance()->getDataBaseConfig(config);
    const SyncSettings settings = SyncSettings::fromConfig(config);
    if (!settings.enabled()) {
        fprintf(stderr, "rotaflex --init-server: the dataBase element of %s names no server (IP)\n",
                qPrintable(ConfigManager::configFilePath()));
        return 2;
    }
    QString report;
    const bool ok = SyncEngine::initServer(settings, &report);
    fprintf(ok ? stdout : stderr, "rotaflex --init-server: %s\n", qPrintable(report));
    return ok ? 0 : 1;
}

int Startup::run(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--init-server") == 0)
            return initServer(argc, argv);
    }
    // Lines wait in memory until this copy knows that the log is its own.
    LogFile::hold();
    InputMethodSelector::select();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rotaflex"));

    platform::InstanceMarker marker(kInstanceKey);
    const platform::InstanceMarker::Result claim = marker.acquire();
    const bool anotherCopyRuns = claim == platform::InstanceMarker::Result::HeldByLiveCopy;
    if (!anotherCopyRuns)
        LogFile::install(QString::fromLatin1(kLogFolder));
    if (claim == platform::InstanceMarker::Result::Failed)
        qWarning().noquote() << QStringLiteral("instance marker:") << QString::fromStdString(marker.lastError());
    QuitOnSignal::install(&app);

    std::optional<int> exitCode;
    {
        // Answers the start-up boxes of unattended runs, and no prompt after them.
        const Unattended unattended;
        exitCode = prepare(anotherCopyRuns);
    }
    if (exitCode) {
        LogFile::uninstall();
        return *exitCode;
    }

    // The services the pages share, made once and handed down; the Parts' accessors reach them.
    FesLink fesLink;
    FesControlDialog::createInstance(fesLink);
    GameLink gameLink;
    TrainingSession session(*CCommunicateAPI::getInstance(), fesLink, gameLink);
    QObject::connect(&gameLink, &GameLink::signalGameStateChanged, &session, &TrainingSession::gameStateChanged);
    QObject::connect(&fesLink, &FesLink::signalLinkStateChanged, &session, [&session](bool open) {
        if (!open)
            session.stimulationLost();
    });
    QObject::connect(&fesLink, &FesLink::signalBoxDropped, &session, &TrainingSession::stimulationLost);
    // The motor stops before the boxes are switched off: both at the program's end.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &session, &TrainingSession::programEnding);
    // The guardian makes the machine safe if this program dies with the motor or a box on.
    GuardianClient guardian;
    guardian.start();
    const auto tellGuardian = [&] {
        guardian.setTrainerRecord(session.bicycleParam());
        guardian.setHazard(session.state() == TrainingSession::State::Running
                               || session.state() == TrainingSession::State::Paused
                               || session.state() == TrainingSession::State::Stopping,
                           fesLink.outputsMayBeOn());
    };
    QObject::connect(&session, &TrainingSession::signalStateChanged, &guardian, tellGuardian);
    QObject::connect(&fesLink, &FesLink::signalOutputsMayBeOnChanged, &guardian, tellGuardian);
    Services services{fesLink, gameLink, session, guardian};

    // The clinic server, when config.xml names one: its own thread, never in the pages' way.
    ST_DataBaseConfig serverConfig;
    ConfigManager::getInstance()->getDataBaseConfig(serverConfig);
    SyncService clinicSync(SyncSettings::fromConfig(serverConfig), QString::fromLatin1(kDatabaseFile));
    clinicSync.start();

    FesQuitSwitch::install(&app);
    LinkWarningPresenter::install(&app);

    // A copy of the data a day in the data folder (the last ones kept): at start, and checked
    // every hour for a program that runs for days.
    QTimer dailyBackup;
    dailyBackup.setInterval(kDailyBackupCheckMs);
    const auto takeDailyBackup = [] {
        const DataBackup::Result made = DataBackup().dailyBackup();
        if (!made.ok)
            qWarning().noquote() << QStringLiteral("daily backup failed:") << made.problem;
    };
    QObject::connect(&dailyBackup, &QTimer::timeout, takeDailyBackup);
    dailyBackup.start();
    QTimer::singleShot(0, &dailyBackup, takeDailyBackup);

    const int result = runWindows(app, services);
    // A clean end: the guardian has nothing to do.
    guardian.goodbye();
    marker.release();
    LogFile::uninstall();
    return result;
}
