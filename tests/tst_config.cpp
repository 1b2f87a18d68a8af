/*
 * Tests how ConfigManager reads config.xml, either from a file written into a fresh TestWorkDir or
 * from bytes passed to readConfigData, and checks every value through its getters. Each test
 * builds its own ConfigManager, and only the last test touches the shared instance. The rows cover
 * the format's rules: names are case-sensitive, elements count at any depth, a later element wins
 * and absent attributes keep their values. They also cover number parsing and the port range, the
 * size, depth and entity limits reported as GuardedXmlReader problem codes, and broken or missing
 * files, whose log lines are expected through QTest::ignoreMessage. SyncSettings::fromConfig is
 * checked on the settings taken from the dataBase element.
 */
#include "app/configmanager.h"
#include "app/guardedxmlreader.h"
#include "common/testworkdir.h"
#include "sync/syncsettings.h"

#include <QHash>
#include <QtTest>

// Reading the installation's config.xml: every rule of the format, and bad files.
class TestConfig : public QObject
{
    Q_OBJECT

private:
    // Writes config.xml into a fresh working folder and reads it into a fresh holder.
    static bool readConfig(TestWorkDir &dir, ConfigManager &config, const QByteArray &xml)
    {
        // The result of the write is not checked, so a failed write shows up only as a failed or
        // empty read.
        dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), xml);
        // readConfigFile takes no path, so it has to find the file that was just written under the
        // work folder.
        return config.readConfigFile();
    }

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    // The shipped file must give the simulated trainer's UDP link and the FES port.
    void shippedFileDescribesLoopbackUdpLink()
    {
        TestWorkDir dir;
        // Copies the repository's config.xml, the file that ships, into the work folder.
        QVERIFY(dir.copyFromRepo(QStringLiteral("ConfigFile/config.xml")));
        ConfigManager config;
        QVERIFY(config.readConfigFile());
        QCOMPARE(config.getCommunicateType(), 1);
        quint16 port = 0;
        QString ip;
        QVERIFY(config.getUdpServerAddress(port, ip));
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
        QVERIFY(config.getUdpClientAddress(port, ip));
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
        ST_SerialPortConfig serial;
        QVERIFY(config.getSerialPortAConfig(serial));
        QCOMPARE(serial.baud, 115200);
    }

    // Every element and attribute lands in its own field.
    void everyElementFillsItsFields()
    {
        TestWorkDir dir;
        ConfigManager config;
        QVERIFY(readConfig(dir, config, R"(<?xml version="1.0"?>
<config version="9">
  <tcpAddress IP="10.0.0.1" port="5000"/>
  <udpServerAddress IP="127.0.0.1" port="6000"/>
  <udpClientAddress IP="127.0.0.2" port="6001"/>
  <udpGameServerAddress IP="127.0.0.3" port="12000"/>
  <udpGameClientAddress IP="127.0.0.4" port="2100"/>
  <serialPort portName="COM3" baud="115200" dataBits="8" parity="2" stopBit="1" flowControl="0"/>
  <serialPortA portName="COM4" baud="9600" dataBits="7" parity="0" stopBit="2" flowControl="1"/>
  <serialPortB portName="COM5" baud="4800" dataBits="6" parity="1" stopBit="3" flowControl="2"/>
  <dataBase IP="db.local" port="3306" userName="u" password="p w"/>
  <communicateType type="2"/>
  <videoTips videoPath="D:/video/" videoNum="4"/>
</config>)"));
        // The same port and ip pair is reused for every getter, and each read overwrites it.
        quint16 port = 0;
        QString ip;
        QVERIFY(config.getTcpAddress(port, ip));
        QCOMPARE(port, quint16(5000));
        QCOMPARE(ip, QStringLiteral("10.0.0.1"));
        QVERIFY(config.getUdpServerAddress(port, ip));
        QCOMPARE(port, quint16(6000));
        QVERIFY(config.getUdpClientAddress(port, ip));
        QCOMPARE(port, quint16(6001));
        QCOMPARE(ip, QStringLiteral("127.0.0.2"));
        QVERIFY(config.getUdpGameServerAddress(port, ip));
        QCOMPARE(port, quint16(12000));
        QVERIFY(config.getUdpGameClientAddress(port, ip));
        QCOMPARE(ip, QStringLiteral("127.0.0.4"));

        ST_SerialPortConfig serial;
        QVERIFY(config.getSerialPortConfig(serial));
        QCOMPARE(serial.portName, QStringLiteral("COM3"));
        QCOMPARE(serial.parity, quint8(2));
        QVERIFY(config.getSerialPortAConfig(serial));
        QCOMPARE(serial.portName, QStringLiteral("COM4"));
        QCOMPARE(serial.baud, 9600);
        QCOMPARE(serial.dataBits, quint8(7));
        QCOMPARE(serial.stopBit, quint8(2));
        QCOMPARE(serial.flowControl, quint8(1));
        QVERIFY(config.getSerialPortBConfig(serial));
        QCOMPARE(serial.portName, QStringLiteral("COM5"));

        ST_DataBaseConfig db;
        QVERIFY(config.getDataBaseConfig(db));
        QCOMPARE(db.port, quint16(3306));
        // The space inside the password attribute survives the read.
        QCOMPARE(db.password, QStringLiteral("p w"));
        QCOMPARE(config.getCommunicateType(), 2);
        QCOMPARE(config.getVideoPath(), QStringLiteral("D:/video/"));
    }

    void clinicName_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("clinic");
        QTest::newRow("no element") << QByteArray("<config/>") << "";
        QTest::newRow("named") << QByteArray("<config><clinic name=\"康复中心 A\"/></config>") << "康复中心 A";
        // Catches a blank name printed as a heading of its own on every report.
        QTest::newRow("blank") << QByteArray("<config><clinic name=\"  \"/></config>") << "";
        // The nested clinic is read as well, but the later Y overwrites X.
        QTest::newRow("nested, later wins")
            << QByteArray("<config><a><clinic name=\"X\"/></a><clinic name=\"Y\"/></config>") << "Y";
        // Names are case-sensitive, so Clinic is not taken for clinic.
        QTest::newRow("other case ignored") << QByteArray("<config><Clinic name=\"X\"/></config>") << "";
    }

    // The optional clinic named on exported reports.
    void clinicName()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, clinic);
        ConfigManager config;
        // readConfigData parses the bytes directly, without any file or work folder.
        QVERIFY(config.readConfigData(xml));
        QCOMPARE(config.getClinicName(), clinic);
    }

    // Faults caught: a server that is asked for although the address is empty; the optional
    // attributes ignored or their defaults wrong; an unknown TLS mode passed on to the driver.
    void clinicServerSettings_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("trainer");
        QTest::addColumn<quint16>("port");
        QTest::addColumn<QString>("sslMode");
        QTest::newRow("empty address: off") << R"(<dataBase IP="" port="5432"/>)" << false << "rotaflex"
                                            << "" << quint16(5432) << "prefer";
        QTest::newRow("defaults") << R"(<dataBase IP="10.1.1.5" port="0"/>)" << true << "rotaflex"
                                  << "" << quint16(5432) << "prefer";
        // Catches the blank that earlier files shipped taken for a server on this PC.
        QTest::newRow("old shipped blank: off") << R"(<dataBase IP="127.0.0.1" port="0"/>)" << false << "rotaflex"
                                                << "" << quint16(5432) << "prefer";
        QTest::newRow("all given")
            << R"(<dataBase IP="10.1.1.5" port="6543" name="clinic" trainer="Bay 2" sslmode="require"/>)" << true
            << "clinic"
            << "Bay 2" << quint16(6543) << "require";
    }

    void clinicServerSettings()
    {
        QFETCH(QString, element);
        QFETCH(bool, enabled);
        QFETCH(QString, database);
        QFETCH(QString, trainer);
        QFETCH(quint16, port);
        QFETCH(QString, sslMode);
        ConfigManager config;
        // Each row's element is wrapped in a config root.
        QVERIFY(config.readConfigData(QStringLiteral("<config>%1</config>").arg(element).toUtf8()));
        ST_DataBaseConfig db;
        QCOMPARE(config.getDataBaseConfig(db), !element.contains(QLatin1String("IP=\"\"")));
        const SyncSettings settings = SyncSettings::fromConfig(db);
        QCOMPARE(settings.enabled(), enabled);
        QCOMPARE(settings.database, database);
        QCOMPARE(settings.port, port);
        QCOMPARE(settings.sslMode, sslMode);
        // Without a name the trainer is known by its host name.
        QVERIFY(!settings.trainer.isEmpty());
        // The trainer name is compared only where the row gives one.
        if (!trainer.isEmpty())
            QCOMPARE(settings.trainer, trainer);
    }

    void numbersKeepTheirLowBits_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<int>("expectedDataBits");
        QTest::addColumn<int>("expectedBaud");
        QTest::newRow("plain") << "8080"
                               << "8"
                               << "115200" << 8080 << 8 << 115200;
        // A port past 16 bits or below 1 is refused (badPortsAreRefusedNamingTheElement), not wrapped.
        QTest::newRow("port past 16 bits") << "70000"
                                           << "8"
                                           << "9600" << 0 << 8 << 9600;
        // 264 is 256 + 8, so a byte keeps its low 8 bits and reads as 8.
        QTest::newRow("byte past 8 bits") << "1"
                                          << "264"
                                          << "9600" << 1 << 8 << 9600;
        // -1 held in a byte reads as 255, the port is refused, and the baud keeps its minus sign.
        QTest::newRow("negative") << "-1"
                                  << "-1"
                                  << "-9600" << 0 << 255 << -9600;
        // Text that is not wholly a decimal number reads as 0.
        QTest::newRow("not numbers") << "abc"
                                     << "8x"
                                     << "abc" << 0 << 0 << 0;
        QTest::newRow("hex is not decimal") << "0x10"
                                            << "0x8"
                                            << "0x2580" << 0 << 0 << 0;
        // 4294967297 is 2^32 + 1, yet the port is refused instead of wrapping to 1. 99999999999
        // does not fit an int and reads as 0.
        QTest::newRow("past 32 bits") << "4294967297"
                                      << "1"
                                      << "99999999999" << 0 << 1 << 0;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << 0 << 0 << 0;
    }

    void numbersKeepTheirLowBits()
    {
        QFETCH(QString, port);
        QFETCH(QString, dataBits);
        QFETCH(QString, baud);
        TestWorkDir dir;
        ConfigManager config;
        // The placeholders are numbered, so baud=%3 and dataBits=%2 receive baud and dataBits
        // whatever their order in the text.
        const QString xml = QStringLiteral("<config><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
                                           "<serialPort portName=\"/dev/ttyS0\" baud=\"%3\" dataBits=\"%2\"/></config>")
                                .arg(port, dataBits, baud);
        QVERIFY(readConfig(dir, config, xml.toUtf8()));
        quint16 readPort = 0;
        QString ip;
        QFETCH(int, expectedPort);
        // The getter succeeds only when a port was kept. A refused port reads as 0.
        QCOMPARE(config.getUdpServerAddress(readPort, ip), expectedPort != 0);
        QCOMPARE(int(readPort), expectedPort);
        ST_SerialPortConfig serial;
        QFETCH(int, expectedBaud);
        // The serial getter succeeds exactly when the baud is not zero, so the negative baud still
        // counts as given.
        QCOMPARE(config.getSerialPortConfig(serial), expectedBaud != 0);
        QFETCH(int, expectedDataBits);
        QCOMPARE(int(serial.dataBits), expectedDataBits);
        QCOMPARE(serial.baud, expectedBaud);
    }

    void badPortsAreRefusedNamingTheElement_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("kept"); // 0: refused
        // Catches a port that wraps to another one: the link would bind or reach port 4464.
        QTest::newRow("70000 does not wrap") << "udpServerAddress"
                                             << "70000" << 0;
        // Catches a link left unbound without a word.
        QTest::newRow("not a number") << "udpClientAddress"
                                      << "abc" << 0;
        QTest::newRow("zero") << "tcpAddress"
                              << "0" << 0;
        QTest::newRow("negative") << "udpGameServerAddress"
                                  << "-1" << 0;
        QTest::newRow("one past the last") << "udpGameClientAddress"
                                           << "65536" << 0;
        // 65535 and 1 are the two ends of the accepted range, and both are kept unchanged.
        QTest::newRow("the last port") << "udpServerAddress"
                                       << "65535" << 65535;
        QTest::newRow("the first port") << "udpClientAddress"
                                        << "1" << 1;
    }

    // A port outside 1..65535 leaves the address without one, and the log names the element.
    void badPortsAreRefusedNamingTheElement()
    {
        QFETCH(QString, element);
        QFETCH(QString, port);
        QFETCH(int, kept);
        TestWorkDir dir;
        ConfigManager config;
        // An earlier good port does not survive a refused one.
        const QString xml =
            QStringLiteral("<config><%1 IP=\"127.0.0.1\" port=\"9\"/><%1 port=\"%2\"/></config>").arg(element, port);
        // Only refused rows log a warning. ignoreMessage also fails the test if that warning is
        // never printed.
        if (!kept)
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(QStringLiteral("config.xml: <%1> port \"%2\" refused: not a port number from 1 to 65535")
                               .arg(element, port)));
        QVERIFY(readConfig(dir, config, xml.toUtf8()));
        // Starts at 1 so that, for a refused port, the getter has to write 0 itself.
        quint16 read = 1;
        QString ip;
        using Getter = bool (ConfigManager::*)(uint16_t &, QString &) const;
        // Maps each element name to its getter, so one test covers all five addresses. The
        // getter's return value is not checked here.
        const QHash<QString, Getter> getters{
            {QStringLiteral("udpServerAddress"), &ConfigManager::getUdpServerAddress},
            {QStringLiteral("udpClientAddress"), &ConfigManager::getUdpClientAddress},
            {QStringLiteral("tcpAddress"), &ConfigManager::getTcpAddress},
            {QStringLiteral("udpGameServerAddress"), &ConfigManager::getUdpGameServerAddress},
            {QStringLiteral("udpGameClientAddress"), &ConfigManager::getUdpGameClientAddress}};
        (config.*getters.value(element))(read, ip);
        QCOMPARE(int(read), kept);
        // The IP from the first element remains, because the second element has no IP attribute.
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
    }

    void filesBeyondTheLimitsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("type"); // the communication type afterwards
        // Wraps the inside in the given number of <a> elements with no config root, so these files
        // are read under another root.
        const auto nested = [](int levels, const QByteArray &inside) {
            QByteArray xml;
            for (int i = 0; i < levels; ++i)
                xml += "<a>";
            xml += inside;
            for (int i = 0; i < levels; ++i)
                xml += "</a>";
            return xml;
        };
        using P = GuardedXmlReader::Problem;
        const QByteArray type = "<communicateType type=\"1\"/>";
        // Catches the stack overflow of a recursive parser on a deeply nested file (420 KB).
        QTest::newRow("30,000 levels") << nested(30000, type) << int(P::TooDeep) << -1;
        // kMaxDepth levels of <a>, plus <b> and communicateType, make kMaxDepth + 2 elements. The
        // next row's kMaxDepth - 1 levels plus communicateType make exactly kMaxDepth, the deepest
        // that is accepted.
        QTest::newRow("one level too many")
            << nested(GuardedXmlReader::kMaxDepth, "<b>" + type + "</b>") << int(P::TooDeep) << -1;
        QTest::newRow("deepest allowed") << nested(GuardedXmlReader::kMaxDepth - 1, type) << int(P::None) << 1;
        // Catches a huge file read into memory whole.
        const auto padded = [&type](qint64 size) {
            const QByteArray open = "<config>" + type;
            // Nine is the length of </config>, so the spaces fill whatever open and the closing
            // tag leave, and the result is exactly size bytes long.
            return open + QByteArray(int(size - open.size() - 9), ' ') + "</config>";
        };
        QTest::newRow("a byte too large") << padded(GuardedXmlReader::kMaxBytes + 1) << int(P::TooLarge) << -1;
        QTest::newRow("largest allowed") << padded(GuardedXmlReader::kMaxBytes) << int(P::None) << 1;
        // A file of white space alone counts as Empty, not Malformed.
        QTest::newRow("white space only") << QByteArray(" \n\t ") << int(P::Empty) << -1;
        // Catches an entity that expands a few bytes into gigabytes.
        QByteArray laughs = "<!DOCTYPE config [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
        // Entities b to j each hold six references to the entity before, so j expands to a's text
        // 6^9 times, about ten million.
        for (char c = 'b'; c <= 'j'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&")
                      + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1)
                      + ";\">";
        laughs += "]><config><videoTips videoPath=\"&j;\"/></config>";
        QTest::newRow("entity expansion") << laughs << int(P::Malformed) << -1;
    }

    // What nests too deep or is too large is refused with its reason; the program does not crash.
    void filesBeyondTheLimitsAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, problem);
        QFETCH(int, type);
        TestWorkDir dir;
        ConfigManager config;
        // Swallows all log output during the read, such as the root warning these nested files
        // raise. The lambda captures nothing, so it converts to a QtMessageHandler.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const bool read = readConfig(dir, config, content);
        // Restored before any check, so that later tests' ignoreMessage calls still see their
        // messages.
        qInstallMessageHandler(previous);
        // A read succeeds exactly when no problem has been recorded.
        QCOMPARE(read, problem == int(GuardedXmlReader::Problem::None));
        QCOMPARE(int(config.lastProblem().problem), problem);
        // Rows refused for size, depth or entities expect -1, so none of their values may be kept.
        QCOMPARE(config.getCommunicateType(), type);
        if (!read)
            QVERIFY(!GuardedXmlReader::describe(config.lastProblem()).isEmpty());
    }

    // Validity of the address and port accessors.
    void accessorsReportIncompleteSettings()
    {
        TestWorkDir dir;
        ConfigManager config;
        QVERIFY(readConfig(dir, config,
                           "<config><udpServerAddress IP=\"127.0.0.1\" port=\"0\"/>"
                           "<udpClientAddress port=\"9000\"/>"
                           "<serialPort portName=\"\" baud=\"9600\"/>"
                           "<serialPortA portName=\"COM1\"/></config>"));
        // Starts at 1 so that the failed getUdpServerAddress call is seen to write 0.
        quint16 port = 1;
        QString ip;
        QVERIFY(!config.getUdpServerAddress(port, ip)); // port 0 with an IP
        // A failed getter still fills in what it has: the IP here, and the port of the client
        // address below.
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
        QVERIFY(!config.getUdpClientAddress(port, ip)); // port without an IP
        QCOMPARE(port, quint16(9000));
        QVERIFY(!config.getTcpAddress(port, ip));
        QVERIFY(config.getUdpGameServerAddress(port, ip)); // always true, even empty
        QVERIFY(ip.isEmpty());
        ST_SerialPortConfig serial;
        QVERIFY(!config.getSerialPortConfig(serial));  // empty name
        // serialPortA has no baud attribute, which counts as 0.
        QVERIFY(!config.getSerialPortAConfig(serial)); // baud 0
        ST_DataBaseConfig db;
        // There is no dataBase element, so there is neither an IP nor a database.
        QVERIFY(!config.getDataBaseConfig(db));
        QCOMPARE(config.getCommunicateType(), -1); // no communicateType element
    }

    // Names are case-sensitive, any depth, and the later element wins; absent attributes keep values.
    void namesDepthAndOrder()
    {
        TestWorkDir dir;
        ConfigManager config;
        QVERIFY(readConfig(dir, config, R"(<?xml version="1.0"?>
<!-- installation -->
<?app something?>
<config>
  <SerialPort portName="WRONG" baud="1"/>
  <group><deeper>
    <serialPort portName="COM1" baud="9600" dataBits="8"/>
  </deeper></group>
  text between elements
  <serialPort portName="COM2"/>
  <communicateType type="0"/>
  <COMMUNICATETYPE type="2"/>
  <communicatetype type="2"/>
  <udpServerAddress ip="1.2.3.4" PORT="7" IP="127.0.0.1" port="7000"/>
</config>)"));
        ST_SerialPortConfig serial;
        QVERIFY(config.getSerialPortConfig(serial));
        // Both lowercase serialPort elements are read, the nested one first. COM2 replaces the
        // name, while baud and dataBits stay from the nested element.
        QCOMPARE(serial.portName, QStringLiteral("COM2"));
        QCOMPARE(serial.baud, 9600);
        QCOMPARE(serial.dataBits, quint8(8));
        // Only the exact spelling communicateType counts, so the 0 is kept.
        QCOMPARE(config.getCommunicateType(), 0);
        quint16 port = 0;
        QString ip;
        QVERIFY(config.getUdpServerAddress(port, ip));
        // ip and PORT in other cases are ignored, and IP and port supply the values.
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(port, quint16(7000));
    }

    // A file that breaks off fails, but what was read before the break stays.
    void truncatedFileKeepsValuesReadBeforeTheBreak()
    {
        TestWorkDir dir;
        ConfigManager config;
        // The pattern matches the parse-error debug line: a message, then line, column and
        // character offset as numbers.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^错误信息：.+ 行号：\\d+ 列号：\\d+ 字符移位：\\d+$")));
        // The file breaks off inside the serialPort tag, after two complete elements.
        QVERIFY(!readConfig(dir, config,
                            "<config>\n<communicateType type=\"1\"/>\n"
                            "<udpServerAddress IP=\"127.0.0.1\" port=\"6000\"/>\n<serialPort portNa"));
        QCOMPARE(config.getCommunicateType(), 1);
        quint16 port = 0;
        QString ip;
        QVERIFY(config.getUdpServerAddress(port, ip));
        QCOMPARE(port, quint16(6000));
    }

    // The error line names where reading stopped.
    void errorMessageGivesLineColumnAndOffset()
    {
        TestWorkDir dir;
        ConfigManager config;
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^错误信息：.+ 行号：3 列号：\\d+ 字符移位：\\d+$")));
        QVERIFY(!readConfig(dir, config, "<config>\n<a>\n</b>\n</config>\n"));
    }

    void badFilesFail_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>");
        QTest::newRow("not xml") << QByteArray("communicateType=1\n");
        QTest::newRow("two roots") << QByteArray("<config/><config/>");
        // The length is given because the literal starts with a zero byte that would otherwise end
        // it. Ten bytes take the four binary bytes and the start of <config.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe<config>", 10);
    }

    void badFilesFail()
    {
        QFETCH(QByteArray, content);
        TestWorkDir dir;
        ConfigManager config;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^错误信息：")));
        QVERIFY(!readConfig(dir, config, content));
    }

    void missingFileFails()
    {
        TestWorkDir dir;
        ConfigManager config;
        // No file was written in this work folder, so opening it fails with a debug line.
        QTest::ignoreMessage(QtDebugMsg, "配置文件打开失败");
        QVERIFY(!config.readConfigFile());
        // -1 is the value whenever no communicateType has been read.
        QCOMPARE(config.getCommunicateType(), -1);
    }

    // Another root is read like config (elements count at any depth), with a warning in the log.
    void otherRootIsReadWithAWarning()
    {
        TestWorkDir dir;
        ConfigManager config;
        QTest::ignoreMessage(QtWarningMsg, "config.xml: root element <GameList>, expected <config>");
        // The communicateType child is still read under the other root.
        QVERIFY(readConfig(dir, config, "<GameList><communicateType type=\"1\"/></GameList>"));
        QCOMPARE(config.getCommunicateType(), 1);
    }

    // A second read overwrites only what the file names.
    void secondReadKeepsWhatTheFileDoesNotName()
    {
        TestWorkDir dir;
        ConfigManager config;
        // The first read sets both values, and the second names only communicateType.
        QVERIFY(readConfig(dir, config, "<config><communicateType type=\"2\"/><videoTips videoPath=\"v\"/></config>"));
        QVERIFY(readConfig(dir, config, "<config><communicateType type=\"0\"/></config>"));
        QCOMPARE(config.getCommunicateType(), 0);
        QCOMPARE(config.getVideoPath(), QStringLiteral("v"));
    }

    void singletonIsOneObject()
    {
        QVERIFY(ConfigManager::getInstance() == ConfigManager::getInstance());
        // No test here reads into the shared instance, so it still holds -1.
        QCOMPARE(ConfigManager::getInstance()->getCommunicateType(), -1);
    }
};

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
