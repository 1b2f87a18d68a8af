/*
 * When the environment variable holds 1, a timer owned by the object fires every 200 ms and closes
 * whichever modal widget is active, logging its title and, for a message box, its text; any other
 * value leaves everything untouched.
 */
#include "app/unattended.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace {
constexpr char kVariable[] = "ROTAFLEX_UNATTENDED";
constexpr int kAnswerDelayMs = 200;
} // namespace

Unattended::Unattended()
{
    if (qEnvironmentVariableIntValue(kVariable) != 1)
        return;
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Unattended::closeModalBox);
    timer->start(kAnswerDelayMs);
}

void Unattended::closeModalBox()
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box)
        return;
    qDebug().noquote() << QStringLiteral("unattended: closing \"%1\"").arg(box->windowTitle());
    // What the box said, so that an unattended run's log tells what a user would have read.
    if (auto *message = qobject_cast<QMessageBox *>(box))
        qDebug().noquote() << QStringLiteral("unattended: the box said: %1").arg(message->text().simplified());
    // A dialog is rejected, so its exec() returns as if cancelled; other modal widgets are just
    // closed.
    if (auto *dialog = qobject_cast<QDialog *>(box))
        dialog->reject();
    else
        box->close();
}
