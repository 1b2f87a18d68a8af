/*
 * One row of the stimulation-box list. It shows the box letter and a connect or disconnect button,
 * and it reports clicks as connect requests carrying its device number. The actual state is passed
 * back through setConnectState. Its texts are rebuilt from m_deviceNo and m_connected whenever
 * either changes or the language changes.
 */
#include "fes/bleitem.h"

#include "ui_bleitem.h"

#include <QDebug>
#include <QEvent>

BLEItem::BLEItem(QWidget *parent) : QWidget(parent), ui(new Ui::BLEItem)
{
    ui->setupUi(this);
    applyTexts();
}

BLEItem::~BLEItem()
{
    delete ui;
}

void BLEItem::setDeviceNo(uint8_t deviceNo)
{
    m_deviceNo = deviceNo;
    applyTexts();
}

void BLEItem::setConnectState(bool connected)
{
    m_connected = connected;
    applyTexts();
    // Emitted on every call, even when the state is unchanged.
    emit signalBtnStateChanged(m_deviceNo, connected);
    qDebug().noquote() << QStringLiteral("数量和状态：") << int(m_deviceNo) << connected;
}

void BLEItem::on_connectBLE_Btn_clicked()
{
    const QString text = ui->connectBLE_Btn->text();
    // The button's own text picks the request. It matches because applyTexts sets it with the same
    // translated strings.
    if (text == tr("连接")) {
        qDebug().noquote() << QStringLiteral("点击连接");
        emit signalConnectDevice(true, m_deviceNo);
    } else if (text == tr("断开")) {
        emit signalConnectDevice(false, m_deviceNo);
    }
}

void BLEItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        applyTexts(); // the form's defaults do not know the number or the state
    }
    QWidget::changeEvent(event);
}

void BLEItem::applyTexts()
{
    static const char *const letters[] = {"A", "B", "C", "D"};
    // Numbers 1 to 4 map to A to D, so 3 gives C, while 0 or 5 give no letter.
    const QString letter = m_deviceNo >= 1 && m_deviceNo <= 4 ? QLatin1String(letters[m_deviceNo - 1]) : QString();
    ui->BLEName_Label->setText(tr("电刺激盒%1").arg(letter));
    ui->connectBLE_Btn->setText(m_connected ? tr("断开") : tr("连接"));
}
