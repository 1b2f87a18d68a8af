/*
 * Lists a patient's stored training records one page at a time in a table of fixed size. Each row
 * has a tick box, the start, the duration, the mode, the body part, the end reason, and icons to
 * view or delete it. updateTableByID and reloadAfterDelete load every record of m_listedId into
 * m_records. showPage builds the rows of m_currentPage from those records, and showTexts fills in
 * the columns that depend on language, so a language change refreshes them without loading again.
 * A tap on an icon opens the report in a reused dialog from m_reports, or deletes the record with
 * its report once the user confirms.
 */
#include "reports/trainrecord.h"

#include "app/languagemanager.h"
#include "database/sessionendreason.h"
#include "reports/centeredicondelegate.h"
#include "reports/deletereportdialog.h"
#include "reports/progressdialog.h"
#include "reports/recordpaging.h"
#include "reports/recordstore.h"
#include "reports/recordtexts.h"
#include "reports/reportdialogset.h"
#include "reports/reportstore.h"
#include "ui_trainrecord.h"
#include "users/patientstore.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <iterator>

namespace {
// The height of every row; fitTable multiplies it by the rows per page to get the table's height.
constexpr int kRowHeight = 80;
constexpr int kColumnCount = 8;
constexpr int kViewColumn = 5;
constexpr int kDeleteColumn = 6;
// Added after the icons, it shows between the body part and the icons.
constexpr int kEndReasonColumn = 7;
// Widths by column number; they add up to 1170, and the table's width is that plus its frame.
constexpr int kColumnWidths[kColumnCount] = {60, 250, 130, 150, 180, 110, 110, 180};

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

TrainRecord::TrainRecord(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TrainRecord>()), m_reports(std::make_unique<ReportDialogSet>()),
      m_viewIcon(QStringLiteral(":/DependFile/Source/User/import.png")),
      m_deleteIcon(QStringLiteral(":/DependFile/Source/User/delete.png"))
{
    m_ui->setupUi(this);
    // Parented to the list, made once and reused for every delete.
    m_deleteDialog = new DeleteReportDialog(this);
    setupTable();
    // Only digits can be typed; an empty text is still allowed and is turned down later when the
    // Go button parses it.
    m_ui->trainRecordDestPage_LineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*$")), this));
    // Every tap on a cell comes here, including taps on blank rows, which the slot ignores.
    connect(m_ui->trainRecord_TableWidget, &QTableWidget::cellClicked, this, &TrainRecord::slotCellWidgetClicked);
}

TrainRecord::~TrainRecord() = default;

void TrainRecord::setupTable()
{
    QTableWidget *table = m_ui->trainRecord_TableWidget;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // No scroll bars are needed, because fitTable sizes the table to show every row and column.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setColumnCount(kColumnCount);
    // The row count is fixed: each page is drawn into these rows, and rows with no record are
    // blanked.
    table->setRowCount(RecordPaging::kRowsPerPage);
    for (int row = 0; row < RecordPaging::kRowsPerPage; ++row)
        table->setRowHeight(row, kRowHeight);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    table->horizontalHeader()->moveSection(kEndReasonColumn, kViewColumn);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setFont(QFont(QStringLiteral("黑体"), 15));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setIconSize(QSize(40, 40));
    // One delegate, owned by the table, serves both icon columns.
    auto *iconDelegate = new CenteredIconDelegate(table);
    table->setItemDelegateForColumn(kViewColumn, iconDelegate);
    table->setItemDelegateForColumn(kDeleteColumn, iconDelegate);
}

// The table shows its eight rows exactly, and the headings above it line up with its columns;
// the frame's width is known once the style sheet has been applied.
void TrainRecord::fitTable()
{
    QTableWidget *table = m_ui->trainRecord_TableWidget;
    table->ensurePolished();
    const int frame = table->frameWidth();
    // By column number; the form lays them out in the order the columns show.
    const QList<QLabel *> headings{m_ui->selectHead_Label, m_ui->dateHead_Label,     m_ui->durationHead_Label,
                                   m_ui->modeHead_Label,   m_ui->partHead_Label,     m_ui->viewHead_Label,
                                   m_ui->deleteHead_Label, m_ui->endReasonHead_Label};
    int width = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        // Each heading takes its column's width, so headings and columns stay lined up as long as
        // the widths set in setupTable do not change.
        headings.at(column)->setFixedSize(table->columnWidth(column), 56);
        width += table->columnWidth(column);
    }
    m_ui->heading_Frame->setFixedWidth(width + 2 * frame);
    // The heading frame gets the same side margins as the table's frame, so both start at the same
    // position.
    m_ui->heading_Frame->layout()->setContentsMargins(frame, 0, frame, 0);
    table->setFixedSize(width + 2 * frame, RecordPaging::kRowsPerPage * kRowHeight + 2 * frame);
}

int TrainRecord::interfaceLanguage() const
{
    return LanguageManager::getInstance()->getLanguage();
}

void TrainRecord::slotCheckUserChanged(int ID)
{
    updateTableByID(ID);
}

void TrainRecord::updateTableByID(int ID)
{
    // A new patient starts on page 1; the patient number is kept for later reloads, deletes and
    // the progress view.
    m_currentPage = 1;
    m_listedId = ID;
    int count = 0;
    // A failed load shows nothing rather than the rows of the patient listed before.
    if (!RecordStore::load(ID, &count, &m_records)) {
        clearList();
        return;
    }
    if (count < 1) {
        qDebug() << "TrainRecord::updateTableByID未查询到符合要求的数据";
        clearList();
        return;
    }
    setPageData(m_records.size());
    showPage();
}

void TrainRecord::clearList()
{
    m_records.clear();
    m_shownRows = 0;
    // The fixed rows stay in place; only their contents are removed.
    m_ui->trainRecord_TableWidget->clearContents();
    m_ui->allSelect_CheckBox->setChecked(false);
    m_currentPage = 1;
    setPageData(0);
}

// Pages are counted from the records loaded: a page beyond them would show nothing.
void TrainRecord::setPageData(int records)
{
    m_pageCount = RecordPaging::pageCount(records);
    setIndicator();
    // The page field goes back to 1 whenever the count changes, even when the current page stays
    // on another page.
    m_ui->trainRecordDestPage_LineEdit->setText(QStringLiteral("1"));
}

void TrainRecord::setIndicator()
{
    m_ui->trainRecordIndexPage_Label->setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(m_pageCount));
}

void TrainRecord::showPage()
{
    QTableWidget *table = m_ui->trainRecord_TableWidget;
    m_ui->allSelect_CheckBox->setChecked(false);
    table->clearContents();
    // The last page may be only partly filled; rows from m_shownRows onward get blank items.
    m_shownRows = RecordPaging::rowsOnPage(m_records.size(), m_currentPage);
    const int first = RecordPaging::firstRecord(m_currentPage);
    for (int row = 0; row < m_shownRows; ++row) {
        const ST_TrainRecord record = variantMapToTrainRecord(m_records.at(first + row));
        table->setItem(row, 0, new QTableWidgetItem);
        auto *tick = new QCheckBox;
        tick->setFixedWidth(40);
        tick->setLayoutDirection(Qt::RightToLeft);
        tick->setFocusPolicy(Qt::NoFocus);
        table->setCellWidget(row, 0, tick);
        table->setItem(row, 1, centredItem(record.startTimeStr));
        table->setItem(row, 2,
                       centredItem(RecordTexts::durationText(
                           m_records.at(first + row).value(QStringLiteral("reportSeconds")), record.trainTime)));
        // Mode, body part and end reason start empty and are filled by showTexts, which runs again
        // when the language changes.
        table->setItem(row, 3, centredItem(QString()));
        table->setItem(row, 4, centredItem(QString()));
        table->setItem(row, kEndReasonColumn, centredItem(QString()));
        table->setItem(row, kViewColumn, new QTableWidgetItem(m_viewIcon, QString()));
        table->setItem(row, kDeleteColumn, new QTableWidgetItem(m_deleteIcon, QString()));
    }
    // Blank items replace the icons of rows that held records on an earlier page.
    for (int row = m_shownRows; row < RecordPaging::kRowsPerPage; ++row) {
        table->setItem(row, kViewColumn, new QTableWidgetItem);
        table->setItem(row, kDeleteColumn, new QTableWidgetItem);
    }
    showTexts();
    qDebug() << "index" << m_pageCount;
}

// The mode and body texts of the shown rows in the interface's language.
void TrainRecord::showTexts()
{
    // Every language other than Chinese_E gets the English texts.
    const bool english = interfaceLanguage() != Chinese_E;
    for (int row = 0; row < m_shownRows; ++row) {
        const ST_TrainRecord record = recordAt(row);
        m_ui->trainRecord_TableWidget->item(row, 3)->setText(RecordTexts::modeText(record.trainMode, english));
        m_ui->trainRecord_TableWidget->item(row, 4)->setText(RecordTexts::bodyText(record.bodyPart, english));
        // Records of sessions that did not note how they ended show nothing there.
        const QVariant endReason =
            m_records.value(RecordPaging::firstRecord(m_currentPage) + row).value(QStringLiteral("endReason"));
        m_ui->trainRecord_TableWidget->item(row, kEndReasonColumn)
            ->setText(sessionEndReasonText(sessionEndReasonFrom(endReason)));
    }
}

ST_TrainRecord TrainRecord::recordAt(int row) const
{
    // QList::value gives an empty map for an index past the end, so a row with no record gives a
    // default record.
    return variantMapToTrainRecord(m_records.value(RecordPaging::firstRecord(m_currentPage) + row));
}

QCheckBox *TrainRecord::checkBoxAt(int row) const
{
    return qobject_cast<QCheckBox *>(m_ui->trainRecord_TableWidget->cellWidget(row, 0));
}

void TrainRecord::on_allSelect_CheckBox_clicked(bool checked)
{
    for (int row = 0; row < m_shownRows; ++row) {
        if (QCheckBox *tick = checkBoxAt(row))
            tick->setChecked(checked);
    }
}

void TrainRecord::on_delete_Btn_clicked()
{
    // The question is asked first, even when nothing is ticked.
    if (!confirmDelete())
        return;
    // Only the ticked rows of the page on screen are collected; ticks are not kept on other pages.
    QStringList ticked;
    for (int row = 0; row < m_shownRows; ++row) {
        const QCheckBox *tick = checkBoxAt(row);
        if (tick && tick->isChecked())
            ticked << recordAt(row).startTimeStr;
    }
    // When the delete fails, the list stays as it was.
    if (!ticked.isEmpty() && !RecordStore::deleteRecords(m_listedId, ticked))
        return;
    // When every shown row was ticked, the page is empty and the list steps back one page.
    reloadAfterDelete(ticked.size() == m_shownRows);
}

void TrainRecord::on_trainRecordFrontPage_btn_clicked()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    showPage();
    setIndicator();
}

void TrainRecord::on_trainRecordBackPage_btn_clicked()
{
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    showPage();
    setIndicator();
}

void TrainRecord::on_trainRecordGo_btn_clicked()
{
    bool ok = false;
    // The text is parsed as unsigned: an empty or non-numeric text fails, and 0 or a page past the
    // last one is ignored.
    const uint destination = m_ui->trainRecordDestPage_LineEdit->text().toUInt(&ok);
    if (!ok || destination < 1 || destination > m_pageCount)
        return;
    int count = 0;
    // The count is read from the store again without replacing the loaded records; an empty list
    // leaves the page as it is.
    if (!RecordStore::load(m_listedId, &count))
        return;
    qDebug() << "该用户总记录数据：" << count;
    if (count < 1)
        return;
    // The page number is set first because showPage reads it.
    m_currentPage = quint16(destination);
    setIndicator();
    showPage();
}

void TrainRecord::slotCellWidgetClicked(int row, int cloumn)
{
    // Taps on the blank rows past the records do nothing.
    if (row < 0 || row >= m_shownRows)
        return;
    // An empty start may have been stored as NULL; its report is looked up as the empty text.
    const ST_TrainRecord record = recordAt(row);
    const QString startTimeStr = record.startTimeStr.isNull() ? QStringLiteral("") : record.startTimeStr;
    // A session is the listed patient's record and report of that start, never another
    // patient's training that started in the same second.
    if (cloumn == kViewColumn) {
        // Opens without waiting; the reused dialog shows the stored report as an old one, so it
        // offers no save.
        m_reports->showReport(ReportStore::getReportDataByStartTime(record.ID, startTimeStr), false);
    } else if (cloumn == kDeleteColumn) {
        if (!confirmDelete())
            return;
        // Decided before the delete, because m_shownRows changes once the list is reloaded.
        const bool onlyRow = m_shownRows == 1;
        // Nothing was deleted when this fails (logged): the list stays as it is.
        if (RecordStore::deleteRecordWithReport(record.ID, startTimeStr))
            reloadAfterDelete(onlyRow);
    }
}

void TrainRecord::reloadAfterDelete(bool pageEmptied)
{
    // For example, deleting the only row on page 3 moves to page 2; on page 1 the list stays on
    // page 1.
    if (pageEmptied && m_currentPage > 1)
        --m_currentPage;
    int count = 0;
    if (!RecordStore::load(m_listedId, &count, &m_records)) {
        clearList();
        return;
    }
    if (count < 1) {
        clearList();
        qDebug() << "所有数据都已删除";
        return;
    }
    // Records deleted elsewhere may have taken the current page away.
    m_currentPage = qMin(m_currentPage, RecordPaging::pageCount(m_records.size()));
    setPageData(m_records.size());
    showPage();
}

bool TrainRecord::confirmDelete()
{
    // Opened by a tap on the list, never from live data: it may wait in its own loop.
    m_deleteDialog->exec();
    return m_deleteDialog->isConfirmed();
}

void TrainRecord::showEvent(QShowEvent *event)
{
    // The table is sized on each show, once the style sheet has given the frame's width, and the
    // list is reloaded so it matches the store.
    fitTable();
    updateTableByID(m_listedId);
    QWidget::showEvent(event);
}

void TrainRecord::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets only the form's own texts; showTexts sets the table's texts again.
        m_ui->retranslateUi(this);
        showTexts();
    }
    QWidget::changeEvent(event);
}

void TrainRecord::on_progress_Btn_clicked()
{
    // Made on first use and reused after that.
    if (!m_progress)
        m_progress = new ProgressDialog(this);
    ST_PatientMsg patient;
    // When the patient is not found, the name is empty; the view still opens for that number.
    const QString name = PatientStore::find(m_listedId, &patient) ? patient.name : QString();
    m_progress->showPatient(m_listedId, name);
}
