#pragma once

#include "app/dimmeddialog.h"
#include "fes/serialportsource.h"

#include <QList>
#include <QMap>
#include <QSerialPort>
#include <cstdint>
#include <memory>

class BLEItem;
class FesLink;

namespace Ui {
class FesControlDialog;
}

// The FES box manager: shows the adapter link's ports and the registered boxes the scan found,
// each with its connect button. The link itself (port, boxes, reconnection, frames) is the
// FesLink it is given; building the manager opens no port and shows no box.
class FesControlDialog : public DimmedDialog
{
    Q_OBJECT
public:
    static constexpr int kReconnectIntervalMs = 1000;
    static constexpr int kConnectDelayMs = 200;

    // The manager start-up made; made on first use over a link of its own when start-up made none.
    static FesControlDialog *getInstance();
    // Makes the manager over the program's link unless it exists already.
    static FesControlDialog *createInstance(FesLink &link);
    // Makes the manager over a link of its own, with the given source of port names.
    static FesControlDialog *createInstance(std::unique_ptr<SerialPortSource> ports);
    // Whether the instance was made; asking must not make it.
    static bool exists();
    ~FesControlDialog() override;

    FesLink &link() const { return *m_link; }

    // Starts the link on the configured serialPortA and shows the manager; false (with the box
    // that says why, where the user asked for it) when it does not start.
    bool startFes();
    // Fills serial_ComboBox with the ports that open; closes the link's port first.
    bool listSerialPorts();

signals:
    // The four connected flags of devices 1 to 4, when a row's state changed.
    void signalDeviceStateChanged(QList<uint8_t> states);
    void signalGetBattery(int deviceNo, int batteryValue);
    void signalLinkStateChanged(bool open);

public slots:
    void on_openSerial_Btn_clicked();
    void on_scanDevice_Btn_clicked();
    void slotConnectDevice(bool connect, uint8_t device);
    void on_queryDevice_Btn_clicked();
    void on_flushSerial_Btn_clicked();
    void deviceStateChanged(uint8_t deviceNo, bool state);
    void on_close_Btn_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    FesControlDialog(FesLink *link, std::unique_ptr<FesLink> owned);
    static FesControlDialog *&instance();
    void addRow(uint8_t device);
    void setRowState(uint8_t device, bool connected);
    void setOpenButtonCloses(bool closes);

    Ui::FesControlDialog *ui = nullptr;
    std::unique_ptr<FesLink> m_ownedLink;
    FesLink *m_link = nullptr;
    QMap<uint8_t, BLEItem *> m_rows; // device number -> row
    bool m_openButtonCloses = false; // openSerial_Btn reads "关闭"
};
