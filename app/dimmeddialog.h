#pragma once

#include <QDialog>

// A frameless dialog whose whole area dims the page behind its panel (black at alpha
// 0x6464 of 0xFFFF); the panel itself comes from the dialog's form. Where the system does not
// blend translucent windows, the dialog is shaped to its panel instead of painting black.
class DimmedDialog : public QDialog
{
    Q_OBJECT
public:
    // A window may keep part of itself in view under its dialogs: it names the rest, in its own
    // coordinates, in this property (a QRect); a dialog whose panel fits there covers only that.
    static constexpr const char *kPromptAreaProperty = "promptArea";

    explicit DimmedDialog(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Lays the dialog over the whole window of its parent, or over the whole screen.
    void coverHostWindow();
};
