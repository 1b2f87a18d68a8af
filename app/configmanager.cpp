/*
 * Loads the installation's settings from config.xml into one process-wide ConfigManager and hands
 * them out through getters. readConfigFile loads the bytes with GuardedXmlReader::load and passes
 * them to readConfigData, which walks every element and sends each known element name to its
 * member fields. Each attribute that is present overwrites its field, and an absent one leaves the
 * earlier value. So a repeated element only overrides what it carries, and a second read keeps
 * what the first one set. m_lastProblem holds the outcome of the last load or walk. Until a read
 * succeeds, the getters see the initial values: ports 0, empty texts and communicate type -1.
 */
#include "app/configmanager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QXmlStreamAttributes>

namespace {

// Leaves the field as it was when the attribute is absent. For example, a serialPort element
// without dataBits keeps the dataBits that an earlier element or the initial value gave.
template<typename T>
void setNumber(const QXmlStreamAttributes &attributes, const char *name, T &field)
{
    const QString key = QString::fromLatin1(name);
    // Decimal or 0; the field keeps as many low bits as it holds.
    if (attributes.hasAttribute(key))
        field = static_cast<T>(GuardedXmlReader::decimal(attributes, key));
}

// A present but empty attribute sets the field to an empty string, which the getters below treat
// as unset. An absent attribute changes nothing.
void setText(const QXmlStreamAttributes &attributes, const char *name, QString &field)
{
    const QString key = QString::fromLatin1(name);
    if (attributes.hasAttribute(key))
        field = attributes.value(key).toString();
}

} // namespace

// The mutex guards the first creation when several threads call at once. The instance is created
// on first use and is never deleted here, so it lives until the process ends.
ConfigManager *ConfigManager::getInstance()
{
    static QMutex mutex;
    static ConfigManager *instance = nullptr;
    QMutexLocker locker(&mutex);
    if (!instance)
        instance = new ConfigManager;
    return instance;
}

// The IP is taken before the port is checked, so it is kept even when the port is refused. With no
// port attribute the earlier port stays. The port text is parsed as base 10: "8080" gives 8080,
// "70000" parses but is out of range, and "80x" fails to parse, and both of the last two leave
// port 0.
void ConfigManager::readAddress(const QXmlStreamAttributes &attributes, const char *element, Address &address)
{
    setText(attributes, "IP", address.IP);
    const QString key = QStringLiteral("port");
    if (!attributes.hasAttribute(key))
        return;
    const QStringRef text = attributes.value(key);
    bool ok = false;
    const int port = text.toInt(&ok, 10);
    if (ok && port >= 1 && port <= 65535) {
        address.port = uint16_t(port);
        return;
    }
    // A wrapped or unreadable number would bind or reach some other port without a word.
    address.port = 0;
    // simplified() and left(40) keep a long or multi-line value from flooding the log with its
    // text.
    qWarning().noquote() << QStringLiteral("config.xml: <%1> port \"%2\" refused: not a port number from 1 to 65535")
                                .arg(QLatin1String(element), text.toString().simplified().left(40));
}

// Each number is narrowed through setNumber to its field's type, so parity, dataBits, stopBit and
// flowControl keep only what a uint8_t holds.
void ConfigManager::readSerialPort(const QXmlStreamAttributes &attributes, ST_SerialPortConfig &port)
{
    setText(attributes, "portName", port.portName);
    setNumber(attributes, "baud", port.baud);
    setNumber(attributes, "dataBits", port.dataBits);
    setNumber(attributes, "parity", port.parity);
    setNumber(attributes, "stopBit", port.stopBit);
    setNumber(attributes, "flowControl", port.flowControl);
}

// QFileInfo resolves the relative kConfigFilePath against the process's current directory, so the
// path shown depends on where the program was started.
QString ConfigManager::configFilePath()
{
    return QDir::toNativeSeparators(QFileInfo(QString::fromLatin1(kConfigFilePath)).absoluteFilePath());
}

// Only Problem::None goes on to parse. NotOpened logs the reader's message as it is, and every
// other refusal is logged through logText. Fields from an earlier successful read are not cleared
// on failure.
bool ConfigManager::readConfigFile()
{
    QByteArray bytes;
    m_lastProblem = GuardedXmlReader::load(QString::fromLatin1(kConfigFilePath), &bytes);
    switch (m_lastProblem.problem) {
    case GuardedXmlReader::Problem::None:
        return readConfigData(bytes);
    case GuardedXmlReader::Problem::NotOpened:
        qDebug().noquote() << QStringLiteral("配置文件打开失败");
        qWarning().noquote() << QStringLiteral("config.xml: %1").arg(m_lastProblem.message);
        return false;
    default:
        qWarning().noquote() << QStringLiteral("config.xml refused: %1").arg(GuardedXmlReader::logText(m_lastProblem));
        return false;
    }
}

// The callback's first argument is ignored, and element names that are not listed are skipped
// without a word. rootSeen makes only the very first element go through the root-name check.
bool ConfigManager::readConfigData(const QByteArray &bytes)
{
    bool rootSeen = false;
    m_lastProblem =
        GuardedXmlReader::walk(
            bytes, [&](int, const QStringRef &name, const QXmlStreamAttributes &attributes) {
                if (!rootSeen) {
                    rootSeen = true;
                    // Elements are taken at any depth, so another root still works; say so in the log.
                    if (name != QLatin1String("config"))
                        qWarning().noquote()
                            << QStringLiteral("config.xml: root element <%1>, expected <config>").arg(name.toString());
                }
                if (name == QLatin1String("config")) {
                    // the root's attributes are not used
                } else if (name == QLatin1String("tcpAddress")) {
                    readAddress(attributes, "tcpAddress", m_tcp);
                } else if (name == QLatin1String("udpServerAddress")) {
                    readAddress(attributes, "udpServerAddress", m_udpServer);
                } else if (name == QLatin1String("udpClientAddress")) {
                    readAddress(attributes, "udpClientAddress", m_udpClient);
                } else if (name == QLatin1String("udpGameServerAddress")) {
                    readAddress(attributes, "udpGameServerAddress", m_gameServer);
                } else if (name == QLatin1String("udpGameClientAddress")) {
                    readAddress(attributes, "udpGameClientAddress", m_gameClient);
                } else if (name == QLatin1String("serialPort")) {
                    readSerialPort(attributes, m_serialPort);
                } else if (name == QLatin1String("serialPortA")) {
                    readSerialPort(attributes, m_serialPortA);
                } else if (name == QLatin1String("serialPortB")) {
                    readSerialPort(attributes, m_serialPortB);
                } else if (name == QLatin1String("dataBase")) {
                    // The database element is read field by field instead of through readAddress.
                    // Its port goes through setNumber, and the sslmode attribute fills sslMode.
                    setText(attributes, "IP", m_dataBase.IP);
                    setNumber(attributes, "port", m_dataBase.port);
                    setText(attributes, "userName", m_dataBase.userName);
                    setText(attributes, "password", m_dataBase.password);
                    setText(attributes, "name", m_dataBase.name);
                    setText(attributes, "trainer", m_dataBase.trainer);
                    setText(attributes, "sslmode", m_dataBase.sslMode);
                } else if (name == QLatin1String("communicateType")) {
                    setNumber(attributes, "type", m_communicateType);
                } else if (name == QLatin1String("videoTips")) {
                    setText(attributes, "videoPath", m_videoPath);
                    // videoNum is part of the format but nothing uses it
                } else if (name == QLatin1String("clinic")) {
                    setText(attributes, "name", m_clinicName);
                }
            });
    // On failure the reader's message is logged together with its line, column and character
    // offset.
    if (m_lastProblem.ok())
        return true;
    qDebug().noquote() << QStringLiteral("错误信息：%1 行号：%2 列号：%3 字符移位：%4")
                              .arg(m_lastProblem.message)
                              .arg(m_lastProblem.line)
                              .arg(m_lastProblem.column)
                              .arg(m_lastProblem.offset);
    return false;
}

// The out-parameters are filled even when the result is false. A port refused by readAddress is 0
// here, so the address then reports unusable.
bool ConfigManager::getUdpServerAddress(uint16_t &port, QString &IP) const
{
    port = m_udpServer.port;
    IP = m_udpServer.IP;
    return port != 0 && !IP.isEmpty();
}

bool ConfigManager::getUdpClientAddress(uint16_t &port, QString &IP) const
{
    port = m_udpClient.port;
    IP = m_udpClient.IP;
    return port != 0 && !IP.isEmpty();
}

bool ConfigManager::getTcpAddress(uint16_t &port, QString &IP) const
{
    port = m_tcp.port;
    IP = m_tcp.IP;
    return port != 0 && !IP.isEmpty();
}

// Returns true whatever was read, even with port 0 and no IP, so callers must judge these values
// themselves.
bool ConfigManager::getUdpGameServerAddress(uint16_t &port, QString &IP) const
{
    port = m_gameServer.port;
    IP = m_gameServer.IP;
    return true;
}

bool ConfigManager::getUdpGameClientAddress(uint16_t &port, QString &IP) const
{
    port = m_gameClient.port;
    IP = m_gameClient.IP;
    return true;
}

// Usable means a port name and a nonzero baud. The other fields are not looked at.
bool ConfigManager::getSerialPortConfig(ST_SerialPortConfig &config) const
{
    config = m_serialPort;
    return !config.portName.isEmpty() && config.baud != 0;
}

bool ConfigManager::getSerialPortAConfig(ST_SerialPortConfig &config) const
{
    config = m_serialPortA;
    return !config.portName.isEmpty() && config.baud != 0;
}

bool ConfigManager::getSerialPortBConfig(ST_SerialPortConfig &config) const
{
    config = m_serialPortB;
    return !config.portName.isEmpty() && config.baud != 0;
}

// Only the IP decides usability: the port, user and database name may all be empty.
bool ConfigManager::getDataBaseConfig(ST_DataBaseConfig &config) const
{
    config = m_dataBase;
    return !config.IP.isEmpty();
}

// Stays -1 until a communicateType element with a type attribute has been read.
int32_t ConfigManager::getCommunicateType() const
{
    return m_communicateType;
}

QString ConfigManager::getVideoPath() const
{
    return m_videoPath;
}

// Trimmed on each call, so a name of only spaces comes back empty.
QString ConfigManager::getClinicName() const
{
    return m_clinicName.trimmed();
}
