/*
 * Builds the settings page and drives its three tabs through an exclusive button group whose ids
 * are also the stacked widget's page indexes. The constructor wires the sync service's status, the
 * FES link's state and two timers. The timers run around page visibility: showEvent sends a
 * version query, starts the single-shot version read and starts the periodic check, and hideEvent
 * stops the check. A torque change goes through a TorqueDialog opened without a nested loop, and
 * its level is committed only in torqueDialogFinished. Backup and restore go through DataBackup,
 * and a restore closes the database and reopens it through Startup.
 */
#include "shell/settingwidget.h"

#include "app/databackup.h"
#include "app/languagemanager.h"
#include "app/startup.h"
#include "app/targetchooserdialog.h"
#include "comm/ccommunicateapi.h"
#include "comm/deviceprotocol.h"
#include "database/cdatabaseinterface.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/maiboxueyangdialog.h"
#include "shell/torquedialog.h"
#include "sync/syncservice.h"
#include "training/icemodule.h"
#include "ui_settingwidget.h"
#include "users/operatoraccount.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>

namespace {
// These values are both the button-group ids and the stacked widget's page indexes, so showTab
// relies on them matching the order of the stacked widget's pages.
constexpr int kSystemTab = 0;
constexpr int kPasswordTab = 1;
constexpr int kProductTab = 2;

// Step codes that sendHeightStep sends as DeviceProtocol::kItemSpeedStep: 1 for the Up button and
// 2 for the down button.
constexpr uint8_t kHeightUp = 1;
constexpr uint8_t kHeightDown = 2;

// slotCheckTimerSlot applies these to FESConfig_Btn and bioelectricity_Btn. The two differ only in
// background colour.
constexpr char kEnabledStyle[] = "background: #0D9DDB;border-radius: 8px;color:white;";
constexpr char kDisabledStyle[] = "background: #E1E1E1;border-radius: 8px;color:white;";

// The tab buttons' frame in the form's style sheet: 12 px padding left and right, a 2 px border.
constexpr int kTabFrameWidth = 2 * (12 + 2);
// Vertically only the border counts: 2 px at the top and 2 px at the bottom.
constexpr int kTabFrameHeight = 2 * 2;

// The product tab's button is wider in English, where its caption is longer.
struct ProductButtonLook
{
    int pointSize;
    QSize size;
    const char *picture;
};
// applyLanguageLook uses kChineseLook only for Chinese_E. Every other language value gets
// kEnglishLook.
const ProductButtonLook kChineseLook{15, QSize(230, 60), ":/DependFile/Source/channel/PLN_CH.png"};
const ProductButtonLook kEnglishLook{13, QSize(265, 60), ":/DependFile/Source/channel/PLN_EN.png"};

// The level is the radio's position in the list: "torque_Low" gives 0 and "torque_Hign" gives 2.
// Any other name gives -1, which torqueDialogFinished ignores.
int torqueLevelOf(const QString &radioName)
{
    static const QStringList names{QStringLiteral("torque_Low"), QStringLiteral("torque_Middle"),
                                   QStringLiteral("torque_Hign")};
    return names.indexOf(radioName);
}
} // namespace

// The kept level starts from IceModule's stored level, so the radio that checkKeptTorqueRadio
// checks at the end of construction matches the module.
SettingWidget::SettingWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::SettingWidget), m_torqueLevel(uint8_t(IceModule::getInstance()->getTorqueLevel()))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground); // the page's white comes from its style sheet
    ui->groupBox_13->hide();
    ui->groupBox_5->hide();
    // The two tip labels stay hidden until on_savePassword_Btn_clicked shows the one that fits its
    // result.
    ui->originalPasswordTips_Label->hide();
    ui->confirmPasswordTips_Label->hide();
    ui->upVersion_Label->setText(QStringLiteral(ROTAFLEX_VERSION));

    // In an exclusive group, checking one tab button unchecks the others. The ids let showTab look
    // up a button by tab index.
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    m_tabGroup->addButton(ui->systemSetting_Btn, kSystemTab);
    m_tabGroup->addButton(ui->secretManage_Btn, kPasswordTab);
    m_tabGroup->addButton(ui->productMsg_Btn, kProductTab);
    showTab(kSystemTab);

    // The clinic server: where it is, how the sync stands, and a sync at once.
    if (SyncService *sync = SyncService::current()) {
        connect(sync, &SyncService::signalStatusChanged, this, &SettingWidget::showSyncStatus);
        connect(ui->syncNow_Btn, &QPushButton::clicked, sync, &SyncService::slotSyncNow);
    }
    // This also runs when there is no sync service; the labels then come from a
    // default-constructed SyncStatus.
    showSyncStatus();

    // Each timeout refreshes the FES and oximeter buttons. The timer runs only between a
    // non-spontaneous show and a non-spontaneous hide of the page.
    m_checkTimer = new QTimer(this);
    m_checkTimer->setObjectName(QStringLiteral("check_Timer"));
    m_checkTimer->setInterval(kCheckIntervalMs);
    connect(m_checkTimer, &QTimer::timeout, this, &SettingWidget::slotCheckTimerSlot);
    // A link that opens or closes updates the FES button's text at once, without waiting for the
    // next check.
    connect(&FesControlDialog::getInstance()->link(), &FesLink::signalLinkStateChanged, this, [this](bool open) {
        m_fesEnabled = open;
        showFesEnabled();
    });

    // This is single-shot: showEvent sends the version query and then starts this timer. The lower
    // machine's version is therefore read 1000 ms after the query.
    m_versionTimer = new QTimer(this);
    m_versionTimer->setObjectName(QStringLiteral("version_Timer"));
    m_versionTimer->setSingleShot(true);
    m_versionTimer->setInterval(kVersionDelayMs);
    connect(m_versionTimer, &QTimer::timeout, this, [this] {
        const QString version = IceModule::getInstance()->getLowerMachineVersion();
        // A machine that has not answered shows a dash rather than an empty place.
        ui->lowVersion_Label->setText(version.isEmpty() ? QStringLiteral("--") : version);
    });

    // Checking the saved language's radio switches the application to it; neither radio is
    // checked in the form, so Chinese is installed too, with Qt's own Chinese button texts.
    const int language = LanguageManager::getInstance()->readLanguage();
    // A saved value that is neither Chinese_E nor English_E leaves both radios unchecked.
    if (language == Chinese_E)
        ui->CH_RadioButton->setChecked(true);
    else if (language == English_E)
        ui->EN_RadioButton->setChecked(true);
    // The toggled slots already apply the look for a radio checked above. This call also covers
    // the case where neither radio was checked.
    applyLanguageLook(language);

    // A single TorqueDialog lives as long as the page, and its finished() signal carries each
    // answer back.
    m_torqueDialog = new TorqueDialog(this);
    connect(m_torqueDialog, &QDialog::finished, this, &SettingWidget::torqueDialogFinished);
    for (QAbstractButton *radio : {ui->torque_Low, ui->torque_Middle, ui->torque_Hign})
        connect(radio, &QAbstractButton::clicked, this, &SettingWidget::on_torque_Radio_clicked);
    checkKeptTorqueRadio();

    // The oximeter state reads "not connected" until slotOximeterStateChanged reports otherwise,
    // because m_oximeterConnected starts false.
    m_oximeterDialog = new MaiBoXueyangDialog(this);
    showOximeterState();
}

SettingWidget::~SettingWidget()
{
    // Only ui is deleted by hand. The timers, the button group and the dialogs are children of
    // this page and go with it.
    delete ui;
}

void SettingWidget::on_resetPassword_Btn_clicked()
{
    OperatorAccount account;
    // The result only picks the notice text. The reason for a failure goes to the log alone.
    const bool done = account.reset();
    if (!done)
        qWarning().noquote() << "password reset not written:" << account.lastError();
    showNotice(OperatorAccount::resetMessage(done));
}

void SettingWidget::on_bioelectricity_Btn_clicked()
{
    // A dialog is made here if the pointer is null. show() followed by raise() brings an already
    // open dialog to the front.
    if (!m_oximeterDialog)
        m_oximeterDialog = new MaiBoXueyangDialog(this);
    m_oximeterDialog->show();
    m_oximeterDialog->raise();
}

void SettingWidget::on_systemSetting_Btn_clicked()
{
    showTab(kSystemTab);
}

void SettingWidget::on_secretManage_Btn_clicked()
{
    showTab(kPasswordTab);
    // Coming back to the password tab clears tips left over from an earlier attempt.
    ui->originalPasswordTips_Label->hide();
    ui->confirmPasswordTips_Label->hide();
}

void SettingWidget::on_productMsg_Btn_clicked()
{
    showTab(kProductTab);
}

void SettingWidget::on_cancelPassword_Btn_clicked()
{
    ui->originalPassword_LineEdit->clear();
    ui->newPassword_LineEdit->clear();
    ui->confirmPassword_LineEdit->clear();
}

void SettingWidget::on_savePassword_Btn_clicked()
{
    // Both tips are hidden first, so that at most one of them shows, and only for this attempt.
    ui->originalPasswordTips_Label->hide();
    ui->confirmPasswordTips_Label->hide();
    OperatorAccount account;
    const OperatorAccount::ChangeResult result = account.changePassword(
        ui->originalPassword_LineEdit->text(), ui->newPassword_LineEdit->text(), ui->confirmPassword_LineEdit->text());
    switch (result) {
    case OperatorAccount::WrongOld:
        ui->originalPasswordTips_Label->setText(OperatorAccount::changeMessage(result));
        ui->originalPasswordTips_Label->show();
        break;
    case OperatorAccount::Mismatch:
        ui->confirmPasswordTips_Label->setText(OperatorAccount::changeMessage(result));
        ui->confirmPasswordTips_Label->show();
        break;
    case OperatorAccount::Changed:
        // On success the three fields are emptied through the cancel handler before the notice is
        // shown.
        on_cancelPassword_Btn_clicked();
        showNotice(OperatorAccount::changeMessage(result));
        break;
    case OperatorAccount::WriteFailed:
        // The fields stay, so that the user can try again once the folder is writable.
        qWarning().noquote() << "password change not written:" << account.lastError();
        showNotice(OperatorAccount::changeMessage(result));
        break;
    }
}

void SettingWidget::slotCheckTimerSlot()
{
    // The manager is where boxes are connected: it is offered whether or not the link runs.
    m_fesEnabled = FesControlDialog::getInstance()->link().isLinkOpen();
    // FESConfig_Btn is enabled with the enabled style on every tick. Only bioelectricity_Btn
    // follows a state, the oximeter connection.
    ui->FESConfig_Btn->setEnabled(true);
    ui->FESConfig_Btn->setStyleSheet(QLatin1String(kEnabledStyle));
    showFesEnabled();
    ui->bioelectricity_Btn->setEnabled(m_oximeterConnected);
    ui->bioelectricity_Btn->setStyleSheet(QLatin1String(m_oximeterConnected ? kEnabledStyle : kDisabledStyle));
    showOximeterState();
}

void SettingWidget::slotOximeterStateChanged(bool connected)
{
    m_oximeterConnected = connected;
    showOximeterState();
}

void SettingWidget::on_CH_RadioButton_toggled(bool checked)
{
    // Checking one radio unchecks the other, which sends toggled(false); only the newly checked
    // radio acts.
    if (!checked)
        return;
    LanguageManager::getInstance()->setLanguage(Chinese_E);
    applyLanguageLook(Chinese_E);
}

void SettingWidget::on_EN_RadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    LanguageManager::getInstance()->setLanguage(English_E);
    applyLanguageLook(English_E);
}

void SettingWidget::on_Up_Btn_clicked()
{
    sendHeightStep(kHeightUp);
}

void SettingWidget::on_down_Btn_clicked()
{
    sendHeightStep(kHeightDown);
}

void SettingWidget::on_torque_Radio_clicked()
{
    const auto *radio = qobject_cast<QAbstractButton *>(sender());
    // When this is called other than from a radio's signal, sender() is not a button and the
    // pending level becomes -1. An accepted dialog then changes nothing.
    m_pendingTorqueLevel = radio ? torqueLevelOf(radio->objectName()) : -1;
    // Window-modal without a nested event loop: the answer arrives in torqueDialogFinished().
    m_torqueDialog->open();
}

void SettingWidget::on_FESConfig_Btn_clicked()
{
    FesControlDialog::getInstance()->show();
    FesControlDialog::getInstance()->raise();
}

void SettingWidget::on_OpenFES_Btn_clicked()
{
    FesLink &link = FesControlDialog::getInstance()->link();
    // The button toggles: an enabled link is shut down, otherwise startFes() is tried. A failed
    // start leaves m_fesEnabled false.
    if (m_fesEnabled) {
        // Switched off by hand: the boxes go off before the link goes.
        link.switchAllOutputsOff();
        link.closeLink();
        m_fesEnabled = false;
    } else if (FesControlDialog::getInstance()->startFes()) {
        m_fesEnabled = true;
    }
    showFesEnabled();
}

void SettingWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page shown, not a window restored: one version query each time the page comes up.
    if (event->spontaneous())
        return;
    CCommunicateAPI::getInstance()->sendVersionQuery();
    m_versionTimer->start();
    m_checkTimer->start();
}

void SettingWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only a non-spontaneous hide stops the timer, so a minimized window keeps it running.
    if (!event->spontaneous())
        m_checkTimer->stop();
}

void SettingWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Retranslation puts back the texts set in the form, so every text and look set in code is
        // applied again below.
        ui->retranslateUi(this);
        applyLanguageLook(LanguageManager::getInstance()->getLanguage());
        showFesEnabled();
        showOximeterState();
        showSyncStatus();
    }
    QWidget::changeEvent(event);
}

void SettingWidget::showTab(int index)
{
    // The index must be one of the three tab ids: button(index) is dereferenced without a check.
    m_tabGroup->button(index)->setChecked(true);
    ui->stackedWidget->setCurrentIndex(index);
}

void SettingWidget::applyLanguageLook(int language)
{
    // Worked example for Chinese: 15 pt, width 230 − 28 = 202 px and height 60 − 4 = 56 px.
    // English gives 13 pt and a width of 265 − 28 = 237 px.
    const ProductButtonLook &look = language == Chinese_E ? kChineseLook : kEnglishLook;
    // Style sheet geometry, as the form's: the application's button rules would override a
    // plain setFont() or setFixedSize().
    ui->productMsg_Btn->setStyleSheet(
        QStringLiteral(
            "font-size: %1pt; font-weight: bold; min-width: %2px; max-width: %2px; min-height: %3px; max-height: %3px;")
            .arg(look.pointSize)
            .arg(look.size.width() - kTabFrameWidth)
            .arg(look.size.height() - kTabFrameHeight));
    ui->label_9->setPixmap(QPixmap(QLatin1String(look.picture)));
}

void SettingWidget::torqueDialogFinished(int result)
{
    // Result 1 is QDialog::Accepted. The level is stored and sent to IceModule only when the
    // dialog was accepted and a valid radio was tapped.
    if (result == 1 && m_pendingTorqueLevel >= 0) {
        m_torqueLevel = uint8_t(m_pendingTorqueLevel);
        IceModule::getInstance()->setTorqueLevel(m_torqueLevel);
        qDebug() << "torque level" << m_torqueLevel;
    }
    // The pending level is cleared after every answer, so a later accept cannot reuse a stale tap.
    m_pendingTorqueLevel = -1;
    // A cancelled dialog puts the previous choice back.
    checkKeptTorqueRadio();
}

void SettingWidget::checkKeptTorqueRadio()
{
    QAbstractButton *radios[] = {ui->torque_Low, ui->torque_Middle, ui->torque_Hign};
    // m_torqueLevel is unsigned, so values of 3 or more check no radio and leave the radios as
    // they were.
    if (m_torqueLevel < 3)
        radios[m_torqueLevel]->setChecked(true);
}

void SettingWidget::sendHeightStep(uint8_t step)
{
    // The step is sent only while the emergency state is 0. Otherwise the press does nothing and
    // gives no notice.
    if (IceModule::getInstance()->getEmergencyState() == 0)
        CCommunicateAPI::getInstance()->sendRealTimeParam(DeviceProtocol::kItemSpeedStep, step);
}

void SettingWidget::showFesEnabled()
{
    ui->OpenFES_Btn->setText(m_fesEnabled ? tr("已启用") : tr("启用"));
}

void SettingWidget::showOximeterState()
{
    ui->bioelectricityState_Label->setText(m_oximeterConnected ? tr("已连接") : tr("未连接"));
}

void SettingWidget::showNotice(const QString &text)
{
    // Opened, not run: the page's event loop goes on while the box is up.
    auto *box = new QMessageBox(QMessageBox::Warning, OperatorAccount::messageTitle(), text, QMessageBox::Ok, this);
    // The box deletes itself when closed, so several notices can be open at once without leaking.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString SettingWidget::chooseFolder(const QString &title)
{
    // Removable drives first: a backup belongs off this PC.
    return TargetChooserDialog::chooseFolder(this, title);
}

void SettingWidget::on_backup_Btn_clicked()
{
    const QString target = chooseFolder(tr("选择备份位置"));
    // An empty path means the user cancelled, and nothing is backed up.
    if (target.isEmpty())
        return;
    const DataBackup::Result result = DataBackup().backupTo(target);
    showNotice(result.ok ? tr("数据已备份到 %1").arg(QDir::toNativeSeparators(result.folder))
                         : tr("备份失败：%1").arg(result.problem));
}

void SettingWidget::on_restore_Btn_clicked()
{
    const QString folder = chooseFolder(tr("选择要恢复的备份文件夹"));
    if (folder.isEmpty())
        return;
    // A damaged copy is refused before anyone is asked for a password.
    QString problem;
    // check() fills problem with the reason, which is shown in the failure notice.
    if (!DataBackup::check(folder, &problem)) {
        showNotice(tr("恢复失败：%1").arg(problem));
        return;
    }
    TorqueDialog password(this);
    password.setPurpose(QT_TRANSLATE_NOOP("TorqueDialog", "恢复数据"),
                        QT_TRANSLATE_NOOP("TorqueDialog", "请输入密码以恢复数据；当前数据将另存后被替换"));
    password.setWindowModality(Qt::WindowModal);
    // exec() runs a window-modal loop here. Any answer other than 1 (Accepted) leaves the data
    // untouched and the database open.
    if (password.exec() != 1)
        return;

    // The database is closed before the restore so that its files can be replaced. It is reopened
    // below whatever the restore's outcome.
    CDatabaseInterface::getInstance()->closeDB();
    const DataBackup::Result result = DataBackup().restoreFrom(folder);
    // The restored file (or, after a failure, the untouched one) is opened and checked as at start.
    if (!Startup::openDatabase(true)) {
        // If the database cannot be reopened, the event loop is asked to end with code -1, and no
        // notice is shown.
        QCoreApplication::exit(-1);
        return;
    }
    showNotice(result.ok ? tr("数据已恢复。被替换的文件保存在 %1").arg(QDir::toNativeSeparators(result.folder))
                         : tr("恢复失败：%1").arg(result.problem));
}

void SettingWidget::showSyncStatus()
{
    SyncService *sync = SyncService::current();
    const SyncStatus status = sync ? sync->status() : SyncStatus();
    // When the state is Off, the page says no server is set, hides the last-sync line and disables
    // the sync button.
    const bool on = status.state != SyncStatus::State::Off;
    ui->syncServer_Label->setText(on ? tr("服务器：%1").arg(status.server) : tr("未设置服务器"));
    ui->syncState_Label->setText(status.text());
    ui->lastSync_Label->setText(
        status.lastSync.isValid()
            ? tr("上次同步：%1").arg(status.lastSync.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            : tr("上次同步：无"));
    ui->lastSync_Label->setVisible(on);
    ui->syncNow_Btn->setEnabled(on);
}
