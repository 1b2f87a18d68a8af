#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPixmap>

// Dresses every message box of the program as its own dialogs look: a white panel with a frame
// (there may be no window manager to draw one), its title inside, a drawn icon and touch-sized
// buttons. Installed on the application once the style sheet is applied.
class MessageBoxLook : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 72;
    static constexpr const char *kTitleName = "messageTitle_Label";

    explicit MessageBoxLook(QObject *parent = nullptr);
    // Installs one look on the application; later calls do nothing.
    static void install();
    // The icon drawn for a kind of box; a null pixmap for NoIcon.
    static QPixmap icon(QMessageBox::Icon kind, int size = kIconSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void dress(QMessageBox *box);
    static void placeTitle(QMessageBox *box);
};
