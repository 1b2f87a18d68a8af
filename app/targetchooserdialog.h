#pragma once

#include "app/dimmeddialog.h"

#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class TargetChooserDialog;
}

// Where to write a file or folder, chosen by touch: the removable drives mounted on the machine
// and the documents folder as large rows, the proposed file name editable, and the desktop file
// dialog behind "other folder" for anything else.
class TargetChooserDialog : public DimmedDialog
{
    Q_OBJECT
public:
    struct Place
    {
        QString name;
        QString path;
        bool removable;
    };

    // Folders named in this environment variable (separated as PATH is) are offered as
    // removable places before the real ones, so tests and demonstrations need no drive.
    static constexpr const char *kExtraPlacesVariable = "ROTAFLEX_EXTRA_PLACES";

    // The extra places, the removable drives mounted on the machine (QStorageInfo) and the
    // documents folder (the home folder where none exists), in that order.
    static QList<Place> places();
    // Whether a volume mounted at this root is a removable drive: under /media, /run/media or
    // /mnt on Linux, any drive but the system drive on Windows.
    static bool isRemovableRoot(const QString &rootPath);

    // The full path of the file to write, the suffix (".pdf") added when the name lacks it;
    // empty when cancelled.
    static QString chooseFile(QWidget *parent, const QString &title, const QString &proposedName,
                              const QString &suffix);
    // The chosen folder; empty when cancelled.
    static QString chooseFolder(QWidget *parent, const QString &title);

    // A chooser for a file (a suffix given) or a folder (suffix empty, name ignored).
    TargetChooserDialog(QWidget *parent, const QString &title, const QString &proposedName, const QString &suffix,
                        bool chooseFolder);
    ~TargetChooserDialog() override;

    // What confirm would hand back now; empty while no place or no usable name is chosen.
    QString target() const;
    // The answer after exec(): target() on confirm, the desktop dialog's pick, or empty.
    QString chosen() const { return m_chosen; }

private slots:
    void on_confirm_Btn_clicked();
    void on_cancel_Btn_clicked();
    void on_otherFolder_Btn_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fillPlaces();
    void updateState();
    void retranslate();
    QString fileNameWithSuffix() const;

    std::unique_ptr<Ui::TargetChooserDialog> m_ui;
    QString m_title;
    QString m_suffix;
    bool m_folderOnly;
    QList<Place> m_places;
    QString m_chosen;
};
