// The installed program: an install into a scratch prefix and data folder, the launcher started
// from there, an upgrade that meets a site's edited files, the data jobs of the command line, and
// the Debian packages read back with dpkg-deb and checked by lintian.
#include "common/testworkdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Hashes the whole file with SHA-256 and returns it as hex. A file that cannot be opened yields
// the fixed marker instead, so two unreadable files compare equal.
QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Returns the whole file, or an empty array when it cannot be opened, so a contains() check on a
// missing file fails rather than erroring.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening in append mode creates the file when it is absent. The result is true only when the open
// succeeded and every byte of the input was written.
bool append(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

// Outcome of one child process; exitCode keeps -1 when the process failed to start, crashed or was
// killed after a timeout.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, writes input to its stdin and then closes stdin, so a program waiting for a
// typed line sees end of input instead of hanging. It waits up to timeoutMs, which defaults to two
// minutes, and kills the process when that runs out.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        const QByteArray &input = QByteArray(), int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    // On a failed start, err carries Qt's error text so callers that print err show why.
    if (!process.waitForStarted()) {
        result.err = process.errorString().toUtf8();
        return result;
    }
    // A default QByteArray() is null, so nothing is written; a non-null value such as "wrong\n" is
    // sent as one typed line.
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    // After a kill, this second wait reaps the process; its exit status is then a crash, which the
    // next line maps to -1.
    process.waitForFinished();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
} // namespace

// Test slots run in declaration order, and lintianFindsNoError depends on debianPackages having
// filled m_debs. Everything the tests write (prefix, data folder, HOME, backup target, packages)
// lives under the one scratch directory.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch{QStringLiteral("/tmp/rotaflex-install-XXXXXX")};
    // Paths of the two built packages; left empty when debianPackages fails before both files are
    // found, which makes the lintian test skip.
    QStringList m_debs;

    QString prefix() const { return m_scratch.filePath(QStringLiteral("prefix")); }
    QString data() const { return m_scratch.filePath(QStringLiteral("data")); }
    // Files the site owns, below the data folder the launcher is pointed at.
    QString site(const QString &relative) const { return data() + QStringLiteral("/DependFile/") + relative; }
    // Files as installed under the prefix, which an upgrade overwrites.
    QString shipped(const QString &relative) const
    {
        return prefix() + QStringLiteral("/lib/rotaflex/DependFile/") + relative;
    }

    // Points the program at the scratch data folder and sets HOME to the scratch directory, so no
    // run reads or writes the real user's home.
    QProcessEnvironment launcherEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ROTAFLEX_DATA_DIR"), data());
        env.insert(QStringLiteral("HOME"), m_scratch.path());
        return env;
    }

    // Runs cmake --install of the build tree into the scratch prefix. It is called twice by the
    // first test, the second call acting as the upgrade; output is printed only on failure.
    bool install()
    {
        const Run done =
            run(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(ROTAFLEX_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix()});
        if (done.exitCode != 0)
            qWarning().noquote() << done.out << done.err;
        return done.exitCode == 0;
    }

private slots:
    void initTestCase()
    {
        prepareTestEnvironment();
        // Every path helper depends on the scratch directory, so the suite stops here if it could
        // not be made.
        QVERIFY(m_scratch.isValid());
    }

    // Catches program files that go missing from the prefix, site data written below it, a
    // launcher that cannot start the program from the data folder, and an upgrade that replaces
    // the site's database, ini files or edited configuration.
    void installUpgradeAndDataJobs()
    {
        QVERIFY(install());
        // Each path is relative to the prefix; the failing path is the message.
        for (const QString &file :
             {QStringLiteral("bin/rotaflex"), QStringLiteral("lib/rotaflex/rotaflex"),
              QStringLiteral("lib/rotaflex/rotaflex-guardian"), QStringLiteral("lib/rotaflex/Rotaflex_EN.qm"),
              QStringLiteral("lib/rotaflex/DependFile/QSS/app.txt"),
              QStringLiteral("lib/rotaflex/DependFile/Music/emergency.wav"),
              QStringLiteral("lib/rotaflex/DependFile/Game/GM01_Alpha"),
              QStringLiteral("share/icons/hicolor/256x256/apps/rotaflex.png")})
            QVERIFY2(QFileInfo(prefix() + QLatin1Char('/') + file).exists(), qPrintable(file));
        // The filter matches ".db" anywhere in a name, hidden files included, so no database-like
        // file may ship with the program.
        QVERIFY(QDir(shipped(QStringLiteral("DBFile")))
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral(".db"))
                    .isEmpty());
        // The launcher path must carry the scratch prefix, showing the install writes the real
        // prefix into the desktop entry.
        QVERIFY(readAll(prefix() + QStringLiteral("/share/applications/rotaflex.desktop"))
                    .contains("Exec=" + prefix().toUtf8() + "/bin/rotaflex"));
        const QByteArray unit = readAll(prefix() + QStringLiteral("/lib/systemd/user/rotaflex-kiosk.service"));
        QVERIFY(unit.contains("ExecStart=" + prefix().toUtf8() + "/bin/rotaflex --full-screen"));
        QVERIFY(unit.contains("KillMode=process"));
        // Without systemd-analyze on PATH the unit is checked only by the text matches above.
        const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        if (!analyze.isEmpty()) {
            const Run verified = run(analyze, {QStringLiteral("verify"),
                                               prefix() + QStringLiteral("/lib/systemd/user/rotaflex-kiosk.service")});
            QVERIFY2(verified.exitCode == 0, (verified.out + verified.err).constData());
        }

        // First start: the configuration is read and the database made; the daily copy taken
        // after both shows that start-up got that far.
        QProcess program;
        // Forwarded channels put the program's own output into the test log.
        program.setProcessEnvironment(launcherEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(prefix() + QStringLiteral("/bin/rotaflex"), QStringList());
        QVERIFY(program.waitForStarted());
        // Polls for up to 30 seconds for exactly one daily backup folder; folders whose names do
        // not end in a digit are not counted.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(site(QStringLiteral("backup/daily")))
                                         .entryList({QStringLiteral("Rotaflex-backup-*")}, QDir::Dirs)
                                         .filter(QRegularExpression(QStringLiteral("\\d$")))
                                         .size()
                                     == 1,
                                 30000);
        // terminate() sends SIGTERM, and the exit code must still be 0.
        program.terminate();
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);

        // Neither group nor others may read the data folder.
        QCOMPARE(QFileInfo(data()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QVERIFY(QFileInfo(site(QStringLiteral("DBFile/Rotaflex.db"))).isFile());
        // The style sheet is a link into the shipped files, while config.xml must be a real copy
        // so site edits never touch the prefix.
        QVERIFY(QFileInfo(site(QStringLiteral("QSS/app.txt"))).isSymLink());
        QVERIFY(!QFileInfo(site(QStringLiteral("ConfigFile/config.xml"))).isSymLink());
        QVERIFY(QFileInfo(data() + QStringLiteral("/Rotaflex_EN.qm")).exists());

        // The site's own files: its database, an account file, its edited configuration.
        QVERIFY(QFile::copy(site(QStringLiteral("ConfigFile/FESRecipeList.xml")),
                            m_scratch.filePath(QStringLiteral("recipes-v1"))));
        // The digests below are taken after these edits; they are what the upgrade and the later
        // restore must leave unchanged.
        QVERIFY(append(site(QStringLiteral("ConfigFile/config.xml")), "<!-- this clinic's trainer -->\n"));
        QVERIFY(append(site(QStringLiteral("conf/IDconf.ini")), "[General]\nuserName=zenk\npassword=482915\n"));
        const QByteArray database = digest(site(QStringLiteral("DBFile/Rotaflex.db")));
        const QByteArray account = digest(site(QStringLiteral("conf/IDconf.ini")));
        const QByteArray config = digest(site(QStringLiteral("ConfigFile/config.xml")));

        // The upgrade: installed again, with two shipped files changed.
        QVERIFY(install());
        // The shipped files change after the second install, so the site files are reconciled only
        // when the program next starts, here through the --backup run.
        QVERIFY(append(shipped(QStringLiteral("ConfigFile/config.xml")), "<!-- version 2 -->\n"));
        QVERIFY(append(shipped(QStringLiteral("ConfigFile/FESRecipeList.xml")), "<!-- version 2 -->\n"));
        const QString stick = m_scratch.filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(stick));
        // This command-line run both brings the site files in line with the prefix and writes one
        // copy into the target folder.
        const Run backup =
            run(prefix() + QStringLiteral("/bin/rotaflex"), {QStringLiteral("--backup"), stick}, launcherEnvironment());
        QVERIFY2(backup.exitCode == 0, backup.err.constData());

        QCOMPARE(digest(site(QStringLiteral("DBFile/Rotaflex.db"))), database);
        QCOMPARE(digest(site(QStringLiteral("conf/IDconf.ini"))), account);
        // The edited config.xml is kept, and the new shipped version is placed beside it as
        // config.xml.dist.
        QCOMPARE(digest(site(QStringLiteral("ConfigFile/config.xml"))), config);
        QCOMPARE(digest(site(QStringLiteral("ConfigFile/config.xml.dist"))),
                 digest(shipped(QStringLiteral("ConfigFile/config.xml"))));
        // A shipped file the site never changed follows the upgrade, without a .dist.
        QCOMPARE(digest(site(QStringLiteral("ConfigFile/FESRecipeList.xml"))),
                 digest(shipped(QStringLiteral("ConfigFile/FESRecipeList.xml"))));
        QVERIFY(!QFileInfo::exists(site(QStringLiteral("ConfigFile/FESRecipeList.xml.dist"))));
        // The install log must name the .dist file it left.
        QVERIFY(readAll(site(QStringLiteral("log/install.log"))).contains("config.xml.dist"));

        // The copy made by the command line, and its way back: refused without the password.
        const QStringList copies = QDir(stick).entryList({QStringLiteral("Rotaflex-backup-*")}, QDir::Dirs);
        QCOMPARE(copies.size(), 1);
        const QString copy = QDir(stick).filePath(copies.first());
        // --restore reads the password from stdin. A wrong one gives exit code 1 and moves nothing
        // aside, so backup/replaced must not exist.
        const Run refused = run(prefix() + QStringLiteral("/bin/rotaflex"), {QStringLiteral("--restore"), copy},
                                launcherEnvironment(), "wrong\n");
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(!QFileInfo::exists(site(QStringLiteral("backup/replaced"))));
        const Run restored = run(prefix() + QStringLiteral("/bin/rotaflex"), {QStringLiteral("--restore"), copy},
                                 launcherEnvironment(), "482915\n");
        QVERIFY2(restored.exitCode == 0, restored.err.constData());
        // With the right password, the data being replaced is moved into exactly one folder under
        // backup/replaced.
        QCOMPARE(QDir(site(QStringLiteral("backup/replaced"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        // The copy was taken after the account file was edited, so after the restore the account
        // file must still match its earlier digest.
        QCOMPARE(digest(site(QStringLiteral("conf/IDconf.ini"))), account);
    }

    // Catches a package without the program's files or run-time needs, one that carries site
    // data, and the simulators ending up in the clinic's package.
    void debianPackages()
    {
        const QString out = m_scratch.filePath(QStringLiteral("deb"));
        // Builds both Debian packages from the build tree's CPack configuration, allowing 240
        // seconds.
        const Run made = run(QStringLiteral(CPACK_COMMAND),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                              QStringLiteral(ROTAFLEX_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out},
                             QProcessEnvironment::systemEnvironment(), QByteArray(), 240000);
        QVERIFY2(made.exitCode == 0, (made.out + made.err).constData());
        // The file names follow name_version_arch.deb, with the architecture taken from dpkg.
        const QString arch =
            QString::fromLatin1(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
        const QString program =
            QDir(out).filePath(QStringLiteral("rotaflex_%1_%2.deb").arg(QStringLiteral(ROTAFLEX_VERSION), arch));
        const QString simulators = QDir(out).filePath(
            QStringLiteral("rotaflex-simulators_%1_%2.deb").arg(QStringLiteral(ROTAFLEX_VERSION), arch));
        // On failure, the message lists what cpack did produce.
        QVERIFY2(QFileInfo::exists(program), qPrintable(QDir(out).entryList().join(QLatin1Char(' '))));
        QVERIFY(QFileInfo::exists(simulators));
        m_debs = QStringList{program, simulators};

        // dpkg-deb -f prints the Depends field; each needed package is checked as a substring.
        const QByteArray depends =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), program, QStringLiteral("Depends")}).out;
        for (const char *need : {"libqt5core5a", "libqt5serialport5", "libqt5sql5-sqlite", "libqt5multimedia5-plugins",
                                 "qttranslations5-l10n", "fonts-noto-cjk"})
            QVERIFY2(depends.contains(need), depends.constData());
        // The simulators package must depend on the exact same version of the main package.
        QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), simulators, QStringLiteral("Depends")})
                    .out.contains("rotaflex (= " ROTAFLEX_VERSION ")"));

        // Each line of dpkg-deb -c ends with the path, so appending '\n' matches only a whole path
        // at the end of a line.
        const QByteArray files = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), program}).out;
        for (const char *path :
             {"./usr/bin/rotaflex", "./usr/lib/rotaflex/rotaflex", "./usr/lib/rotaflex/rotaflex-guardian",
              "./usr/lib/rotaflex/Rotaflex_CN.qm", "./usr/lib/rotaflex/DependFile/ConfigFile/config.xml",
              "./usr/share/applications/rotaflex.desktop", "./usr/share/icons/hicolor/256x256/apps/rotaflex.png",
              "./usr/lib/systemd/user/rotaflex-kiosk.service", "./usr/share/doc/rotaflex/copyright"})
            QVERIFY2(files.contains(QByteArray(path) + '\n'), path);
        QVERIFY(!files.contains("rotaflex-trainer-sim"));
        // Fails on any listed name ending in .db or .ini and on any path under /var/.
        QVERIFY(
            !QRegularExpression(QStringLiteral("\\.db\\n|\\.ini\\n|/var/")).match(QString::fromUtf8(files)).hasMatch());
        // The post-install script must create /var/lib/rotaflex with mode 0700, and only when it
        // does not exist yet.
        const QByteArray postinst =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), program, QStringLiteral("postinst")}).out;
        QVERIFY(postinst.contains("[ ! -e /var/lib/rotaflex ]"));
        QVERIFY(postinst.contains("mkdir -m 0700 /var/lib/rotaflex"));

        const QByteArray simulatorFiles = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), simulators}).out;
        QVERIFY(simulatorFiles.contains("./usr/lib/rotaflex/rotaflex-trainer-sim\n"));
        // Symbolic links are listed as "path -> target", so this checks both the link and where it
        // points.
        QVERIFY(simulatorFiles.contains("./usr/lib/rotaflex/DependFile/Game/GM01_Alpha -> ../../rotaflex-demo-game"));
    }

    // Catches what Debian's checker counts as an error in either package.
    void lintianFindsNoError()
    {
        if (m_debs.isEmpty())
            QSKIP("the packages were not built");
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QSKIP("lintian is not installed here (scripts/setup.sh installs it)");
        // A display limit of 0 makes lintian report every tag instead of a shortened list.
        const Run checked =
            run(lintian, QStringList{QStringLiteral("--tag-display-limit"), QStringLiteral("0")} + m_debs,
                QProcessEnvironment::systemEnvironment(), QByteArray(), 240000);
        // Only lines starting with "E: " are errors; warnings and other notes pass.
        const QStringList errors =
            QString::fromUtf8(checked.out).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // lintian fails only on errors; anything else means it could not check.
        QVERIFY2(checked.exitCode == 0, (checked.out + checked.err).constData());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestInstall)

#include "tst_install.moc"
