/*
 * Parses the demo game's command line into DemoGameOptions and maps the program's file name to one
 * of the four catalogue window titles. parse leaves the shared option handling to parseCommon and
 * returns at once on any outcome other than Run. It then checks the values one by one and stops at
 * the first bad one, with m_error set. Fields are assigned as soon as they pass, so after an Error
 * the fields read before the failure hold new values and the rest keep their defaults. The log
 * file is taken from an environment variable, not from an option.
 */
#include "demogameoptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A port for --port-in / --port-out: 1 to 65535.
bool readPort(const QString &text, quint16 &port)
{
    // Rejects text that is not an unsigned number, as well as 0 and anything above 65535, and
    // leaves port unchanged in that case; "70000" parses but fails the range check.
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

// The list is a function-local static, built once on the first call and shared afterwards. Its
// order sets the theme index that makeScene derives from the title.
const QStringList &DemoGameOptions::catalogueTitles()
{
    static const QStringList titles{QStringLiteral("GM01_Alpha"), QStringLiteral("GM02_Bravo"),
                                    QStringLiteral("GM03_Charlie"), QStringLiteral("GM04_Delta")};
    return titles;
}

// completeBaseName drops only the last suffix, so a path ending in GM02_Bravo.exe gives
// GM02_Bravo. The match is case-sensitive, and any other name, including an empty one, falls back
// to the first title.
QString DemoGameOptions::titleForProgram(const QString &programPath)
{
    const QString name = QFileInfo(programPath).completeBaseName();
    return catalogueTitles().contains(name) ? name : catalogueTitles().first();
}

DemoGameOptions::Outcome DemoGameOptions::parse(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Rotaflex demo game: a cycling scene driven by the trainer's live data over the game link.\n"
                       "Started as GM01_Alpha ... GM04_Delta it takes that window title; under any other name\n"
                       "the title is GM01_Alpha unless --window-title gives one.\n"
                       "With ROTAFLEX_DEMO_GAME_LOG=FILE set it appends its state lines (as --verbose) to FILE."));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size (default 1920x980)."),
                                        QStringLiteral("WxH"), QStringLiteral("1920x980"));
    const QCommandLineOption titleOption(QStringLiteral("window-title"),
                                         QStringLiteral("Window title instead of the one the program name gives."),
                                         QStringLiteral("TITLE"));
    const QCommandLineOption portInOption(QStringLiteral("port-in"),
                                          QStringLiteral("Loopback port the game listens on (default 12000)."),
                                          QStringLiteral("PORT"), QStringLiteral("12000"));
    const QCommandLineOption portOutOption(QStringLiteral("port-out"),
                                           QStringLiteral("Loopback port of the host (default 2100)."),
                                           QStringLiteral("PORT"), QStringLiteral("2100"));
    const QCommandLineOption silentOption(QStringLiteral("host-silent"),
                                          QStringLiteral("Do not report to the host that the game runs."));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("Print state changes (started, paused, speed ...) on standard output."));
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot"),
                                            QStringLiteral("Render one frame with sample data to a PNG file and exit."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption snapshotStateOption(
        QStringLiteral("snapshot-state"), QStringLiteral("With --snapshot: waiting, running (default) or paused."),
        QStringLiteral("STATE"), QStringLiteral("running"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("Language of the texts in the scene: zh (default) or en; the host passes its own."),
        QStringLiteral("LANG"), QStringLiteral("zh"));
    // Any outcome other than Run from the shared parsing is returned unchanged, before any of this
    // class's own values are read.
    const Outcome outcome = parseCommon(parser,
                                        {sizeOption, titleOption, portInOption, portOutOption, silentOption,
                                         verboseOption, snapshotOption, snapshotStateOption, languageOption},
                                        args);
    if (outcome != Outcome::Run)
        return outcome;

    // Each side must have 2 to 5 digits with a lowercase x between them, so 1920x980 matches but
    // 800 and 1920X980 do not.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(parser.value(sizeOption));
    if (!size.hasMatch()) {
        m_error = QStringLiteral("--size wants WIDTHxHEIGHT, got '%1'").arg(parser.value(sizeOption));
        return Outcome::Error;
    }
    this->size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
    // The pattern alone would allow 99999x99999; this check limits the size to 160x90 through
    // 7680x4320.
    if (this->size.width() < 160 || this->size.height() < 90 || this->size.width() > 7680
        || this->size.height() > 4320) {
        m_error = QStringLiteral("--size wants 160x90 to 7680x4320");
        return Outcome::Error;
    }
    // args.value(0) is empty when args is empty, and an empty name falls back to the first
    // catalogue title.
    title = parser.isSet(titleOption) ? parser.value(titleOption) : titleForProgram(args.value(0));
    // The in-port is read first, and a failure of either port gives the same message naming both
    // options.
    if (!readPort(parser.value(portInOption), portIn) || !readPort(parser.value(portOutOption), portOut)) {
        m_error = QStringLiteral("--port-in and --port-out want 1 to 65535");
        return Outcome::Error;
    }
    hostSilent = parser.isSet(silentOption);
    verbose = parser.isSet(verboseOption);
    // An unset variable gives an empty string, which DemoGame takes as no log file.
    logFile = qEnvironmentVariable(kLogVariable);
    snapshotFile = parser.value(snapshotOption);
    const QString language = parser.value(languageOption);
    if (language != QLatin1String("zh") && language != QLatin1String("en")) {
        m_error = QStringLiteral("--language wants zh or en");
        return Outcome::Error;
    }
    english = language == QLatin1String("en");
    // The snapshot state is checked even without --snapshot, so a bad --snapshot-state also stops
    // a normal run.
    const QString state = parser.value(snapshotStateOption);
    if (state == QLatin1String("waiting")) {
        snapshotState = SnapshotState::Waiting;
    } else if (state == QLatin1String("paused")) {
        snapshotState = SnapshotState::Paused;
    } else if (state == QLatin1String("running")) {
        snapshotState = SnapshotState::Running;
    } else {
        m_error = QStringLiteral("--snapshot-state wants waiting, running or paused");
        return Outcome::Error;
    }
    return Outcome::Run;
}
