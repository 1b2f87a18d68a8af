/*
 * Moves the two side panels sideways with one position animation each, and keeps a handle button
 * beside the inner edge of each panel. The event filter on both panels places the handles again on
 * every move or resize, so they follow the animation frame by frame. m_shown drives the arrows and
 * tooltips; toggle() and bringBack() change it after starting a slide, while slide() leaves it
 * unchanged.
 */
#include "training/sidepanels.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QWidget>

namespace {

QPushButton *makeHandle(QWidget *page, const char *name)
{
    // The handle belongs to the page, not to the panel, so it stays visible when the panel slides
    // off the screen.
    auto *handle = new QPushButton(page);
    handle->setObjectName(QLatin1String(name));
    handle->setFocusPolicy(Qt::NoFocus);
    handle->setFixedSize(SidePanels::kHandleWidth, SidePanels::kHandleHeight);
    handle->setStyleSheet(QStringLiteral(
        "QPushButton { min-width: 0; min-height: 0; padding: 0; font-size: 40px; font-weight: bold; color: #1E3A4C;"
        " background-color: rgba(255, 255, 255, 235); border: 2px solid #C9D4DE; border-radius: 12px; }"
        "QPushButton:pressed { background-color: #E4F4FC; }"));
    handle->show();
    return handle;
}

} // namespace

SidePanels::SidePanels(QWidget *left, QWidget *right, QObject *parent)
    : QObject(parent), m_left(new QPropertyAnimation(left, "pos", this)),
      m_right(new QPropertyAnimation(right, "pos", this)), m_leftPanel(left), m_rightPanel(right)
{
    m_left->setDuration(kAnimationMs);
    m_right->setDuration(kAnimationMs);
    // Both panels need a parent widget, which becomes their handle's parent.
    m_leftHandle = makeHandle(left->parentWidget(), "leftHandle_Btn");
    m_rightHandle = makeHandle(right->parentWidget(), "rightHandle_Btn");
    connect(m_leftHandle, &QPushButton::clicked, this, &SidePanels::toggle);
    connect(m_rightHandle, &QPushButton::clicked, this, &SidePanels::toggle);
    left->installEventFilter(this);
    right->installEventFilter(this);
    placeHandles();
    showHandleTexts();
}

bool SidePanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeHandles();
    return QObject::eventFilter(watched, event);
}

// The handles ride on the panels' inner edges and stay on the screen when the panels are out.
void SidePanels::placeHandles()
{
    // Both handles take the left panel's vertical centre: a panel at y 120 and 800 high puts them
    // at 120 + 325 = 445.
    const int top = m_leftPanel->y() + (m_leftPanel->height() - kHandleHeight) / 2;
    // The left panel out at x -430 with width 430 puts its handle at x 0; in view, at x 430.
    m_leftHandle->move(qMax(0, m_leftPanel->x() + m_leftPanel->width()), top);
    // The right panel in view at x 1490 puts its handle at 1442; out at 1920, the handle is held
    // at 1872, the last x where it fits.
    m_rightHandle->move(qMin(kScreenWidth - kHandleWidth, m_rightPanel->x() - kHandleWidth), top);
    // Raised above the panels and the game on every placing, since the panels move past them.
    m_leftHandle->raise();
    m_rightHandle->raise();
}

// Arrows that point where a tap sends the panels.
void SidePanels::showHandleTexts()
{
    // When shown, the arrows point outwards (left ‹, right ›); when hidden, they point inwards.
    m_leftHandle->setText(m_shown ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
    m_rightHandle->setText(m_shown ? QStringLiteral("\u203A") : QStringLiteral("\u2039"));
    const QString tip = m_shown ? tr("收起侧栏") : tr("展开侧栏");
    m_leftHandle->setToolTip(tip);
    m_rightHandle->setToolTip(tip);
}

void SidePanels::toggle()
{
    // Slides towards the opposite of the current flag, then flips the flag.
    slide(!m_shown);
    m_shown = !m_shown;
    showHandleTexts();
}

void SidePanels::slide(bool in)
{
    const QPoint leftIn(0, kTop);
    const QPoint leftOut(-kWidth, kTop);
    const QPoint rightIn(kScreenWidth - kWidth, kTop);
    const QPoint rightOut(kScreenWidth, kTop);
    // Running animations stop first; a tap during a slide then starts again from the full start
    // position, not from where the panels are.
    for (QPropertyAnimation *animation : {m_left, m_right})
        animation->stop();
    m_left->setStartValue(in ? leftOut : leftIn);
    m_left->setEndValue(in ? leftIn : leftOut);
    m_right->setStartValue(in ? rightOut : rightIn);
    m_right->setEndValue(in ? rightIn : rightOut);
    m_left->start();
    m_right->start();
}

bool SidePanels::toggleAt(int x)
{
    // The x range 435 to 1481 lies between the left panel's edge at 430 and the right panel's at
    // 1490.
    if (x < kToggleLeft || x > kToggleRight)
        return false;
    toggle();
    return true;
}

void SidePanels::bringBack()
{
    if (m_shown)
        return;
    slide(true);
    m_shown = true;
    showHandleTexts();
}
