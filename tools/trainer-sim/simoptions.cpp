/*
 * Builds the simulator's settings in three layers: built-in defaults, then the program's config
 * file when it exists, then the command line, each overriding the one before. parse first rewrites
 * a bare --tcp and declares the options. It then lets parseCommon handle help and parse errors,
 * reads the config, and validates each option in turn. It stops at the first bad option with
 * m_error set and returns Outcome::Error. parseEndpoint is the one IP:PORT reader used for every
 * address option.
 */
#include "simoptions.h"

#include "app/configmanager.h"
#include "consolecommand.h"

#include <QCommandLineParser>
#include <QFile>

QString SimOptions::Endpoint::text() const
{
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

bool SimOptions::parseEndpoint(const QString &text, Endpoint &endpoint, bool allowPortZero)
{
    // Splitting at the last colon lets IPv6 through: "::1:32100" gives address "::1" and port
    // 32100. Text with no colon, or with a colon at index 0, is refused.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QHostAddress address;
    if (!address.setAddress(text.left(colon)))
        return false;
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // Port 0 is allowed only where the caller binds or listens, letting the system pick a port; a
    // peer needs a real one. Values above 65535 and non-numbers fail.
    if (!ok || port > 65535 || (port == 0 && !allowPortZero))
        return false;
    // The endpoint changes only on success, so a refused value leaves the previous default or
    // config value in place.
    endpoint.address = address;
    endpoint.port = quint16(port);
    return true;
}

void SimOptions::readConfig()
{
    // A missing file, or one that fails to read, silently leaves the built-in defaults.
    if (!QFile::exists(QString::fromLatin1(ConfigManager::kConfigFilePath)))
        return;
    ConfigManager config;
    if (!config.readConfigFile())
        return;
    // The program binds udpServerAddress and sends to udpClientAddress, so the roles swap here.
    quint16 port = 0;
    QString ip;
    QStringList taken;
    // Each address is taken only when its getter succeeds and the text parses as an IP address, so
    // one bad entry keeps the default for that endpoint alone.
    if (config.getUdpClientAddress(port, ip)
        && QHostAddress(ip).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol) {
        udpBind = {QHostAddress(ip), port};
        taken << QStringLiteral("udp bind");
    }
    if (config.getUdpServerAddress(port, ip)
        && QHostAddress(ip).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol) {
        udpPeer = {QHostAddress(ip), port};
        taken << QStringLiteral("udp peer");
    }
    if (config.getTcpAddress(port, ip) && QHostAddress(ip).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol) {
        tcpListen = {QHostAddress(ip), port};
        taken << QStringLiteral("tcp address");
    }
    // configNote is set only when at least one address came from the file, and it names which
    // ones.
    if (!taken.isEmpty())
        configNote = QStringLiteral("defaults read from %1: %2")
                         .arg(QString::fromLatin1(ConfigManager::kConfigFilePath), taken.join(QStringLiteral(", ")));
}

SimOptions::Outcome SimOptions::parse(const QStringList &args)
{
    // "--tcp" may stand alone; give it an empty value so the parser accepts both forms.
    QStringList arguments = args;
    // Starts at 1 to skip the program name; only the exact word "--tcp" is rewritten, while
    // "--tcp=..." passes untouched.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) != QLatin1String("--tcp"))
            continue;
        const bool valueFollows = i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'))
                                  && arguments.at(i + 1).contains(QLatin1Char(':'));
        if (!valueFollows)
            arguments[i] = QStringLiteral("--tcp=");
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated Rotaflex trainer: plays the motor controller's side of the link, answers\n"
                       "heartbeats and version queries and streams live data while a session runs.\n"
                       "Link addresses default to ./DependFile/ConfigFile/config.xml when present\n"
                       "(udpClientAddress is bound, udpServerAddress is the peer), else to the values shown."));
    const QCommandLineOption udpBindOption(
        QStringLiteral("udp-bind"),
        QStringLiteral("UDP: bind here (default 127.0.0.1:32101; port 0 picks a free one)."),
        QStringLiteral("IP:PORT"));
    const QCommandLineOption udpPeerOption(QStringLiteral("udp-peer"),
                                           QStringLiteral("UDP: send to here (default 127.0.0.1:32100)."),
                                           QStringLiteral("IP:PORT"));
    const QCommandLineOption serialOption(
        QStringLiteral("serial"),
        QStringLiteral("Serve a pseudo-terminal instead of UDP; its path is printed as \"pty: PATH\"."));
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("With --serial: also make PATH a symbolic link to the pseudo-terminal (removed at exit)."),
        QStringLiteral("PATH"));
    const QCommandLineOption tcpOption(
        QStringLiteral("tcp"),
        QStringLiteral("Serve TCP instead of UDP, one client at a time; written \"--tcp\" or \"--tcp IP:PORT\" "
                       "(default 127.0.0.1:32102; port 0 picks a free one)."),
        QStringLiteral("IP:PORT"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Live-data records per second, 1 to 200 (default 20)."),
                                        QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption stageOption(
        QStringLiteral("stage-period"),
        QStringLiteral("Modes 7 and 10: seconds between the passive/active stage switches (default 30)."),
        QStringLiteral("SECONDS"), QStringLiteral("30"));
    const QCommandLineOption watchdogOption(
        QStringLiteral("watchdog"),
        QStringLiteral("Seconds without a heartbeat from the host before a running motor stops (default 3)."),
        QStringLiteral("SECONDS"), QStringLiteral("3"));
    const QCommandLineOption versionOption(
        QStringLiteral("version"), QStringLiteral("Version text reported to the host, at most 4 bytes (default V2.1)."),
        QStringLiteral("TEXT"), QStringLiteral("V2.1"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Seed of the balance noise and the garbage bytes (default: random)."),
        QStringLiteral("N"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Also print one line per frame sent."));
    // On help or a parse error this returns before the config is read or any option is applied.
    const Outcome outcome = parseCommon(parser,
                                        {udpBindOption, udpPeerOption, serialOption, linkOption, tcpOption, rateOption,
                                         stageOption, watchdogOption, versionOption, seedOption, verboseOption},
                                        arguments, ConsoleCommand::usage());
    if (outcome != Outcome::Run)
        return outcome;

    // Read after parsing but before the options are applied, so any address given on the command
    // line replaces what the config supplied.
    readConfig();

    // Checked before either flag changes link, so a rejected pair leaves link untouched.
    if (parser.isSet(serialOption) && parser.isSet(tcpOption)) {
        m_error = QStringLiteral("--serial and --tcp exclude each other");
        return Outcome::Error;
    }
    if (parser.isSet(serialOption))
        link = LinkKind::Serial;
    if (parser.isSet(tcpOption)) {
        link = LinkKind::Tcp;
        const QString value = parser.value(tcpOption);
        // An empty value, from a bare --tcp, keeps tcpListen as the config or default left it.
        if (!value.isEmpty() && !parseEndpoint(value, tcpListen, true)) {
            m_error = QStringLiteral("--tcp wants IP:PORT, got '%1'").arg(value);
            return Outcome::Error;
        }
    }
    if (parser.isSet(linkOption)) {
        // Tested after --serial and --tcp have set link, so the order of the options on the
        // command line does not matter.
        if (link != LinkKind::Serial) {
            m_error = QStringLiteral("--link needs --serial");
            return Outcome::Error;
        }
        linkPath = parser.value(linkOption);
    }
    if (parser.isSet(udpBindOption) && !parseEndpoint(parser.value(udpBindOption), udpBind, true)) {
        m_error = QStringLiteral("--udp-bind wants IP:PORT, got '%1'").arg(parser.value(udpBindOption));
        return Outcome::Error;
    }
    if (parser.isSet(udpPeerOption) && !parseEndpoint(parser.value(udpPeerOption), udpPeer, false)) {
        m_error = QStringLiteral("--udp-peer wants IP:PORT, got '%1'").arg(parser.value(udpPeerOption));
        return Outcome::Error;
    }

    bool ok = false;
    // The parser supplies "20" when --rate is absent, so rate is always validated. ok is reused,
    // since each conversion sets it afresh.
    rate = parser.value(rateOption).toInt(&ok);
    if (!ok || rate < 1 || rate > 200) {
        m_error = QStringLiteral("--rate wants 1 to 200");
        return Outcome::Error;
    }
    stagePeriod = parser.value(stageOption).toDouble(&ok);
    if (!ok || stagePeriod <= 0.0) {
        m_error = QStringLiteral("--stage-period wants a positive number of seconds");
        return Outcome::Error;
    }
    watchdog = parser.value(watchdogOption).toDouble(&ok);
    if (!ok || watchdog <= 0.0) {
        m_error = QStringLiteral("--watchdog wants a positive number of seconds");
        return Outcome::Error;
    }
    // Measured in UTF-8 bytes: four ASCII characters fit, but two Chinese characters, three bytes
    // each, do not.
    versionText = parser.value(versionOption).toUtf8();
    if (versionText.size() > 4) {
        m_error = QStringLiteral("--version text is at most 4 bytes (the host reads no more)");
        return Outcome::Error;
    }
    // Only a given --seed sets seed and seedGiven; without it both keep their initial values.
    if (parser.isSet(seedOption)) {
        seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            m_error = QStringLiteral("--seed wants an unsigned number");
            return Outcome::Error;
        }
        seedGiven = true;
    }
    verbose = parser.isSet(verboseOption);
    return Outcome::Run;
}
