/*
 * Lets a touch user pick where an export is written. places() collects the candidate folders, and
 * fillPlaces() turns them into list rows whose order matches m_places. target() then reads the
 * selected row and the edited name, and updateState() derives the confirm button and the overwrite
 * notice from it. Confirm stores target() in m_chosen; "other folder" stores the desktop dialog's
 * pick instead. The static choose functions run the dialog and return m_chosen.
 */
#include "app/targetchooserdialog.h"

#include "ui_targetchooserdialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {
// Each row also carries its folder in this role, besides its index into m_places.
constexpr int kPathRole = Qt::UserRole;

// Two lines per row: for example "移动磁盘 USB" (the translated "removable disk" label before the
// name) and then "/media/usb".
QString placeRow(const TargetChooserDialog::Place &place)
{
    const QString name = place.removable ? TargetChooserDialog::tr("移动磁盘 %1").arg(place.name) : place.name;
    return name + QLatin1Char('\n') + QDir::toNativeSeparators(place.path);
}
} // namespace

bool TargetChooserDialog::isRemovableRoot(const QString &rootPath)
{
#ifdef Q_OS_WIN
    const QString root = QDir::fromNativeSeparators(rootPath);
    // On Windows any root other than the system drive counts, compared case-insensitively: for
    // example "E:/" is removable and "C:/" is not.
    return !root.isEmpty() && root.compare(QStorageInfo::root().rootPath(), Qt::CaseInsensitive) != 0;
#else
    static const QStringList kMountFolders = {QStringLiteral("/media/"), QStringLiteral("/run/media/"),
                                              QStringLiteral("/mnt/")};
    for (const QString &folder : kMountFolders) {
        // The length check makes the bare "/media/" fail, while "/media/usb" passes.
        if (rootPath.startsWith(folder) && rootPath.size() > folder.size())
            return true;
    }
    return false;
#endif
}

QList<TargetChooserDialog::Place> TargetChooserDialog::places()
{
    QList<Place> result;
    // The list separator is ":" on Unix and ";" on Windows; folders that do not exist are skipped.
    const QStringList extra =
        QString::fromLocal8Bit(qgetenv(kExtraPlacesVariable)).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &path : extra) {
        const QFileInfo info(path);
        if (info.isDir())
            result.append({info.fileName(), info.absoluteFilePath(), true});
    }
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A read-only drive cannot take the export, so it is never listed.
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || !isRemovableRoot(volume.rootPath()))
            continue;
        QString name = volume.displayName();
        // The fallbacks are the last path part and then the whole root. The second matters for a
        // root such as "E:\", which has no last part.
        if (name.isEmpty() || name == volume.rootPath())
            name = QFileInfo(volume.rootPath()).fileName();
        if (name.isEmpty())
            name = QDir::toNativeSeparators(volume.rootPath());
        result.append({name, volume.rootPath(), true});
    }
    // The folder is only offered, never made: a chooser that merely opens must not write.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        result.append({tr("文档"), documents, false});
    else
        result.append({tr("主文件夹"), QDir::homePath(), false});
    return result;
}

QString TargetChooserDialog::chooseFile(QWidget *parent, const QString &title, const QString &proposedName,
                                        const QString &suffix)
{
    TargetChooserDialog dialog(parent, title, proposedName, suffix, false);
    dialog.exec();
    return dialog.chosen();
}

QString TargetChooserDialog::chooseFolder(QWidget *parent, const QString &title)
{
    TargetChooserDialog dialog(parent, title, QString(), QString(), true);
    dialog.exec();
    return dialog.chosen();
}

TargetChooserDialog::TargetChooserDialog(QWidget *parent, const QString &title, const QString &proposedName,
                                         const QString &suffix, bool chooseFolder)
    : DimmedDialog(parent), m_ui(std::make_unique<Ui::TargetChooserDialog>()), m_title(title), m_suffix(suffix),
      m_folderOnly(chooseFolder)
{
    m_ui->setupUi(this);
    m_ui->fileName_Label->setVisible(!m_folderOnly);
    m_ui->fileName_LineEdit->setVisible(!m_folderOnly);
    QString name = proposedName;
    // Example: "report.pdf" with ".pdf" shows "report"; fileNameWithSuffix puts the suffix back.
    if (!m_suffix.isEmpty() && name.endsWith(m_suffix, Qt::CaseInsensitive))
        name.chop(m_suffix.size());
    m_ui->fileName_LineEdit->setText(name);
    connect(m_ui->fileName_LineEdit, &QLineEdit::textChanged, this, &TargetChooserDialog::updateState);
    connect(m_ui->places_ListWidget, &QListWidget::currentRowChanged, this, &TargetChooserDialog::updateState);
    fillPlaces();
    // The connections come before fillPlaces, and retranslate ends in updateState, so the button
    // matches the first row.
    retranslate();
}

TargetChooserDialog::~TargetChooserDialog() = default;

void TargetChooserDialog::fillPlaces()
{
    m_places = places();
    m_ui->places_ListWidget->clear();
    for (const Place &place : m_places) {
        auto *item = new QListWidgetItem(placeRow(place), m_ui->places_ListWidget);
        item->setData(kPathRole, place.path);
        // The style's drive icon has no large size; the row's text says which is a drive.
        item->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    }
    // A removable drive first, as exports are carried away on one.
    m_ui->places_ListWidget->setCurrentRow(m_places.isEmpty() ? -1 : 0);
    updateState();
}

QString TargetChooserDialog::fileNameWithSuffix() const
{
    QString name = m_ui->fileName_LineEdit->text().trimmed();
    // The compare ignores case, so "report.PDF" is kept as it is rather than becoming
    // "report.PDF.pdf".
    if (!m_suffix.isEmpty() && !name.endsWith(m_suffix, Qt::CaseInsensitive))
        name += m_suffix;
    return name;
}

QString TargetChooserDialog::target() const
{
    const int row = m_ui->places_ListWidget->currentRow();
    // No selection, or a row the list holds beyond m_places, gives an empty target and so a
    // disabled confirm.
    if (row < 0 || row >= m_places.size())
        return QString();
    const QString folder = m_places.at(row).path;
    if (m_folderOnly)
        return folder;
    const QString base = m_ui->fileName_LineEdit->text().trimmed();
    // A name holding a separator or only a suffix would land elsewhere or be hidden.
    if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\'))
        || base == QLatin1String(".") || base == QLatin1String("..")
        || (!m_suffix.isEmpty() && base.compare(m_suffix, Qt::CaseInsensitive) == 0))
        return QString();
    return QDir(folder).filePath(fileNameWithSuffix());
}

void TargetChooserDialog::updateState()
{
    const QString path = target();
    m_ui->confirm_Btn->setEnabled(!path.isEmpty());
    // The notice is only a warning; confirm stays enabled and the file is replaced.
    const bool replaces = !m_folderOnly && !path.isEmpty() && QFileInfo::exists(path);
    m_ui->notice_Label->setText(replaces ? tr("已有同名文件，保存将替换它") : QString());
}

void TargetChooserDialog::on_confirm_Btn_clicked()
{
    m_chosen = target();
    if (!m_chosen.isEmpty())
        accept();
}

void TargetChooserDialog::on_cancel_Btn_clicked()
{
    m_chosen.clear();
    reject();
}

void TargetChooserDialog::on_otherFolder_Btn_clicked()
{
    QString picked;
    if (m_folderOnly) {
        // Either desktop dialog starts in the home folder, not at the row that is selected.
        picked = QFileDialog::getExistingDirectory(this, m_title, QDir::homePath());
    } else {
        const QString start = QDir(QDir::homePath()).filePath(fileNameWithSuffix());
        const QString filter = m_suffix.isEmpty() ? QString() : QLatin1Char('*') + m_suffix;
        picked = QFileDialog::getSaveFileName(this, m_title, start, filter);
        // The desktop dialog's answer skips target()'s name checks; only the suffix is added.
        if (!picked.isEmpty() && !m_suffix.isEmpty() && !picked.endsWith(m_suffix, Qt::CaseInsensitive))
            picked += m_suffix;
    }
    // Cancelled there: back to the chooser, which is still open.
    if (picked.isEmpty())
        return;
    m_chosen = picked;
    accept();
}

void TargetChooserDialog::showEvent(QShowEvent *event)
{
    coverHostWindow();
    DimmedDialog::showEvent(event);
}

void TargetChooserDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The documents row names itself in the current language.
        const int row = m_ui->places_ListWidget->currentRow();
        fillPlaces();
        if (row >= 0 && row < m_places.size())
            m_ui->places_ListWidget->setCurrentRow(row);
    }
    DimmedDialog::changeEvent(event);
}

void TargetChooserDialog::retranslate()
{
    m_ui->retranslateUi(this);
    // retranslateUi puts back the form's texts, so the given title has to be applied again after
    // it.
    if (!m_title.isEmpty()) {
        setWindowTitle(m_title);
        m_ui->title_Label->setText(m_title);
    }
    updateState();
}
