/*
 * Tests the simulated FES adapter at three levels: the reply builders, command decoder, frame
 * reader and adapter model called directly; the simulator run as a process on a pseudo-terminal,
 * with HostPort playing the host; and the program's FES page, dialogs and whole driven process
 * against simulated boxes, plus the database seeding tool. initTestCase checks that both tool
 * binaries exist and creates m_workDir, which lasts for the whole case. cleanup() releases the
 * per-test port, simulator and link folder after every test, while m_boxes is built once by
 * connectBoxes and shared by every page test until cleanupTestCase. Most checks poll with QTRY or
 * qWaitFor timeouts because replies and printed lines arrive asynchronously.
 */
#include "app/configmanager.h"
#include "comm/streamframecutter.h"
#include "common/drivenprogram.h"
#include "common/feslinkpty.h"
#include "common/fessimboxes.h"
#include "common/simprocess.h"
#include "common/testworkdir.h"
#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesframe.h"
#include "fes/fesprotocol.h"
#include "fes/fessetting.h"
#include "tools/fes-sim/fesadaptermodel.h"
#include "tools/fes-sim/fesboxoption.h"
#include "tools/fes-sim/fescommanddecoder.h"
#include "tools/fes-sim/fesconsolecommand.h"
#include "tools/fes-sim/fesframereader.h"
#include "tools/fes-sim/fesreply.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

using namespace FesProtocol;

namespace {

// The two MACs the simulator is started with in startSim and that twoBoxes registers. startSim
// passes the second one in lower case with colons, so a reply carrying kMac2 also shows that the
// box option is normalised.
const QByteArray kMac1 = QByteArray::fromHex("A1B2C3D4E5F6");
const QByteArray kMac2 = QByteArray::fromHex("A1B2C3D4E5F7");

// Wraps a payload in the full frame bytes, so tests can compare against fixed hex frames and read
// single bytes by position.
QByteArray frameOf(const QByteArray &payload)
{
    return FesFrame::createFrame(payload);
}

// Builds a frame with the program's encoder and decodes it with the simulator's decoder, so each
// check covers both ends of the line.
FesHostCommand command(const QByteArray &payload)
{
    return FesCommandDecoder::decode(FesFrame::createFrame(payload));
}

// Decodes a reply through the program's own decoder. Q_ASSERT is compiled out in release builds,
// and a failed decode then returns a default Reply instead of stopping; Q_UNUSED keeps that build
// free of an unused-variable warning.
FesFrame::Reply replyOf(const QByteArray &payload)
{
    FesFrame::Reply reply;
    const bool decoded = FesFrame::decodeReply(FesFrame::createFrame(payload), &reply);
    Q_ASSERT(decoded);
    Q_UNUSED(decoded);
    return reply;
}

// A model with boxes 1 and 2 switched on, none connected.
FesAdapterModel twoBoxes(int level = 100, double drain = 1.0)
{
    // level is the starting battery of each box and drain its rate;
    // modelBatteryFallsWithConnectedTime shows that 1.0 takes one point per full connected minute.
    FesAdapterModel model(level, drain);
    // Box numbers are what model.box(n) looks up; the device number is assigned separately by a
    // later connect command.
    model.addBox(1, kMac1);
    model.addBox(2, kMac2);
    return model;
}

// The response is discarded; the device must be within 1..4 or the model leaves the box
// unconnected, as modelConnectsKnownMacsOnly shows for 5.
void connectBox(FesAdapterModel &model, uint8_t device, const QByteArray &mac)
{
    model.handle(command(FesFrame::connectPayload(mac, device)));
}

// The program's end of the serial line, opened by hand: QSerialPort would leave a lock file
// under /var/lock.
class HostPort
{
public:
    // The cutter splits the byte stream at the protocol's start and end bytes and keeps an
    // incomplete frame between feeds.
    HostPort() : m_cutter(kStart, kEnd) {}
    ~HostPort() { close(); }

    bool open(const QString &path)
    {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal; O_NONBLOCK makes
        // the read in hasFrames return at once when nothing waits, so QTRY loops can poll it.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        // If tcgetattr or tcsetattr fails, open returns false with m_fd still open; close() or the
        // destructor releases it.
        termios tio{};
        if (::tcgetattr(m_fd, &tio) != 0)
            return false;
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B115200);
        // Raw mode turns off the line discipline's echo and byte translation, which would
        // otherwise alter the binary frames passing through the pty.
        return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
    }

    void close()
    {
        // Setting m_fd to -1 makes a second close a no-op, which the destructor relies on after an
        // explicit close.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // send always frames the payload; sendRaw exists so ptyFramesArePrinted can write deliberately
    // broken frames as they stand.
    bool send(const QByteArray &payload) { return sendRaw(FesFrame::createFrame(payload)); }
    bool sendRaw(const QByteArray &bytes)
    {
        // True only when the whole buffer goes out in one call; a partial write, or writing on a
        // closed port with m_fd at -1, yields false.
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

    // Reads what has arrived; true once at least count frames were cut.
    bool hasFrames(int count)
    {
        // 512 bytes per read is only a chunk size; the loop keeps reading until read returns 0 or
        // -1, which on this non-blocking descriptor means nothing more has arrived yet.
        char buffer[512];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            m_frames += m_cutter.feed(QByteArray(buffer, int(n)));
        return m_frames.size() >= count;
    }

    QList<QByteArray> frames() const { return m_frames; }
    // Frames that fail to decode are left out, so an index into replies() matches one into
    // frames() only while every frame decodes.
    QList<FesFrame::Reply> replies() const
    {
        QList<FesFrame::Reply> decoded;
        for (const QByteArray &frame : m_frames) {
            FesFrame::Reply reply;
            if (FesFrame::decodeReply(frame, &reply))
                decoded << reply;
        }
        return decoded;
    }
    // Only the list of cut frames is emptied; the cutter keeps any partial frame, so bytes already
    // in flight still come out on the next read.
    void clear() { m_frames.clear(); }

private:
    int m_fd = -1;
    StreamFrameCutter m_cutter;
    QList<QByteArray> m_frames;
};

// Reads a database file with a connection of its own, so the test never shares the program's.
class DbReader
{
public:
    // The static counter gives each reader its own connection name, so a reader never replaces
    // another's connection or the program's default one.
    explicit DbReader(const QString &path) : m_name(QStringLiteral("fessim-check-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // QSQLITE creates a missing database file on open, which the seed tests use to build an
        // existing database before running the tool.
        m_open = db.open();
    }
    ~DbReader()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return m_open; }
    QStringList tables() const
    {
        // Sorted so the tests can compare against fixed, alphabetically ordered lists whatever
        // order the driver reports.
        QStringList names = QSqlDatabase::database(m_name).tables(QSql::Tables);
        names.sort();
        return names;
    }
    // Every row of a query as "a|b|c", in the order given.
    QStringList rows(const QString &sql) const
    {
        QStringList result;
        QSqlQuery query(QSqlDatabase::database(m_name));
        // A failed query comes back as one "error: ..." row, so QCOMPARE prints the SQL error as
        // the mismatching value.
        if (!query.exec(sql))
            return {QStringLiteral("error: ") + query.lastError().text()};
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }
    bool exec(const QString &sql) const
    {
        // Only success is reported; the statements passed here return no rows the tests need.
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql);
    }

private:
    static int s_count;
    QString m_name;
    bool m_open = false;
};
int DbReader::s_count = 0;

// Relative to the folder the seeder runs in, which is where it writes the database.
const QString kDbFile = QStringLiteral("DependFile/DBFile/Rotaflex.db");

// A configuration whose FES adapter is the given port; the lower machine's ports lead nowhere.
QByteArray configWithAdapter(const QString &adapterPort, const QString &folder)
{
    // ROTAFLEX_SOURCE_DIR is set at build time; if the shipped file cannot be read the result is
    // empty, and the caller's write then produces an empty config.
    QFile shipped(QStringLiteral(ROTAFLEX_SOURCE_DIR "/DependFile/ConfigFile/config.xml"));
    if (!shipped.open(QIODevice::ReadOnly))
        return QByteArray();
    QString xml = QString::fromUtf8(shipped.readAll());
    // Plain text replacement of each occurrence; the three device paths must stay distinct in the
    // shipped file for each to be redirected on its own.
    xml.replace(QStringLiteral("/dev/ttyUSB1"), adapterPort);
    xml.replace(QStringLiteral("/dev/ttyUSB0"), folder + QStringLiteral("/no-tty0"));
    xml.replace(QStringLiteral("/dev/ttyUSB2"), folder + QStringLiteral("/no-tty2"));
    return xml.toUtf8();
}

QPushButton *okButton(FesSetting &page)
{
    // Null when the page has no child of that name; callers click through the pointer directly.
    return page.findChild<QPushButton *>(QStringLiteral("OK_Btn"));
}

} // namespace

// The simulated FES adapter: its model, frame reading and decoding directly, then the program as
// a real process on its pseudo-terminal with the test playing the host; and the tool that
// registers the simulated boxes in the database.
class TestFesSim : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase and holds the config and database that
    // connectBoxes writes.
    std::unique_ptr<TestWorkDir> m_workDir;
    // Owns the temporary folder holding the simulator's link; cleanup() removes it only after the
    // simulator is gone.
    std::unique_ptr<QTemporaryDir> m_linkDir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<HostPort> m_port;
    // The link's path, kept so ptySearchConnectBatteryDrop can reopen the port and
    // keepsRunningAfterEndOfInputAndExitsOnTerm can check the link is removed.
    QString m_linkPath;

    // The box manager of this process on a simulator with boxes 1 and 2, both connected.
    std::unique_ptr<FesSimBoxes> m_boxes;

    // Starts a simulator on a pty linked at link.
    static std::unique_ptr<SimProcess> startAdapter(const QString &link, const QString &folder)
    {
        // FES_SIM is the simulator binary's path from the build; the caller must still wait for
        // the "ready:" line before using the link.
        auto sim = std::make_unique<SimProcess>(QStringLiteral(FES_SIM));
        sim->start(FesSimBoxes::arguments(link), folder);
        return sim;
    }

    // Registers, finds and connects the simulator's two boxes through the program's manager.
    void connectBoxes()
    {
        // Runs once per test case: m_boxes survives cleanup(), so later page tests reuse the same
        // boxes and whatever state the earlier tests left in them.
        if (m_boxes)
            return;
        m_boxes = std::make_unique<FesSimBoxes>(QStringLiteral(FES_SIM));
        // The config has to be written before readConfigFile so the manager picks up the boxes'
        // link as the adapter port.
        QVERIFY(m_workDir->write(QStringLiteral("DependFile/ConfigFile/config.xml"),
                                 configWithAdapter(m_boxes->link(), QFileInfo(m_boxes->link()).path())));
        QVERIFY(ConfigManager::getInstance()->readConfigFile());
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // The database is opened and its tables created before the boxes are connected. A failing
        // QVERIFY only returns from this helper, so callers check QTest::currentTestFailed
        // afterwards.
        QVERIFY(
            db->openDB(m_workDir->filePath(QStringLiteral("DependFile/DBFile/boxes.db")), QStringLiteral("QSQLITE")));
        QVERIFY(DatabaseSchema::createTables(db));
        m_boxes->connectBoxes();
    }

    QString channelState(int box, int channel) { return m_boxes->channelState(box, channel); }

    // A shown pure-stimulation page with the channels of boxes A and B usable; null if the boxes
    // could not be connected.
    std::unique_ptr<FesSetting> pageOnBoxes()
    {
        connectBoxes();
        // QVERIFY inside connectBoxes cannot end the calling test, so its failure is read here and
        // turned into a null page.
        if (QTest::currentTestFailed())
            return nullptr;
        auto page = std::make_unique<FesSetting>();
        page->show();
        page->slotDeviceStateChanged({1, 1, 0, 0});
        return page;
    }

    // Starts the simulator with boxes 1 and 2 and opens its pty through the link.
    void startSim(const QStringList &extra = {})
    {
        // The XXXXXX template gives each test its own folder, so a link left behind by an earlier
        // run cannot clash.
        m_linkDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rotaflex-fes-XXXXXX"));
        QVERIFY(m_linkDir->isValid());
        m_linkPath = m_linkDir->filePath(QStringLiteral("fes-adapter.pty"));
        m_sim = std::make_unique<SimProcess>(QStringLiteral(FES_SIM));
        // Box 2 is given in lower case with colons, while replies must still carry kMac2, which
        // tests the simulator's option parsing end to end.
        m_sim->start(QStringList{QStringLiteral("--box"), QStringLiteral("1=A1B2C3D4E5F6"), QStringLiteral("--box"),
                                 QStringLiteral("2=a1:b2:c3:d4:e5:f7"), QStringLiteral("--link"), m_linkPath}
                         + extra,
                     m_workDir->path());
        // The simulator prints "ready:" only after creating the link; opening earlier could find
        // no link.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("ready:")), 5000);
        // mid(5) drops the five characters of "pty: ", leaving the device path; the output is
        // shown if it does not look like a /dev path.
        const QString ptyPath = m_sim->line(QStringLiteral("pty: ")).mid(5);
        QVERIFY2(ptyPath.startsWith(QStringLiteral("/dev/")), qPrintable(m_sim->output()));
        // The link must point at exactly the pty the simulator reports, or the host would be
        // talking to a different line.
        QCOMPARE(QFileInfo(m_linkPath).symLinkTarget(), ptyPath);
        m_port = std::make_unique<HostPort>();
        // Opened through the link, as the program opens the adapter path from its config.
        QVERIFY(m_port->open(m_linkPath));
    }

    void connectOverPty(uint8_t device, const QByteArray &mac)
    {
        // The count taken before sending lets the wait expect exactly one more frame, even when
        // earlier replies are still in the list.
        const int before = m_port->frames().size();
        QVERIFY(m_port->send(FesFrame::connectPayload(mac, device)));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(before + 1), 3000);
        // last() is the reply to this connect only while every received frame decodes, since
        // replies() skips those that do not.
        const FesFrame::Reply reply = m_port->replies().last();
        QCOMPARE(reply.command, kReplyConnected);
        QCOMPARE(reply.device, device);
    }

    // Runs rotaflex-dbseed to its end in folder; returns its stdout.
    QString runSeed(const QString &folder, const QStringList &arguments = {}, int expectedExit = 0)
    {
        // The working folder matters: the seeder works on the database folder relative to it.
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(DBSEED), arguments);
        // After 10 seconds the text "(did not finish)" is returned instead of output, so callers'
        // contains checks fail and print it.
        if (!process.waitForFinished(10000))
            return QStringLiteral("(did not finish)");
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // An abnormal exit or an unexpected code is reported together with both streams;
        // seedRefusesAFolderWithoutDatabaseFolder passes 1 here to expect its refusal.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != expectedExit)
            return QStringLiteral("(exit %1) %2 %3").arg(process.exitCode()).arg(out, err);
        // stdout and stderr are joined so callers can search for a message whichever stream it
        // went to.
        return out + err;
    }

private slots:
    void initTestCase()
    {
        prepareTestEnvironment();
        // The message is the missing path itself, so a failure names the build output that is
        // absent.
        QVERIFY2(QFileInfo::exists(QStringLiteral(FES_SIM)), FES_SIM);
        QVERIFY2(QFileInfo::exists(QStringLiteral(DBSEED)), DBSEED);
        m_workDir = std::make_unique<TestWorkDir>();
        QVERIFY(m_workDir->isValid());
    }

    void cleanup()
    {
        // The port closes first, then the simulator, then the link folder, so the simulator does
        // not outlive the folder holding its link.
        m_port.reset();
        m_sim.reset();
        m_linkDir.reset();
    }

    void cleanupTestCase()
    {
        // The box manager is reset before the work directory that holds its config and database.
        m_boxes.reset();
        m_workDir.reset();
    }

    // ---- replies, decoding and the model, without a process ----

    void repliesAreFramesTheProgramDecodes()
    {
        // A fixed hex frame pins the exact bytes of the search acknowledgement, so any change to
        // framing or checksum shows here.
        QCOMPARE(frameOf(FesReply::searchAcknowledged()), QByteArray::fromHex("AA047B0000017C55"));

        const QByteArray found = frameOf(FesReply::boxFound(kMac1));
        // The MAC occupies bytes 5 to 10 of a found frame, the same place
        // modelSearchReportsTheBoxesThatAreOn reads it from.
        QCOMPARE(found.mid(5, 6), kMac1);
        QCOMPARE(replyOf(FesReply::boxFound(kMac1)).command, kReplyFound);
        QCOMPARE(replyOf(FesReply::boxFound(kMac1)).mac, kMac1);

        QCOMPARE(replyOf(FesReply::connected(3, kMac2)).command, kReplyConnected);
        QCOMPARE(replyOf(FesReply::connected(3, kMac2)).device, uint8_t(3));
        QCOMPARE(replyOf(FesReply::disconnected(2)).command, kReplyDisconnected);
        QCOMPARE(replyOf(FesReply::disconnected(2)).device, uint8_t(2));
        QCOMPARE(replyOf(FesReply::poweredOff(4)).command, kReplyPoweredOff);
        QCOMPARE(replyOf(FesReply::poweredOff(4)).device, uint8_t(4));

        const QByteArray battery = frameOf(FesReply::battery(1, 87));
        // Byte 7 of a battery frame carries the level, checked here by position and below through
        // the decoder.
        QCOMPARE(uint8_t(battery.at(7)), uint8_t(87));
        QCOMPARE(replyOf(FesReply::battery(1, 87)).battery, 87);
        QCOMPARE(replyOf(FesReply::battery(1, 87)).device, uint8_t(1));
    }

    void decoderReadsEveryCommand()
    {
        // The describe texts are the lines the simulator prints; ptyFramesArePrinted waits for the
        // same strings on its stdout.
        FesHostCommand c = command(FesFrame::searchPayload());
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Search));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx search"));

        c = command(FesFrame::connectPayload(kMac1, 2));
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Connect));
        QCOMPARE(c.device, uint8_t(2));
        QCOMPARE(c.mac, kMac1);
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=2 connect mac=A1B2C3D4E5F6"));

        c = command(FesFrame::disconnectPayload(1, 1));
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Disconnect));
        // The second argument of disconnectPayload comes out as value: the model tests show 0
        // disconnects one device and 1 switches off every connected box.
        QCOMPARE(c.value, 1);

        c = command(FesFrame::currentPayload(1, 2, 15));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=1 ch=2 current 15 mA"));
        c = command(FesFrame::frequencyPayload(3, 1, 300));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=3 ch=1 frequency 300 Hz"));
        c = command(FesFrame::pulseWidthPayload(3, 2, 450));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=3 ch=2 pulse width 450 us"));
        c = command(FesFrame::switchOutputPayload(4, 1, 1));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=4 ch=1 output on"));
        c = command(FesFrame::channelAdjustPayload(4, 2, 0));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=4 ch=2 adjust off"));
        c = command(FesFrame::batteryPayload(2));
        QCOMPARE(FesCommandDecoder::describe(c), QStringLiteral("rx dev=2 battery?"));

        FesFrame::RealTimeParam realTime;
        realTime.frequency = 100;
        realTime.pulseWidth = 200;
        realTime.riseTime = 2000;
        realTime.openTime = 10000;
        realTime.fallTime = 2000;
        realTime.closeTime = 10000;
        // The described times are printed as plain numbers with no unit, unlike frequency and
        // pulse width.
        c = command(FesFrame::realTimeParamPayload(1, 1, realTime));
        QCOMPARE(FesCommandDecoder::describe(c),
                 QStringLiteral("rx dev=1 ch=1 realtime f=100Hz pw=200us rise=2000 open=10000 fall=2000 close=10000"));

        FesFrame::CycleParam cycle;
        cycle.frequency = 50;
        cycle.pulseWidth = 250;
        cycle.forwardStart = 30;
        cycle.forwardStop = 150;
        cycle.reverseStart = 210;
        cycle.reverseStop = 330;
        cycle.minCurrent = 5;
        cycle.maxCurrent = 20;
        cycle.limb = 1;
        cycle.side = 2;
        // limb 1 is described as upper and side 2 as right; every other field is printed as given,
        // with the current range in mA.
        c = command(FesFrame::cycleParamPayload(2, 1, cycle));
        QCOMPARE(FesCommandDecoder::describe(c),
                 QStringLiteral("rx dev=2 ch=1 cycle f=50Hz pw=250us fwd=30..150 rev=210..330 I=5..20mA "
                                "limb=upper side=right"));

        // Record bytes 1..7: pacing 1, lower 5 r/min, upper 10 r/min, hand 123, foot 303.
        c = command(FesFrame::motionPayload(1, QByteArray::fromHex("01050a7b002f01")));
        QCOMPARE(FesCommandDecoder::describe(c),
                 QStringLiteral("rx dev=1 motion speeds=0x0a05 (upper 10, lower 5) hand=123 foot=303 pacing=1"));

        // These two hand-made payloads must decode to different kinds, Unknown and Invalid, and
        // only Invalid is described as an invalid frame.
        c = command(QByteArray::fromHex("990100"));
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Unknown));
        c = command(QByteArray::fromHex("730101"));
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Invalid));
        QVERIFY(FesCommandDecoder::describe(c).startsWith(QStringLiteral("rx invalid frame")));
    }

    void decoderReportsAWrongChecksumButStillDecodes()
    {
        // The byte before the end byte is the checksum; the first check proves a correct frame
        // gives an empty note.
        QByteArray frame = FesFrame::createFrame(FesFrame::batteryPayload(1));
        QVERIFY(FesCommandDecoder::checksumNote(FesCommandDecoder::decode(frame)).isEmpty());
        frame[frame.size() - 2] = char(0x12);
        const FesHostCommand c = FesCommandDecoder::decode(frame);
        // A wrong checksum still decodes the command kind; only checksumOk and the note report it,
        // which is why the simulator answers such a frame in ptyFramesArePrinted.
        QVERIFY(!c.checksumOk);
        QCOMPARE(int(c.kind), int(FesHostCommand::Kind::Battery));
        QVERIFY(FesCommandDecoder::checksumNote(c).startsWith(QStringLiteral("rx checksum mismatch")));
    }

    void readerSaysWhatItDropped()
    {
        FesFrameReader reader;
        const QByteArray good = FesFrame::createFrame(FesFrame::searchPayload());
        QByteArray bad = FesFrame::createFrame(FesFrame::batteryPayload(1));
        // Breaking only the last byte keeps a frame of valid shape whose end byte is wrong.
        bad[bad.size() - 1] = char(0x56);
        // A bad candidate that hides a good frame one byte in: only its start byte is dropped,
        // so the hidden frame comes out (catches a bad end byte dropping N + 4 bytes).
        const QByteArray hiding = QByteArray::fromHex("AA09") + good;
        // Split in the middle of the last good frame: it comes out with the second read.
        const QByteArray stream = QByteArray::fromHex("0102") + good + bad + hiding + good;
        // The last three bytes are held back, so the final good frame is incomplete after the
        // first feed and must come out of the second.
        QList<FesFrameReader::Item> items = reader.feed(stream.left(stream.size() - 3));
        items += reader.feed(stream.right(3));
        using Kind = FesFrameReader::Item::Kind;
        // Traced: the two leading bytes are stray; the first good frame is cut; the bad frame is
        // reported whole as BadEnd, then rescanned from its second byte, which holds no start byte
        // and comes out stray; hiding's first candidate fails the same way, its second byte is
        // stray, and the good frame inside it is found; last comes the split frame.
        const QList<QPair<Kind, QByteArray>> expected{{Kind::Stray, QByteArray::fromHex("0102")},
                                                      {Kind::Frame, good},
                                                      {Kind::BadEnd, bad},
                                                      {Kind::Stray, bad.mid(1)},
                                                      {Kind::BadEnd, (hiding + good).left(13)},
                                                      {Kind::Stray, QByteArray::fromHex("09")},
                                                      {Kind::Frame, good},
                                                      {Kind::Frame, good}};
        QCOMPARE(items.size(), expected.size());
        for (int i = 0; i < items.size(); ++i) {
            // Kinds are compared as ints because QCOMPARE has no printer for the enum.
            QCOMPARE(int(items.at(i).kind), int(expected.at(i).first));
            QCOMPARE(items.at(i).bytes, expected.at(i).second);
        }
    }

    void modelSearchReportsTheBoxesThatAreOn()
    {
        FesAdapterModel model = twoBoxes();
        // A search answers with the acknowledgement first and then one found reply per switched-on
        // box, in box order.
        const FesAdapterModel::Response response = model.handle(command(FesFrame::searchPayload()));
        QCOMPARE(response.replies.size(), 3);
        QCOMPARE(frameOf(response.replies.at(0)), QByteArray::fromHex("AA047B0000017C55"));
        const QList<QByteArray> macs{kMac1, kMac2};
        for (int i = 0; i < 2; ++i) {
            const QByteArray frame = frameOf(response.replies.at(i + 1));
            QCOMPARE(uint8_t(frame.at(2)), kReplyFound);
            QCOMPARE(frame.mid(5, 6), macs.at(i));
        }

        // A model with no boxes still acknowledges the search, giving exactly one reply.
        FesAdapterModel empty;
        QCOMPARE(empty.handle(command(FesFrame::searchPayload())).replies.size(), 1);
    }

    void modelConnectsKnownMacsOnly()
    {
        FesAdapterModel model = twoBoxes();
        FesAdapterModel::Response response = model.handle(command(FesFrame::connectPayload(kMac2, 1)));
        QCOMPARE(response.replies.size(), 1);
        QCOMPARE(replyOf(response.replies.first()).command, kReplyConnected);
        QCOMPARE(replyOf(response.replies.first()).device, uint8_t(1));
        // The box records the device it was connected as, and boxOnDevice finds it back from that
        // device number.
        QCOMPARE(model.box(2)->device, uint8_t(1));
        QCOMPARE(model.boxOnDevice(1)->number, 2);

        response = model.handle(command(FesFrame::connectPayload(QByteArray::fromHex("010203040506"), 2)));
        QVERIFY(response.replies.isEmpty());
        // An unknown MAC gets no reply, only a note naming the MAC in hex, which the simulator
        // prints as a line.
        QVERIFY(response.notes.join(QLatin1Char(' ')).contains(QStringLiteral("010203040506")));
        QVERIFY(!model.boxOnDevice(2));

        // Connect without MAC bytes, as the program sends for a device with no registered box.
        response = model.handle(command(QByteArray::fromHex("7D0200")));
        QVERIFY(response.replies.isEmpty());
        // A device number outside 1..4 is not connected.
        response = model.handle(command(FesFrame::connectPayload(kMac1, 5)));
        QVERIFY(response.replies.isEmpty());
        // The refused device 5 leaves box 1 unconnected, so a later valid connect of kMac1 is
        // still possible.
        QVERIFY(!model.box(1)->connected());
    }

    void modelBatteryFallsWithConnectedTime()
    {
        FesAdapterModel model = twoBoxes(100, 1.0);
        connectBox(model, 1, kMac1);
        const auto level = [&model](uint8_t device) {
            const FesAdapterModel::Response response = model.handle(command(FesFrame::batteryPayload(device)));
            // -1 stands for no single reply, as for a device with no connected box.
            return response.replies.size() == 1 ? replyOf(response.replies.first()).battery : -1;
        };
        QCOMPARE(level(1), 100);
        model.advance(59.0);
        // Traced: 59 seconds is less than a full minute at drain 1.0, so 100 stays; the 60th
        // second takes one point to 99.
        QCOMPARE(level(1), 100);
        model.advance(1.0);
        QCOMPARE(level(1), 99);
        for (int i = 0; i < 600; ++i)
            model.advance(1.0);
        // 600 one-second steps add ten minutes, eleven in all, so 100 - 11 = 89; steps of any size
        // add up the same way.
        QCOMPARE(level(1), 89);
        // Box 2 is not connected: no answer for device 2, and its battery keeps its level.
        QCOMPARE(level(2), -1);
        QCOMPARE(model.box(2)->level(), 100);
        model.advance(200.0 * 60.0);
        // 200 minutes would take 200 points, but the level stops at 0 instead of going negative.
        QCOMPARE(level(1), 0);

        // setBattery changes the level without sending anything to the host.
        QVERIFY(model.setBattery(1, 42).replies.isEmpty());
        QCOMPARE(level(1), 42);
        FesAdapterModel slow = twoBoxes(80, 0.0);
        connectBox(slow, 3, kMac2);
        // Drain 0.0 keeps the level fixed: 80 after an hour connected as device 3.
        slow.advance(3600.0);
        QCOMPARE(slow.box(2)->level(), 80);
    }

    void modelDisconnectsAndShutsDown()
    {
        FesAdapterModel model = twoBoxes();
        connectBox(model, 1, kMac1);
        connectBox(model, 2, kMac2);

        // Value 0 disconnects only device 2; the box stays switched on, so it can connect again.
        FesAdapterModel::Response response = model.handle(command(FesFrame::disconnectPayload(2, 0)));
        QCOMPARE(response.replies.size(), 1);
        QCOMPARE(replyOf(response.replies.first()).command, kReplyDisconnected);
        QCOMPARE(replyOf(response.replies.first()).device, uint8_t(2));
        QVERIFY(!model.box(2)->connected());
        QVERIFY(model.box(2)->present);
        // A second disconnect of a device that is no longer connected is not answered.
        QVERIFY(model.handle(command(FesFrame::disconnectPayload(2, 0))).replies.isEmpty());

        connectBox(model, 2, kMac2);
        response = model.handle(command(FesFrame::disconnectPayload(1, 1)));
        // Value 1 switches off every connected box, with one powered-off reply per box in device
        // order 1, 2.
        QCOMPARE(response.replies.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(replyOf(response.replies.at(i)).command, kReplyPoweredOff);
            QCOMPARE(replyOf(response.replies.at(i)).device, uint8_t(i + 1));
        }
        QVERIFY(!model.box(1)->present && !model.box(2)->present);
        QVERIFY(!model.box(1)->connected() && !model.box(2)->connected());
        // Switched off: a search finds nothing, a connect gets no answer.
        QCOMPARE(model.handle(command(FesFrame::searchPayload())).replies.size(), 1);
        QVERIFY(model.handle(command(FesFrame::connectPayload(kMac1, 1))).replies.isEmpty());
    }

    void modelDropOffOn()
    {
        FesAdapterModel model = twoBoxes();
        connectBox(model, 1, kMac1);

        // drop simulates a lost link: the box reports disconnected but stays switched on.
        FesAdapterModel::Response response = model.drop(1);
        QCOMPARE(response.replies.size(), 1);
        QCOMPARE(replyOf(response.replies.first()).command, kReplyDisconnected);
        QCOMPARE(replyOf(response.replies.first()).device, uint8_t(1));
        QVERIFY(model.box(1)->present);
        QVERIFY(model.drop(1).replies.isEmpty()); // not connected any more
        // Still switched on: the program's reconnect works.
        QCOMPARE(model.handle(command(FesFrame::connectPayload(kMac1, 1))).replies.size(), 1);

        // powerOff reports powered-off only for a connected box and removes it from searches; box
        // 2, not connected, goes silently at 593.
        response = model.powerOff(1);
        QCOMPARE(response.replies.size(), 1);
        QCOMPARE(replyOf(response.replies.first()).command, kReplyPoweredOff);
        QCOMPARE(model.handle(command(FesFrame::searchPayload())).replies.size(), 2); // ack + box 2
        QVERIFY(model.handle(command(FesFrame::connectPayload(kMac1, 1))).replies.isEmpty());
        QVERIFY(model.powerOff(2).replies.isEmpty()); // box 2 was not connected: nothing to report
        QCOMPARE(model.handle(command(FesFrame::searchPayload())).replies.size(), 1);

        // powerOn sends nothing; the box shows up again only when the host searches.
        QVERIFY(model.powerOn(1).replies.isEmpty());
        response = model.handle(command(FesFrame::searchPayload()));
        QCOMPARE(response.replies.size(), 2);
        QCOMPARE(replyOf(response.replies.at(1)).mac, kMac1);
        QCOMPARE(model.handle(command(FesFrame::connectPayload(kMac1, 1))).replies.size(), 1);

        // An unknown box number yields a note and no reply.
        QVERIFY(!model.drop(3).notes.isEmpty()); // no box 3
    }

    void modelKeepsChannelSettings()
    {
        FesAdapterModel model = twoBoxes();
        connectBox(model, 1, kMac1);
        model.handle(command(FesFrame::currentPayload(1, 2, 15)));
        model.handle(command(FesFrame::frequencyPayload(1, 2, 40)));
        model.handle(command(FesFrame::switchOutputPayload(1, 2, 1)));
        // channels is indexed from 0, so channels[1] is channel 2 of the commands above.
        QCOMPARE(model.box(1)->channels[1].current, 15);
        QCOMPARE(model.box(1)->channels[1].frequency, 40);
        QVERIFY(model.box(1)->channels[1].output);
        // Not connected: not relayed.
        const FesAdapterModel::Response response = model.handle(command(FesFrame::currentPayload(2, 1, 9)));
        // A setting for a device with no connected box is only noted and leaves the box's channels
        // unchanged.
        QVERIFY(!response.notes.isEmpty());
        QCOMPARE(model.box(2)->channels[0].current, 0);
        // A drop stops the output.
        model.drop(1);
        // Dropping the link switches off the outputs, so a reconnect does not find the channel
        // still stimulating.
        QVERIFY(!model.box(1)->channels[1].output);
    }

    void consoleAndBoxOptions()
    {
        // Surrounding spaces are ignored by the parser.
        FesConsoleCommand c = FesConsoleCommand::parse(QStringLiteral(" drop 2 "));
        QCOMPARE(int(c.kind), int(FesConsoleCommand::Kind::Drop));
        QCOMPARE(c.box, 2);
        c = FesConsoleCommand::parse(QStringLiteral("battery 1 15"));
        QCOMPARE(int(c.kind), int(FesConsoleCommand::Kind::Battery));
        QCOMPARE(c.level, 15);
        // Levels above 100 and box numbers above 4 are rejected as Invalid, while an empty line
        // has its own Empty kind.
        QCOMPARE(int(FesConsoleCommand::parse(QStringLiteral("battery 1 101")).kind),
                 int(FesConsoleCommand::Kind::Invalid));
        QCOMPARE(int(FesConsoleCommand::parse(QStringLiteral("off 5")).kind), int(FesConsoleCommand::Kind::Invalid));
        QCOMPARE(int(FesConsoleCommand::parse(QStringLiteral("on 4")).kind), int(FesConsoleCommand::Kind::On));
        QCOMPARE(int(FesConsoleCommand::parse(QString()).kind), int(FesConsoleCommand::Kind::Empty));

        FesBoxOption box;
        QString error;
        // The MAC text is normalised to upper case with no colons, and the bytes come from that
        // text.
        QVERIFY(FesBoxOption::parse(QStringLiteral("3=a1:b2:c3:d4:e5:f8"), &box, &error));
        QCOMPARE(box.number, 3);
        QCOMPARE(box.macText, QStringLiteral("A1B2C3D4E5F8"));
        QCOMPARE(box.mac, QByteArray::fromHex("A1B2C3D4E5F8"));
        QVERIFY(!FesBoxOption::parse(QStringLiteral("5=A1B2C3D4E5F6"), &box, &error));
        // Box 5 and a five-byte MAC are both refused with an error.
        QVERIFY(!FesBoxOption::parse(QStringLiteral("1=A1B2C3D4E5"), &box, &error));
        QList<FesBoxOption> boxes;
        // parseAll refuses two options for the same box number, and two boxes with the same MAC
        // even when written in different case.
        QVERIFY(!FesBoxOption::parseAll({QStringLiteral("1=A1B2C3D4E5F6"), QStringLiteral("1=A1B2C3D4E5F7")}, &boxes,
                                        &error));
        QVERIFY(!FesBoxOption::parseAll({QStringLiteral("1=A1B2C3D4E5F6"), QStringLiteral("2=a1b2c3d4e5f6")}, &boxes,
                                        &error));
        QCOMPARE(FesBoxOption::defaults().size(), 2);
    }

    // ---- the simulator as a process ----

    void helpListsOptionsAndCommands()
    {
        QProcess process;
        // Each word listed below must appear in the help text, so an option or console command
        // dropped from it fails with that word.
        process.start(QStringLiteral(FES_SIM), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char *word : {"--box", "--link", "--battery", "--drain", "--report-interval", "drop N", "off N",
                                 "on N", "battery N LEVEL", "status", "quit"})
            QVERIFY2(help.contains(QLatin1String(word)), word);

        process.start(QStringLiteral(FES_SIM), {QStringLiteral("--box"), QStringLiteral("7=A1B2C3D4E5F6")});
        QVERIFY(process.waitForFinished(5000));
        // An out-of-range box number in the options ends the process with exit code 2.
        QCOMPARE(process.exitCode(), 2);
    }

    void ptySearchConnectBatteryDrop()
    {
        startSim({QStringLiteral("--battery"), QStringLiteral("87")});
        if (QTest::currentTestFailed())
            return;

        QVERIFY(m_port->send(FesFrame::searchPayload()));
        // Three frames: the acknowledgement and one found reply for each box.
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(3), 3000);
        QCOMPARE(m_port->frames().first(), QByteArray::fromHex("AA047B0000017C55"));
        const QList<FesFrame::Reply> found = m_port->replies();
        QCOMPARE(found.at(0).command, kReplySearch);
        QCOMPARE(found.at(1).command, kReplyFound);
        QCOMPARE(found.at(1).mac, kMac1);
        QCOMPARE(found.at(2).command, kReplyFound);
        QCOMPARE(found.at(2).mac, kMac2);
        // The line may reach stdout after the replies reach the pty, so it is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx search")), 3000);

        connectOverPty(1, kMac1);
        QVERIFY(m_port->send(FesFrame::batteryPayload(1)));
        // Five frames so far: three from the search, one connect reply and the battery answer.
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(5), 3000);
        const QByteArray battery = m_port->frames().last();
        QCOMPARE(uint8_t(battery.at(2)), kReplyBattery);
        QCOMPARE(uint8_t(battery.at(3)), uint8_t(1));
        QCOMPARE(uint8_t(battery.at(7)), uint8_t(87));
        QCOMPARE(m_port->replies().last().battery, 87);

        // The program closes and reopens its port: the line still works.
        m_port->close();
        QTest::qWait(100);
        QVERIFY(m_port->open(m_linkPath));

        // The list is cleared so the console's drop is the first frame that follows.
        m_port->clear();
        m_sim->type(QStringLiteral("drop 1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(1), 3000);
        QCOMPARE(m_port->replies().first().command, kReplyDisconnected);
        QCOMPARE(m_port->replies().first().device, uint8_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("fault drop 1")), 3000);

        // Dropped, not switched off: the reconnect is answered.
        m_port->clear();
        connectOverPty(1, kMac1);

        // An unknown MAC gets no answer, only a line.
        m_port->clear();
        QVERIFY(m_port->send(FesFrame::connectPayload(QByteArray::fromHex("010203040506"), 2)));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("  no box has MAC 010203040506")), 3000);
        // No frame has arrived by the time the note is printed, so the unknown MAC was not
        // answered.
        QVERIFY(!m_port->hasFrames(1));

        // Shutting everything down: box 1 reports it is off, and a search finds only box 2.
        QVERIFY(m_port->send(FesFrame::disconnectPayload(1, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(1), 3000);
        QCOMPARE(m_port->replies().first().command, kReplyPoweredOff);
        QCOMPARE(m_port->replies().first().device, uint8_t(1));
        m_port->clear();
        QVERIFY(m_port->send(FesFrame::searchPayload()));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(2), 3000);
        // The pause gives a stray third reply time to arrive before checking that only box 2
        // answered the search.
        QTest::qWait(300);
        QVERIFY(!m_port->hasFrames(3));
        QCOMPARE(m_port->replies().at(1).mac, kMac2);
    }

    void ptyFramesArePrinted()
    {
        startSim();
        if (QTest::currentTestFailed())
            return;
        connectOverPty(1, kMac1);
        QVERIFY(m_port->send(FesFrame::currentPayload(1, 2, 15)));
        FesFrame::RealTimeParam realTime;
        realTime.frequency = 100;
        realTime.pulseWidth = 200;
        realTime.riseTime = 2000;
        realTime.openTime = 10000;
        realTime.fallTime = 2000;
        realTime.closeTime = 10000;
        QVERIFY(m_port->send(FesFrame::realTimeParamPayload(1, 1, realTime)));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx dev=1 ch=2 current 15 mA")), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_sim->hasLine(
                QStringLiteral("rx dev=1 ch=1 realtime f=100Hz pw=200us rise=2000 open=10000 fall=2000 close=10000")),
            3000);

        // A wrong checksum is reported and acted on; a wrong end byte drops the frame.
        QByteArray wrongSum = FesFrame::createFrame(FesFrame::batteryPayload(1));
        wrongSum[wrongSum.size() - 2] = char(0x12);
        QByteArray wrongEnd = FesFrame::createFrame(FesFrame::batteryPayload(1));
        wrongEnd[wrongEnd.size() - 1] = char(0x56);
        m_port->clear();
        // Both broken frames go out in one write, so the reader must separate them inside a single
        // chunk.
        QVERIFY(m_port->sendRaw(wrongEnd + wrongSum));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(1), 3000);
        // Only the frame with the wrong checksum is answered; the frame with the wrong end byte is
        // dropped.
        QCOMPARE(m_port->replies().first().command, kReplyBattery);
        // the simulator's stdout may reach the test after its reply on the pty
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx checksum mismatch")), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx bad end byte 0x56")), 3000);
        QTest::qWait(200);
        // After a pause there is still no second frame, which confirms the dropped frame was not
        // answered later.
        QVERIFY(!m_port->hasFrames(2));

        m_sim->type(QStringLiteral("status"));
        // The status report names each box with its MAC and device, showing the connect made
        // earlier in this test.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("  box 1 A1B2C3D4E5F6: connected as device 1")), 3000);
    }

    void keepsRunningAfterEndOfInputAndExitsOnTerm()
    {
        startSim();
        if (QTest::currentTestFailed())
            return;
        // Closing stdin gives the simulator end of input; it must go on serving the pty, checked
        // by the search below.
        m_sim->process().closeWriteChannel();
        QTest::qWait(200);
        QCOMPARE(m_sim->process().state(), QProcess::Running);
        QVERIFY(m_port->send(FesFrame::searchPayload()));
        QTRY_VERIFY_WITH_TIMEOUT(m_port->hasFrames(3), 3000);

        // terminate() sends SIGTERM; the simulator has to exit normally with code 0 and remove its
        // link.
        m_sim->process().terminate();
        QVERIFY(m_sim->process().waitForFinished(3000));
        QCOMPARE(m_sim->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_sim->process().exitCode(), 0);
        QVERIFY(!QFileInfo(m_linkPath).isSymLink());
    }

    // ---- the program's FES page and dialogs against the simulated boxes ----

    void everyWayATreatmentEndsSwitchesTheBoxesOff_data()
    {
        // One row per way a treatment can end; each row runs the whole test body.
        QTest::addColumn<QString>("way");
        QTest::newRow("stop button") << "stop button";
        QTest::newRow("count-down end") << "count-down end";
        QTest::newRow("page closed") << "page closed";
    }

    // A channel switched off in its dialog during a treatment stops at once; the end of the
    // treatment switches off every channel switched on during it and every channel of every
    // connected box, whatever its tile shows.
    void everyWayATreatmentEndsSwitchesTheBoxesOff()
    {
        QFETCH(QString, way);
        std::unique_ptr<FesSetting> page = pageOnBoxes();
        // A null page means connectBoxes already failed the test.
        if (!page)
            return;
        setUpChannel(*page, 1, 30);
        // The OK button starts the treatment; box A channel 1 is then expected on at 30 mA, 10 Hz
        // and 200 us.
        okButton(*page)->click();
        QTRY_VERIFY_WITH_TIMEOUT(channelState(1, 1).startsWith(QStringLiteral("ch1 30 mA 10 Hz 200 us output on")),
                                 5000);

        whenModal([](QWidget *modal) {
            // The callback receives the channel dialog and clicks its switch and confirm buttons
            // by object name.
            modal->findChild<QPushButton *>(QStringLiteral("switch_Btn"))->click();
            modal->findChild<QPushButton *>(QStringLiteral("confirm_Btn"))->click();
        });
        page->slotChannelWidgetClicked(1);
        QTRY_VERIFY_WITH_TIMEOUT(channelState(1, 1).contains(QStringLiteral("output off")), 5000);

        setUpChannel(*page, 2, 20);                                    // switched on during the treatment
        // Switched on through the link directly, so neither the page nor any tile knows about it.
        FesControlDialog::getInstance()->link().switchOutput(2, 1, 1); // left on from elsewhere
        QTRY_VERIFY_WITH_TIMEOUT(channelState(1, 2).contains(QStringLiteral("output on"))
                                     && channelState(2, 1).contains(QStringLiteral("output on")),
                                 5000);

        if (way == QLatin1String("stop button")) {
            okButton(*page)->click();
        } else if (way == QLatin1String("count-down end")) {
            // Calling the timer slot directly runs the count-down to its end without waiting real
            // time.
            while (page->isRunning())
                page->slotTrainTimer();
        } else {
            // Destroying the page stands for closing it during a treatment.
            page.reset();
        }
        QVERIFY(!page || !page->isRunning());
        // Every ending must switch off the channel set during the treatment and the one switched
        // on from outside.
        QTRY_VERIFY_WITH_TIMEOUT(m_boxes->allOutputsOff(), 5000);
    }

    // The box's current is what the dialog shows and the page records: taps and steps reach it at
    // once, a dialog left with Esc puts it back and ends the adjustment, and a channel reset by
    // showing the page goes to 0 mA before anything else.
    void theBoxKeepsWhatThePageRecords()
    {
        std::unique_ptr<FesSetting> pageOwner = pageOnBoxes();
        if (!pageOwner)
            return;
        FesSetting &page = *pageOwner;
        // 25 mA set on channel 3 must reach box B's first channel, with no adjustment left
        // running.
        setUpChannel(page, 3, 25); // box B, channel 1
        QTRY_VERIFY_WITH_TIMEOUT(channelState(2, 1).startsWith(QStringLiteral("ch1 25 mA")), 5000);
        QVERIFY(!channelState(2, 1).contains(QStringLiteral("adjusting")));

        QString during;
        whenModal([&](QWidget *modal) {
            // One page step up and one step down through the minus button; the box is expected to
            // settle at 34 mA while the dialog is open.
            modal->findChild<QSlider *>(QStringLiteral("maxCurrent_Slider"))
                ->triggerAction(QAbstractSlider::SliderPageStepAdd);
            modal->findChild<QPushButton *>(QStringLiteral("maxCurrentMinus_Btn"))->click();
            const bool settled =
                QTest::qWaitFor([&] { return channelState(2, 1).startsWith(QStringLiteral("ch1 34 mA")); }, 5000);
            // Captured inside the dialog because Esc puts the value back; the "not settled: "
            // prefix makes a timeout visible in the failure message.
            during = (settled ? QString() : QStringLiteral("not settled: ")) + channelState(2, 1);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        page.slotChannelWidgetClicked(3);
        QVERIFY2(during.startsWith(QStringLiteral("ch1 34 mA")) && during.contains(QStringLiteral("adjusting")),
                 qPrintable(during));
        // After Esc the box returns to the 25 mA the page records and leaves adjustment.
        QTRY_VERIFY_WITH_TIMEOUT(channelState(2, 1).startsWith(QStringLiteral("ch1 25 mA")), 5000);
        QVERIFY(!channelState(2, 1).contains(QStringLiteral("adjusting")));

        // Hiding and showing the page resets the channel, and the rejected dialog must leave the
        // box at 0 mA.
        page.hide();
        page.show();
        whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        page.slotChannelWidgetClicked(3);
        QTRY_VERIFY_WITH_TIMEOUT(channelState(2, 1).startsWith(QStringLiteral("ch1 0 mA")), 5000);
    }

    // The adapter link closing during a treatment stops it and says so without blocking; when the
    // link is back every channel is switched off before anything else.
    void losingTheLinkStopsTheTreatment()
    {
        std::unique_ptr<FesSetting> pageOwner = pageOnBoxes();
        if (!pageOwner)
            return;
        FesSetting &page = *pageOwner;
        setUpChannel(page, 1, 30);
        okButton(page)->click();
        QTRY_VERIFY_WITH_TIMEOUT(channelState(1, 1).contains(QStringLiteral("output on")), 5000);

        FesControlDialog *manager = FesControlDialog::getInstance();
        // The refresh button closes the adapter link while the treatment runs.
        manager->findChild<QPushButton *>(QStringLiteral("flushSerial_Btn"))->click(); // refresh: the link closes
        // Checked straight after the click: the page stops at once instead of waiting on the lost
        // link.
        QVERIFY(!page.isRunning());
        QCOMPARE(okButton(page)->text(), QStringLiteral("开始"));
        auto *box = page.findChild<QMessageBox *>(QStringLiteral("linkLost_MessageBox"));
        // The warning is looked up by object name and must already be visible, so it was shown
        // without a blocking exec.
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("警告"));
        // The stop could not be sent over the closed link, so the simulator still shows the output
        // on.
        QVERIFY(channelState(1, 1).contains(QStringLiteral("output on"))); // the stop could not reach it
        box->close();
        okButton(page)->click(); // nothing starts while a box may still stimulate, and it says so
        QVERIFY(!page.isRunning());
        auto *refusal = page.findChild<QMessageBox *>(QStringLiteral("refusal_MessageBox"));
        QVERIFY(refusal && refusal->isVisible());
        refusal->close();

        // Lines before this point are skipped, so only traffic after the reconnect is checked.
        const int before = m_boxes->sim().lines().size();
        QVERIFY(manager->link().openSerialPort(m_boxes->link()));
        manager->link().searchDevice();
        QTRY_VERIFY_WITH_TIMEOUT(m_boxes->allOutputsOff(), 5000);
        QStringList received;
        for (const QString &line : m_boxes->sim().lines().mid(before)) {
            if (line.startsWith(QStringLiteral("rx ")))
                received << line;
        }
        QStringList offFirst;
        // Eight expected lines: both channels of each of the four devices, in device then channel
        // order.
        for (int device = 1; device <= 4; ++device) {
            for (int channel = 1; channel <= 2; ++channel)
                offFirst << QStringLiteral("rx dev=%1 ch=%2 output off").arg(device).arg(channel);
        }
        // The first eight received commands after the reconnect must be these switch-offs, before
        // anything else reaches the boxes.
        QCOMPARE(received.mid(0, 8), offFirst);
        box->close();
    }

    void quittingSwitchesTheBoxesOff_data()
    {
        // drive is the driver's comma-separated step list, signalNumber 0 means the drive alone
        // ends the program, and mainShown says whether the main window may appear.
        QTest::addColumn<QString>("drive");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("mainShown");
        // Each row catches a way out that leaves a box stimulating, or switches it off twice.
        QTest::newRow("SIGTERM at the login") << "" << int(SIGTERM) << false;
        QTest::newRow("SIGINT at the login") << "" << int(SIGINT) << false;
        QTest::newRow("SIGTERM in the main window") << "login" << int(SIGTERM) << true;
        QTest::newRow("shut-down button") << "login,shutdown" << 0 << true;
        QTest::newRow("main window closed") << "login,close" << 0 << true;
        // Also catches an escaped login that lets the user in.
        QTest::newRow("escape, then SIGTERM at the login") << "escape" << int(SIGTERM) << false;
        QTest::newRow("ten taps on the login's logo") << "taps" << 0 << false;
    }

    // The program as a real process, a driver playing the user: however it is asked to quit, the
    // all-off frame reaches the adapter once before the process ends. The main window is built
    // before the login shows and is shown only after a login.
    void quittingSwitchesTheBoxesOff()
    {
        QFETCH(QString, drive);
        QFETCH(int, signalNumber);
        QFETCH(bool, mainShown);
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rotaflex-quit-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString link = folder.filePath(QStringLiteral("adapter.pty"));
        // The simulator runs in the same folder as the program, which finds the adapter through
        // the link named in the config.
        std::unique_ptr<SimProcess> sim = startAdapter(link, folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(sim->hasLine(QStringLiteral("ready:")), 5000);

        // Creates the parent folders first, and succeeds only if every byte was written.
        const auto write = [&folder](const QString &relative, const QByteArray &bytes) {
            QDir(folder.path()).mkpath(QFileInfo(relative).path());
            QFile file(folder.filePath(relative));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // Returns an empty array when the shipped file cannot be read, so the write check still
        // passes with an empty file.
        const auto shipped = [](const QString &relative) {
            QFile file(QStringLiteral(ROTAFLEX_SOURCE_DIR "/") + relative);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(write(QStringLiteral("DependFile/ConfigFile/config.xml"), configWithAdapter(link, folder.path())));
        for (const char *file : {"DependFile/ConfigFile/gameListConfig.xml", "DependFile/QSS/app.txt"})
            QVERIFY(write(QLatin1String(file), shipped(QLatin1String(file))));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("DependFile/DBFile")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("tmp")));

        // A copy of its own: the program keeps its language file beside itself.
        const ProgramCopy copy(QStringLiteral(ROTAFLEX_DRIVEN));
        QVERIFY(copy.isValid());
        QProcess program;
        // The environment holds only QT_QPA_PLATFORM, so the program runs without a display.
        QProcessEnvironment offscreen;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        startDriven(program, copy.path(), folder.path(), drive, offscreen);
        QVERIFY(program.waitForStarted(10000));
        QByteArray output;
        // The signal is sent only after the driver reports its steps done, so it arrives at the
        // stage the row names.
        if (signalNumber) {
            const bool up = QTest::qWaitFor(
                [&] {
                    output += program.readAll();
                    return output.contains("driver: steps done");
                },
                15000);
            QVERIFY2(up, output.constData());
            ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        }
        // However it is asked to quit, the program must exit normally with code 0 within 15
        // seconds.
        QVERIFY2(program.waitForFinished(15000), output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        output += program.readAll();
        QVERIFY2(output.contains("FES boxes are switched off at quit through"), output.constData());
        QVERIFY2(output.contains("driver: login shown; main window built, hidden"), output.constData());
        QCOMPARE(output.contains("driver: main window shown"), mainShown);
        // The program's log line for the all-off command must appear exactly once, so a second
        // switch-off fails the row.
        QCOMPARE(output.count("关闭所有设备"), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(sim->hasLine(QStringLiteral("rx dev=1 shut down all boxes")),
                                  qPrintable(sim->output()), 3000);
        // The pause lets a duplicate shut-down reach the simulator before the count is taken.
        QTest::qWait(100);
        QCOMPARE(sim->countLines(QStringLiteral("rx dev=1 shut down all boxes")), 1);
    }

    // The program killed (a crash, SIGKILL) while a box stimulates: its guardian switches every
    // output off, well within a second, and nothing is left on.
    void killedDuringStimulationLeavesNothingOn()
    {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rotaflex-kill-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString link = folder.filePath(QStringLiteral("adapter.pty"));
        std::unique_ptr<SimProcess> sim = startAdapter(link, folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(sim->hasLine(QStringLiteral("ready:")), 5000);
        QDir(folder.path()).mkpath(QStringLiteral("DependFile/ConfigFile"));
        QDir(folder.path()).mkpath(QStringLiteral("DependFile/DBFile"));
        QDir(folder.path()).mkpath(QStringLiteral("DependFile/QSS"));
        QDir(folder.path()).mkpath(QStringLiteral("tmp"));
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("DependFile/ConfigFile/config.xml"), configWithAdapter(link, folder.path())},
            {QStringLiteral("DependFile/QSS/app.txt"), QByteArray()},
            {QStringLiteral("DependFile/ConfigFile/gameListConfig.xml"), QByteArray()}};
        for (const auto &file : files) {
            QFile shipped(QStringLiteral(ROTAFLEX_SOURCE_DIR "/") + file.first);
            QFile target(folder.filePath(file.first));
            QVERIFY(target.open(QIODevice::WriteOnly));
            // For the entries with empty contents the shipped file is copied when readable; the
            // config entry is not empty, so its generated text is written and the shipped file is
            // never opened.
            target.write(file.second.isEmpty() && shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : file.second);
        }
        // Seeding registers the simulator's boxes in the database, so the program finds box 1 as
        // device 1.
        const QString seeded = runSeed(folder.path());
        QVERIFY2(seeded.contains(QStringLiteral("as device 1")), qPrintable(seeded));

        const ProgramCopy copy(QStringLiteral(ROTAFLEX_DRIVEN));
        QVERIFY(copy.isValid());
        QProcess program;
        QProcessEnvironment offscreen;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        startDriven(program, copy.path(), folder.path(), QStringLiteral("login,stimulate"), offscreen);
        QVERIFY(program.waitForStarted(10000));
        QByteArray output;
        const bool running = QTest::qWaitFor(
            [&] {
                output += program.readAll();
                // Stopping also when the process has exited keeps a crash from costing the full 20
                // seconds of waiting.
                return output.contains("driver: stimulation running") || program.state() == QProcess::NotRunning;
            },
            20000);
        QVERIFY2(running && output.contains("driver: stimulation running"), output.constData());
        QTRY_VERIFY2_WITH_TIMEOUT(sim->hasLine(QStringLiteral("rx dev=1 ch=1 output on")), qPrintable(sim->output()),
                                  3000);

        const int before = sim->lines().size();
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(5000));
        // One second bounds the wait, matching the promise that outputs go off well within a
        // second.
        QTRY_VERIFY2_WITH_TIMEOUT(sim->lines().mid(before).contains(QStringLiteral("rx dev=1 ch=1 output off")),
                                  qPrintable(sim->output()), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(sim->lines().mid(before).contains(QStringLiteral("rx dev=1 shut down all boxes")),
                                 1000);
        sim->type(QStringLiteral("status"));
        QTRY_VERIFY_WITH_TIMEOUT(sim->countLines(QStringLiteral("status:")) > 0, 3000);
        QTest::qWait(100);
        // section(-1) keeps only the text after the last "status:", so earlier reports with an
        // output on do not count.
        QVERIFY2(!sim->output().section(QStringLiteral("status:"), -1).contains(QStringLiteral("output on")),
                 qPrintable(sim->output()));
    }

    // ---- the seeding tool ----

    void seedNewDatabaseGetsTablesAndBoxes()
    {
        TestWorkDir dir;
        QVERIFY(dir.isValid());
        // A fresh work folder gets a new database holding both default boxes as devices 1 and 2.
        const QString out = runSeed(dir.path());
        QVERIFY2(out.contains(QStringLiteral("registered MAC A1B2C3D4E5F6 as device 1")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("registered MAC A1B2C3D4E5F7 as device 2")), qPrintable(out));

        {
            // The scope closes this reader's connection before the seeder runs again below.
            DbReader db(dir.filePath(kDbFile));
            QVERIFY(db.isOpen());
            // SQLite's own counter table of the sync outbox may or may not be listed by the driver.
            QStringList tables = db.tables();
            tables.removeOne(QStringLiteral("sqlite_sequence"));
            QCOMPARE(tables, (QStringList{QStringLiteral("BLEDeviceMsg"), QStringLiteral("NumberBlockTable"),
                                          QStringLiteral("NumberMarkTable"), QStringLiteral("PatientTable"),
                                          QStringLiteral("SyncConflict"), QStringLiteral("SyncControl"),
                                          QStringLiteral("SyncMeta"), QStringLiteral("SyncOutbox"),
                                          QStringLiteral("TrainParamTable"), QStringLiteral("TrainRecordTable"),
                                          QStringLiteral("TrainReportTable")}));
            QCOMPARE(db.rows(QStringLiteral("select deviceNo, deviceMac from BLEDeviceMsg order by deviceNo")),
                     (QStringList{QStringLiteral("1|A1B2C3D4E5F6"), QStringLiteral("2|A1B2C3D4E5F7")}));
        }

        // A second run finds both and adds nothing.
        const QString again = runSeed(dir.path());
        // A second run finds both MACs and must not report creating a new database.
        QVERIFY2(again.contains(QStringLiteral("MAC A1B2C3D4E5F6 is registered already as device 1")),
                 qPrintable(again));
        QVERIFY2(!again.contains(QStringLiteral("new database")), qPrintable(again));
        DbReader db(dir.filePath(kDbFile));
        QCOMPARE(db.rows(QStringLiteral("select count(*) from BLEDeviceMsg")), QStringList{QStringLiteral("2")});
        QStringList tables = db.tables();
        tables.removeOne(QStringLiteral("sqlite_sequence"));
        // Eleven tables once sqlite_sequence is removed, the same set as after the first run.
        QCOMPARE(tables.size(), 11);
    }

    void seedLeavesExistingRowsAlone()
    {
        TestWorkDir dir;
        QVERIFY(dir.isValid());
        {
            // The database is built by hand first, with a lower-case MAC already registered as
            // device 4.
            DbReader db(dir.filePath(kDbFile));
            QVERIFY(db.isOpen());
            QVERIFY(db.exec(QStringLiteral("create table PatientTable (ID INTEGER PRIMARY KEY, name TEXT)")));
            QVERIFY(db.exec(QStringLiteral("insert into PatientTable values (7, 'Wang')")));
            QVERIFY(db.exec(QStringLiteral("create table BLEDeviceMsg (deviceNo INTEGER, deviceMac TEXT)")));
            QVERIFY(db.exec(QStringLiteral("insert into BLEDeviceMsg values (4, 'a1b2c3d4e5f6')")));
            QVERIFY(db.exec(QStringLiteral("insert into BLEDeviceMsg values (3, '112233445566')")));
        }
        const QString out = runSeed(dir.path(), {QStringLiteral("--box"), QStringLiteral("1=A1B2C3D4E5F6"),
                                                 QStringLiteral("--box"), QStringLiteral("2=A1B2C3D4E5F9")});
        // The lower-case MAC is matched to A1B2C3D4E5F6 regardless of case, so it keeps device 4
        // and no row is added for it.
        QVERIFY2(out.contains(QStringLiteral("MAC A1B2C3D4E5F6 is registered already as device 4")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("registered MAC A1B2C3D4E5F9 as device 2")), qPrintable(out));

        DbReader db(dir.filePath(kDbFile));
        // An existing file gets no new tables, and its rows stay as they were.
        QCOMPARE(db.tables(), (QStringList{QStringLiteral("BLEDeviceMsg"), QStringLiteral("PatientTable")}));
        QCOMPARE(db.rows(QStringLiteral("select ID, name from PatientTable")), QStringList{QStringLiteral("7|Wang")});
        // Ordered by rowid, the new box comes last, after the rows that were already there.
        QCOMPARE(db.rows(QStringLiteral("select deviceNo, deviceMac from BLEDeviceMsg order by rowid")),
                 (QStringList{QStringLiteral("4|a1b2c3d4e5f6"), QStringLiteral("3|112233445566"),
                              QStringLiteral("2|A1B2C3D4E5F9")}));
    }

    void seedAddsAMissingBoxTableOnly()
    {
        TestWorkDir dir;
        QVERIFY(dir.isValid());
        {
            DbReader db(dir.filePath(kDbFile));
            // A database without the box table gets that table and nothing else.
            QVERIFY(db.exec(QStringLiteral("create table PatientTable (ID INTEGER PRIMARY KEY, name TEXT)")));
        }
        const QString out = runSeed(dir.path());
        QVERIFY2(out.contains(QStringLiteral("created the table BLEDeviceMsg")), qPrintable(out));
        DbReader db(dir.filePath(kDbFile));
        QCOMPARE(db.tables(), (QStringList{QStringLiteral("BLEDeviceMsg"), QStringLiteral("PatientTable")}));
        QCOMPARE(db.rows(QStringLiteral("select count(*) from BLEDeviceMsg")), QStringList{QStringLiteral("2")});
    }

    void seedRefusesAFolderWithoutDatabaseFolder()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rotaflex-seed-XXXXXX"));
        QVERIFY(dir.isValid());
        // Expected exit code 1; the message must mention build/run.
        const QString out = runSeed(dir.path(), {}, 1);
        QVERIFY2(out.contains(QStringLiteral("build/run")), qPrintable(out));
        // A refused folder is left untouched, without even the DependFile folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("DependFile"))));
    }
};

// QTEST_MAIN creates the application object the page, dialogs and message boxes need, then runs
// every private slot in order.
QTEST_MAIN(TestFesSim)
#include "tst_fessim.moc"
