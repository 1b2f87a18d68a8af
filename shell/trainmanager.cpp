/*
 * Implements the function choice page. Each training, settings or patients button asks the
 * page-control singleton for its page. The shut-down button first asks for confirmation in a
 * non-blocking message box and only then quits the application.
 */
#include "shell/trainmanager.h"

#include "shell/mainwindowpagecontrol.h"
#include "ui_trainmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

TrainManager::TrainManager(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TrainManager>())
{
    ui->setupUi(this);
    // A plain QWidget paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
}

TrainManager::~TrainManager() = default;

void TrainManager::on_bicycleTrain_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(BicycleModePage_E);
}

void TrainManager::on_fesBicycleTrain_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(FesBicycleModePage_E);
}

void TrainManager::on_fesTrain_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(FesPage_E);
}

void TrainManager::on_setting_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(SettingPage_E);
}

void TrainManager::on_patients_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(UserPage_E);
}

void TrainManager::on_shutDown_Btn_clicked()
{
    // A tap beside the intended button must not end the program.
    auto *box = new QMessageBox(QMessageBox::Question, tr("提示"), tr("确定退出程序吗？"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("quit_MessageBox"));
    box->setInformativeText(tr("所有电刺激输出将被关闭。"));
    QPushButton *quit = box->addButton(tr("退出"), QMessageBox::AcceptRole);
    quit->setObjectName(QStringLiteral("quit_Btn"));
    box->addButton(tr("取消"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancelQuit_Btn"));
    // Quit is the default, so Enter confirms; Cancel or closing the box leaves the program
    // running.
    box->setDefaultButton(quit);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda captures the quit button's pointer and compares it with the clicked button; any
    // other button does nothing.
    connect(box, &QMessageBox::buttonClicked, this, [quit](QAbstractButton *button) {
        if (button != quit)
            return;
        qDebug().noquote() << QStringLiteral("shut-down button: quitting");
        QCoreApplication::quit();
    });
    box->open();
}

void TrainManager::changeEvent(QEvent *event)
{
    // Only the generated form's texts need translating; this page sets none in code.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
