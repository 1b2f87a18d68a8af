/*
 * Implements the FES box manager as a process-wide singleton over a FesLink, either one passed in
 * or one it makes and owns. The link's signals drive the dialog: found boxes add rows, row state
 * changes update them, battery and link state are forwarded, and a lost port turns the open button
 * back to opening. Each row's connect button and the serial buttons call straight into the link.
 * The open button's text doubles as the link's state, kept in m_openButtonCloses so retranslation
 * can restore it.
 */
#include "fes/fescontroldialog.h"

#include "fes/bleitem.h"
#include "fes/feslink.h"
#include "ui_fescontroldialog.h"

#include <QDebug>
#include <QEvent>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QScreen>

FesControlDialog *&FesControlDialog::instance()
{
    // A function-local static set on first use; returning a reference lets each createInstance
    // assign it.
    static FesControlDialog *single = nullptr;
    return single;
}

FesControlDialog *FesControlDialog::getInstance()
{
    // An empty port source means the manager builds and owns its own link; an existing manager is
    // returned as it is.
    return createInstance(std::unique_ptr<SerialPortSource>());
}

FesControlDialog *FesControlDialog::createInstance(FesLink &link)
{
    // No parent and never deleted: the quit paths still reach the link late in shutdown.
    FesControlDialog *&single = instance();
    if (!single)
        single = new FesControlDialog(&link, nullptr);
    return single;
}

FesControlDialog *FesControlDialog::createInstance(std::unique_ptr<SerialPortSource> ports)
{
    FesControlDialog *&single = instance();
    if (!single) {
        auto link = std::make_unique<FesLink>(std::move(ports));
        // The raw pointer is taken before the unique_ptr moves into the constructor, so
        // m_ownedLink owns the link and m_link points at the same object.
        FesLink *raw = link.get();
        single = new FesControlDialog(raw, std::move(link));
    }
    return single;
}

bool FesControlDialog::exists()
{
    return instance() != nullptr;
}

FesControlDialog::FesControlDialog(FesLink *link, std::unique_ptr<FesLink> owned)
    : DimmedDialog(nullptr), ui(new Ui::FesControlDialog), m_ownedLink(std::move(owned)), m_link(link)
{
    ui->setupUi(this);
    ui->queryDevice_Btn->hide();
    // Closing this window never counts towards quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    connect(m_link, &FesLink::signalDeviceFound, this, &FesControlDialog::addRow);
    connect(m_link, &FesLink::signalRowStateChanged, this, &FesControlDialog::setRowState);
    connect(m_link, &FesLink::signalGetBattery, this, &FesControlDialog::signalGetBattery);
    connect(m_link, &FesLink::signalLinkStateChanged, this, [this](bool open) {
        // Refreshing closes the link behind a button that keeps its text; a port that came
        // back or vanished shows on it.
        if (open)
            setOpenButtonCloses(true);
        emit signalLinkStateChanged(open);
    });
    connect(m_link, &FesLink::signalPortLost, this, [this] { setOpenButtonCloses(false); });
    // Boxes the link found before the manager was made get their rows now.
    for (const QByteArray &mac : m_link->foundDevices())
        addRow(uint8_t(m_link->registeredNumber(mac)));
}

FesControlDialog::~FesControlDialog()
{
    delete ui;
}

bool FesControlDialog::startFes()
{
    const QString port = FesLink::configuredPort();
    // An empty configured port fails without a message box.
    if (port.isEmpty())
        return false;
    if (!listSerialPorts())
        return false;
    if (!m_link->startOn(port)) {
        QMessageBox::warning(this, tr("警告"), tr("FES串口打开失败"));
        return false;
    }
    setOpenButtonCloses(true);
    show();
    return true;
}

bool FesControlDialog::listSerialPorts()
{
    const QStringList usable = m_link->usablePorts();
    if (usable.isEmpty()) {
        QMessageBox::warning(this, tr("警告"), tr("FES无可用串口"));
        return false;
    }
    ui->serial_ComboBox->clear();
    ui->serial_ComboBox->addItems(usable);
    return true;
}

void FesControlDialog::addRow(uint8_t device)
{
    if (m_rows.contains(device)) {
        // Two registered boxes with one number: the later row takes the number's place.
        m_rows.value(device)->disconnect(this);
    }
    // Old rows stay in the list; for a repeated number only the newest row is in m_rows and gets
    // state updates.
    auto *row = new BLEItem;
    row->setDeviceNo(device);
    row->setConnectState(m_link->isDeviceConnected(device));
    m_rows.insert(device, row);
    connect(row, &BLEItem::signalConnectDevice, this, &FesControlDialog::slotConnectDevice);
    connect(row, &BLEItem::signalBtnStateChanged, this, &FesControlDialog::deviceStateChanged);
    auto *item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(100, 65));
    ui->listWidget->setItemWidget(item, row);
}

void FesControlDialog::setRowState(uint8_t device, bool connected)
{
    // A device number with no row is ignored, since QMap::value returns null for a missing key.
    if (BLEItem *row = m_rows.value(device))
        row->setConnectState(connected);
}

void FesControlDialog::slotConnectDevice(bool connect, uint8_t device)
{
    if (connect)
        m_link->connectBox(device);
    else
        m_link->disconnectBox(device);
}

void FesControlDialog::deviceStateChanged(uint8_t deviceNo, bool state)
{
    qDebug().noquote() << QStringLiteral("设备状态发生变化") << int(deviceNo) << state;
    // The row's own arguments are only logged; the emitted flags come from the link.
    emit signalDeviceStateChanged(m_link->connectedFlags());
}

void FesControlDialog::setOpenButtonCloses(bool closes)
{
    m_openButtonCloses = closes;
    ui->openSerial_Btn->setText(closes ? tr("关闭") : tr("打开"));
}

void FesControlDialog::on_openSerial_Btn_clicked()
{
    const QString text = ui->openSerial_Btn->text();
    // The branch rests on the button's translated text, so both sides go through tr() in the
    // current language, and setOpenButtonCloses keeps the text in step.
    if (text == tr("打开")) {
        if (m_link->openSerialPort(ui->serial_ComboBox->currentText()))
            setOpenButtonCloses(true);
        else
            QMessageBox::warning(this, tr("警告"), tr("串口打开失败"));
    } else if (text == tr("关闭")) {
        // Closing resets the button and then relists the ports for the next open.
        m_link->closeLink();
        setOpenButtonCloses(false);
        listSerialPorts();
    }
}

void FesControlDialog::on_scanDevice_Btn_clicked()
{
    m_link->searchDevice();
}

void FesControlDialog::on_queryDevice_Btn_clicked()
{
    m_link->queryBattery(1);
}

void FesControlDialog::on_flushSerial_Btn_clicked()
{
    listSerialPorts();
}

void FesControlDialog::on_close_Btn_clicked()
{
    hide();
}

void FesControlDialog::showEvent(QShowEvent *event)
{
    // Registered boxes are re-read on every show.
    m_link->readRegisteredDevices();
    // A closed link offers its ports; listing an open one would close it.
    if (!m_link->isLinkOpen() && ui->serial_ComboBox->count() == 0)
        ui->serial_ComboBox->addItems(m_link->usablePorts());
    // The dimmed backdrop covers the whole screen; the panel sits in its middle.
    if (QScreen *screen = this->screen())
        setGeometry(screen->geometry());
    QDialog::showEvent(event);
}

void FesControlDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form resets the open button to "打开"; keep what the link's state says.
        setOpenButtonCloses(m_openButtonCloses);
    }
    QDialog::changeEvent(event);
}
