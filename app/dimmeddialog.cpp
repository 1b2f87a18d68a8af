/*
 * A frameless, translucent dialog that paints a semi-transparent black veil over its whole area.
 * coverHostWindow places it over the host window's prompt area, the host window, or the primary
 * screen.
 */
#include "app/dimmeddialog.h"

#include "training/childrenshape.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

DimmedDialog::DimmedDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    new ChildrenShape(this);
}

void DimmedDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The alpha is 0x6464 out of 0xFFFF, which is about 39% opacity.
    painter.fillRect(rect(), QColor::fromRgba64(0, 0, 0, 0x6464));
}

void DimmedDialog::coverHostWindow()
{
    if (const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = host->property(kPromptAreaProperty).toRect();
        // The prompt area is used only when it is valid and at least as large as the minimum size
        // hint. With a hint of 400x300, an area of 380x500 bounds it to 380x300, so the whole host
        // window is covered instead.
        if (area.isValid() && minimumSizeHint().boundedTo(area.size()) == minimumSizeHint())
            setGeometry(QRect(host->mapToGlobal(area.topLeft()), area.size()));
        else
            setGeometry(host->geometry());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}
