/*
 * Gives every QMessageBox of the program a drawn icon and a title label inside the box. install()
 * puts one filter on the application, so it sees the events of every widget. On a box's show,
 * resize or title change the filter dresses the box once, with a title label flagged by a
 * property, and then places the title again each time. The look is redone on every such event
 * because the box's own relayouts and style changes undo it.
 */
#include "app/messageboxlook.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// With kMargin the title fills y 16 to 80, which is exactly the top margin that placeTitle leaves
// for it.
constexpr int kTitleHeight = 64;
constexpr int kMargin = 32;
const char *const kDressedProperty = "rotaflexDressed";

} // namespace

MessageBoxLook::MessageBoxLook(QObject *parent) : QObject(parent) {}

void MessageBoxLook::install()
{
    // Only a direct child counts, which is where the next line puts the filter, so a second call
    // finds it and returns.
    if (qApp->findChild<MessageBoxLook *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new MessageBoxLook(qApp));
}

QPixmap MessageBoxLook::icon(QMessageBox::Icon kind, int size)
{
    QColor colour;
    QString mark;
    switch (kind) {
    case QMessageBox::Information:
        colour = QColor(0x1E, 0x8C, 0x9E);
        mark = QStringLiteral("i");
        break;
    case QMessageBox::Question:
        colour = QColor(0x1E, 0x8C, 0x9E);
        mark = QStringLiteral("?");
        break;
    case QMessageBox::Warning:
        colour = QColor(0xE8, 0xA3, 0x17);
        mark = QStringLiteral("!");
        break;
    case QMessageBox::Critical:
        colour = QColor(0xD6, 0x45, 0x45);
        mark = QStringLiteral("\u00D7");
        break;
    case QMessageBox::NoIcon:
        return QPixmap();
    }
    // Example at the default 72: the circle is 68 wide, inset 2 px, and the mark is 39 px high.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (kind == QMessageBox::Warning) {
        const qreal s = size;
        QPainterPath triangle;
        triangle.moveTo(s / 2, s * 0.06);
        triangle.lineTo(s * 0.97, s * 0.92);
        triangle.lineTo(s * 0.03, s * 0.92);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size * 55 / 100);
    painter.setFont(font);
    painter.setPen(Qt::white);
    QRect markRect(0, 0, size, size);
    if (kind == QMessageBox::Warning)
        markRect.translate(0, size / 10);
    painter.drawText(markRect, Qt::AlignCenter, mark);
    return picture;
}

bool MessageBoxLook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize
        || event->type() == QEvent::WindowTitleChange) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            // The property makes sure the title label is created only once, however many events
            // arrive.
            if (!box->property(kDressedProperty).toBool())
                dress(box);
            placeTitle(box);
        }
    }
    // The event goes on to the box either way, so the box still handles it.
    return QObject::eventFilter(watched, event);
}

void MessageBoxLook::dress(QMessageBox *box)
{
    box->setProperty(kDressedProperty, true);
    auto *title = new QLabel(box);
    title->setObjectName(QLatin1String(kTitleName));
    title->show();
}

// The window's title inside the panel, where a window manager would have put it on a frame.
void MessageBoxLook::placeTitle(QMessageBox *box)
{
    auto *title = box->findChild<QLabel *>(QLatin1String(kTitleName), Qt::FindDirectChildrenOnly);
    if (!title)
        return;
    // The box lays itself out anew now and then (a new text, a style change): the room for the
    // title goes back in each time.
    const QMargins margins(kMargin, kTitleHeight + kMargin / 2, kMargin, kMargin);
    // Example: the margins become 32 all round and 80 on top. They are only set, and the box
    // re-laid out, when they differ, so resizing them here cannot trigger itself without end.
    if (QLayout *layout = box->layout(); layout && layout->contentsMargins() != margins) {
        layout->setContentsMargins(margins);
        layout->activate();
        box->adjustSize();
    }
    // The style puts its own icon back on a style change.
    if (auto *iconLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
        const QPixmap drawn = icon(box->icon());
        // The size compare tells the drawn picture from the style's; for NoIcon the label shrinks
        // to nothing.
        if (iconLabel->pixmap(Qt::ReturnByValue).size() != drawn.size() || drawn.isNull()) {
            iconLabel->setPixmap(drawn);
            iconLabel->setFixedSize(drawn.isNull() ? QSize(0, 0) : drawn.size());
        }
    }
    const QString text = box->windowTitle().trimmed();
    // An empty or blank title shows a translated default, so the header band is never empty.
    title->setText(text.isEmpty() ? tr("提示") : text);
    title->setGeometry(kMargin, kMargin / 2, box->width() - 2 * kMargin, kTitleHeight);
}
