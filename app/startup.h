#pragma once

#include <optional>

class FesLink;
class GameLink;
class GuardianClient;
class QApplication;
class TrainingSession;

// The program's start-up and shutdown sequence; main() only calls run().
class Startup
{
public:
    static constexpr const char *kDatabaseFile = "./DependFile/DBFile/Rotaflex.db";
    static constexpr const char *kDatabaseDriver = "QSQLITE";
    static constexpr const char *kStyleSheetFile = "./DependFile/QSS/app.txt";
    static constexpr const char *kInstanceKey = "main_Window";
    static constexpr const char *kLogFolder = "./DependFile/log";
    static constexpr const char *kFullScreenOption = "--full-screen";
    static constexpr int kDailyBackupCheckMs = 60 * 60 * 1000;

    static int run(int argc, char *argv[]);
    // `rotaflex --init-server`: creates or upgrades the clinic server's schema named by
    // config.xml and ends; 0 when it is up to date, 1 when the server refused, 2 without one.
    static int initServer(int argc, char *argv[]);

    // The style sheet as start-up applies it: Latin-1 up to the first zero byte.
    static bool applyStyleSheet();

    // Start-up's database step: open, check every page, give the file the tables it lacks and
    // bring an older file up to date. False, after a box that names the file, the problem and
    // what to do, when the file cannot be used: start-up then ends (and a
    // restore ends the program). A missing file in an existing
    // folder is a first start and becomes a new database.
    static bool openDatabase(bool makeMissingTables);

private:
    struct Services
    {
        FesLink &fesLink;
        GameLink &gameLink;
        TrainingSession &session;
        GuardianClient &guardian;
    };
    // The steps from the database to the windows: the exit code when start-up ends there,
    // nothing when the event loop is to run.
    static std::optional<int> prepare(bool anotherCopyRuns);
    // Builds the login and the main window, runs the login and, once a user has logged in, the
    // main window's event loop; the program's exit code.
    static int runWindows(QApplication &app, Services &services);
};
