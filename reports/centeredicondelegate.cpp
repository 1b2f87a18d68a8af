/*
 * Paints an item with the style as usual but without its icon, then paints the icon alone at its
 * decoration size, centred in the cell.
 */
#include "reports/centeredicondelegate.h"

#include <QApplication>
#include <QPainter>

void CenteredIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    const QIcon icon = plain.icon;
    const QSize size = plain.decorationSize;
    plain.icon = QIcon();
    // Clearing the feature too stops the style from reserving room for the icon.
    plain.features &= ~QStyleOptionViewItem::HasDecoration;
    const QStyle *style = plain.widget ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    if (!icon.isNull())
        icon.paint(painter, QStyle::alignedRect(plain.direction, Qt::AlignCenter, size, plain.rect));
}
