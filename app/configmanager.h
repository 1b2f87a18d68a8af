#pragma once

#include "app/guardedxmlreader.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// One serial port of the installation, numbers as written in the file.
struct ST_SerialPortConfig
{
    QString portName;
    int32_t baud = 0;
    uint8_t dataBits = 0;
    uint8_t parity = 0;
    uint8_t stopBit = 0;
    uint8_t flowControl = 0;
};

struct ST_DataBaseConfig
{
    QString IP;
    uint16_t port = 0;
    QString userName;
    QString password;
    // The clinic server's database and this trainer's name there; empty takes the defaults.
    QString name;
    QString trainer;
    // The server link's TLS: empty is "prefer".
    QString sslMode;
};

// Installation settings read once from config.xml; the file is never written.
class ConfigManager
{
    Q_DECLARE_TR_FUNCTIONS(ConfigManager)
public:
    static constexpr const char *kConfigFilePath = "./DependFile/ConfigFile/config.xml";

    static ConfigManager *getInstance();

    // A fresh holder with the initial values; the process uses getInstance().
    ConfigManager() = default;

    // Reads kConfigFilePath within GuardedXmlReader's limits; false when the file is missing,
    // unreadable, refused or malformed (lastProblem() says which).
    bool readConfigFile();
    // The same for a document already in memory.
    bool readConfigData(const QByteArray &bytes);
    // How the last read ended.
    GuardedXmlReader::Outcome lastProblem() const { return m_lastProblem; }
    // The file as the user knows it: its full path.
    static QString configFilePath();

    bool getUdpServerAddress(uint16_t &port, QString &IP) const;
    bool getUdpClientAddress(uint16_t &port, QString &IP) const;
    bool getTcpAddress(uint16_t &port, QString &IP) const;
    bool getUdpGameServerAddress(uint16_t &port, QString &IP) const;
    bool getUdpGameClientAddress(uint16_t &port, QString &IP) const;
    bool getSerialPortConfig(ST_SerialPortConfig &config) const;
    bool getSerialPortAConfig(ST_SerialPortConfig &config) const;
    bool getSerialPortBConfig(ST_SerialPortConfig &config) const;
    bool getDataBaseConfig(ST_DataBaseConfig &config) const;
    int32_t getCommunicateType() const;
    QString getVideoPath() const;
    // The clinic named on exported reports (<clinic name="..."/>); empty when the file names none.
    QString getClinicName() const;

private:
    struct Address
    {
        QString IP;
        uint16_t port = 0;
    };

    // A port outside 1..65535 or not a number is refused: the address is left without one.
    static void readAddress(const QXmlStreamAttributes &attributes, const char *element, Address &address);
    static void readSerialPort(const QXmlStreamAttributes &attributes, ST_SerialPortConfig &port);

    Address m_udpServer;
    Address m_udpClient;
    Address m_gameClient;
    Address m_gameServer;
    Address m_tcp;
    ST_SerialPortConfig m_serialPort;
    ST_SerialPortConfig m_serialPortA;
    ST_SerialPortConfig m_serialPortB;
    ST_DataBaseConfig m_dataBase;
    int32_t m_communicateType = -1;
    QString m_videoPath;
    QString m_clinicName;
    GuardedXmlReader::Outcome m_lastProblem;
};
