/*
 * Builds and keeps current the bar across the top of the main window. The constructor sets up the
 * generated form and adds a label for the trainer's link state to the left of the connection icon.
 * It then wires three sources into the bar: text from the communication singleton, a 3000 ms timer
 * that polls the device state, and the status signal of the current sync service. Page changes
 * arrive through setTitleByPage, which also stores the page so a language change can redraw it.
 * Back clicks read the current page from the page-control singleton and request its parent page,
 * with m_fesFlag choosing between the two cycling branches.
 */
#include "shell/titlewidget.h"

#include "app/linkstatetext.h"

#include "comm/ccommunicateapi.h"
#include "platform/systempower.h"
#include "shell/sounddialog.h"
#include "sync/syncservice.h"
#include "training/icemodule.h"
#include "ui_titlewidget.h"
#include "users/loginwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

// The title of each page, by page number; the empty ones show no title.
constexpr const char *kPageTitles[] = {
    QT_TRANSLATE_NOOP("TitleWidget", "功能选择"), "",
    QT_TRANSLATE_NOOP("TitleWidget", "用户管理"), QT_TRANSLATE_NOOP("TitleWidget", "软件设置"),
    QT_TRANSLATE_NOOP("TitleWidget", "模式选择"), QT_TRANSLATE_NOOP("TitleWidget", "FES参数"),
    QT_TRANSLATE_NOOP("TitleWidget", "踏车参数"), QT_TRANSLATE_NOOP("TitleWidget", "FES踏车训练"),
    QT_TRANSLATE_NOOP("TitleWidget", "参数设置")};

// Every page change the bar asks for, from the back logic or the user button, goes through this
// one singleton call.
void requestPage(E_PAGENAME page)
{
    MainWindowPageControl::getInstance()->setCurrentPage(page);
}

} // namespace

TitleWidget::TitleWidget(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TitleWidget>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The form's quit button and both signal labels start hidden; setTitleByPage hides the quit
    // button again on every page change.
    ui->quit_Btn->hide();
    ui->signal_Label->hide();
    ui->wifiSignal2_Label->hide();
    // The trainer's state in a word beside its icon; the link warnings keep the space before it.
    auto *linkState = new QLabel(this);
    linkState->setObjectName(QStringLiteral("linkState_Label"));
    linkState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linkState->setStyleSheet(QStringLiteral("font-size: 20px;"));
    const QRect icon = ui->wifiSignal_Label->geometry();
    // The label is 260 pixels wide and ends 8 pixels left of the icon, with the icon's top and
    // height: with the icon at x = 900 it spans x = 632 to 892.
    linkState->setGeometry(icon.left() - 268, icon.top(), 260, icon.height());
    // The state text is narrowed to stop 8 pixels before the new label: with state_label at x =
    // 100 and the label at x = 632, its width becomes 632 - 100 - 8 = 524.
    ui->state_label->setGeometry(ui->state_label->x(), ui->state_label->y(), linkState->x() - ui->state_label->x() - 8,
                                 ui->state_label->height());
    connect(ui->back1_Btn, &QPushButton::clicked, this, &TitleWidget::slotBackClicked);
    connect(ui->back2_Btn, &QPushButton::clicked, this, &TitleWidget::slotBackClicked);
    connect(CCommunicateAPI::getInstance(), &CCommunicateAPI::signalCommunicateChanged, this,
            &TitleWidget::slotStateChanged);

    m_statusTimer = new QTimer(this);
    m_statusTimer->setObjectName(QStringLiteral("status_Timer"));
    connect(m_statusTimer, &QTimer::timeout, this, &TitleWidget::slotCheckTimer);
    m_statusTimer->start(kStatusIntervalMs);
    // Called once directly so the icon and the word show at once rather than after the first 3000
    // ms timeout.
    slotCheckTimer();

    SyncService *sync = SyncService::current();
    // Without a current sync service no signal is connected, and a default-constructed SyncStatus
    // supplies the icon and the word.
    if (sync)
        connect(sync, &SyncService::signalStatusChanged, this, &TitleWidget::showSyncStatus);
    showSyncStatus(sync ? sync->status() : SyncStatus());
}

void TitleWidget::showSyncStatus(const SyncStatus &status)
{
    ui->syncIcon_Label->setPixmap(QPixmap(status.iconPath()));
    ui->syncState_Label->setText(status.text());
    // The label shows only the short status text; the last error is kept in the tooltip.
    ui->syncState_Label->setToolTip(status.lastError);
}

TitleWidget::~TitleWidget() = default;

void TitleWidget::setTitleByPage(int page)
{
    // Stored so that changeEvent can rebuild the title for the same page after a language change.
    m_page = page;
    const bool known = MainWindowPageControl::isPage(page);
    // isPage guards the index into kPageTitles; tr runs at call time so the title follows the
    // current language, and an empty entry gives an empty title.
    ui->title_Label->setText(known ? tr(kPageTitles[page]) : QString());
    // The training page hides both back buttons and any other known page shows them;
    // FesBicyclePage_E and unknown values leave the buttons as they were.
    if (page == TrainingPage_E)
        setBackButtonsVisible(false);
    else if (known && page != FesBicyclePage_E)
        setBackButtonsVisible(true);
    ui->quit_Btn->hide();
}

void TitleWidget::setBackButtonsVisible(bool visible)
{
    ui->back1_Btn->setVisible(visible);
    ui->back2_Btn->setVisible(visible);
}

void TitleWidget::setFesFlag(int8_t flag)
{
    m_fesFlag = flag;
}

void TitleWidget::setUserName(const QString &name)
{
    ui->user_Btn->setText(name);
}

void TitleWidget::slotBackClicked()
{
    const int current = MainWindowPageControl::getInstance()->getCurrentPage();
    const bool known = MainWindowPageControl::isPage(current);
    // An unknown page is logged as 0 and ignored.
    qDebug().noquote() << QStringLiteral("当前页") << (known ? current : 0);
    if (!known)
        return;
    switch (current) {
    case MainPage_E:
        askForLogin();
        break;
    // The training page does nothing here; its back buttons are hidden by setTitleByPage.
    case TrainingPage_E:
        break;
    case FesPage_E:
        // Example: with m_fesFlag at 1 the stimulation page goes back to BicycleModePage_E, and
        // with 0 it goes back to MainPage_E.
        requestPage(m_fesFlag ? BicycleModePage_E : MainPage_E);
        break;
    case FesBicyclePage_E:
        requestPage(FesBicycleModePage_E);
        break;
    case TrainParamPage_E:
        // The cycling-parameter page goes back to the mode page of the branch it came from:
        // FesBicycleModePage_E with the flag set, BicycleModePage_E without it.
        requestPage(m_fesFlag ? FesBicycleModePage_E : BicycleModePage_E);
        break;
    default:
        // Every other known page goes back to the main page.
        requestPage(MainPage_E);
        break;
    }
}

void TitleWidget::askForLogin()
{
    // A user input, not live data: the nested loop of exec() holds no receive path.
    LoginWidget login(window());
    // exec blocks in a nested event loop until the login closes; window-modal blocks only the main
    // window.
    login.setWindowModality(Qt::WindowModal);
    // A result of 1 means a user logged in; any other result ends the application through
    // QCoreApplication::quit.
    if (login.exec() == 1)
        return;
    // Escaping the login must not give the program back without a user.
    qDebug().noquote() << QStringLiteral("the login ended without a user: the program ends");
    QCoreApplication::quit();
}

void TitleWidget::on_user_Btn_clicked()
{
    requestPage(UserPage_E);
}

void TitleWidget::slotCheckTimer()
{
    // Any non-zero device state counts as connected.
    const bool connected = IceModule::getInstance()->getDeviceState() != 0;
    ui->wifiSignal_Label->setPixmap(QPixmap(connected
                                                ? QStringLiteral(":/DependFile/Source/signal/deviceConnected.png")
                                                : QStringLiteral(":/DependFile/Source/signal/deviceDisconnected.png")));
    // No member holds the label, so it is found by the object name set in the constructor; if it
    // is not found, only the icon changes.
    if (auto *linkState = findChild<QLabel *>(QStringLiteral("linkState_Label")))
        linkState->setText(LinkStateText::trainer(connected));
}

void TitleWidget::on_quit_Btn_clicked()
{
    emit signalCloseWindow();
}

void TitleWidget::slotStateChanged(QString text)
{
    ui->state_label->setText(text);
}

void TitleWidget::on_sound_Button_clicked()
{
    // Made on first use: finding the sound system may take a moment.
    if (!m_soundDialog)
        m_soundDialog = new SoundDialog(window());
    // Made once with the main window as parent and reused on later clicks; open() shows it
    // window-modal and returns at once.
    m_soundDialog->open();
}

QString TitleWidget::upPicturePath()
{
    // Example: with the application in /opt/app the path is
    // /opt/app/DependFile/Source/trainDisplayPage/upPicture.png.
    return QCoreApplication::applicationDirPath() + QLatin1String(kUpPictureFolder) + QLatin1String(kUpPictureFile);
}

bool TitleWidget::saveUpPicture()
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1String(kUpPictureFolder);
    // The folder check only decides when the message is logged: a missing folder logs before the
    // attempt, and an existing one logs only if saving fails, so the message appears at most once.
    const bool folderExists = QDir(folder).exists();
    if (!folderExists)
        qDebug().noquote() << QStringLiteral("保存图片失败");
    // grab renders the whole bar into a pixmap, which is then written as PNG.
    const bool saved = grab().save(upPicturePath(), "PNG");
    if (!saved && folderExists)
        qDebug().noquote() << QStringLiteral("保存图片失败");
    return saved;
}

void TitleWidget::changeEvent(QEvent *event)
{
    // retranslateUi resets the form's texts. The stored page's title, the link word and the sync
    // word are then rebuilt, because these are set in code rather than in the form.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setTitleByPage(m_page);
        slotCheckTimer();
        SyncService *sync = SyncService::current();
        showSyncStatus(sync ? sync->status() : SyncStatus());
    }
    // The event always goes on to the base class, whatever its type.
    QWidget::changeEvent(event);
}
