/*
 * The patient page: a table of the highest-numbered or searched patients, a completer fed by the
 * listed names and numbers, and buttons that open the create, edit, select and delete dialogs. The
 * selection is kept as m_selectedId rather than a row. Every refill re-highlights it when that
 * patient is listed, and signalCheckUserChanged passes it to the record list. A language change
 * renews only the translated texts.
 */
#include "users/usermanager.h"

#include "users/currentuserdata.h"
#include "users/deleteuserdialog.h"
#include "users/patientrules.h"
#include "users/patientstore.h"
#include "users/selectuserdialog.h"
#include "users/userdialog.h"

#include "ui_usermanager.h"

#include <QCompleter>
#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>

#include <iterator>

namespace {
constexpr int kRowHeight = 68;
constexpr int kColumnWidths[] = {140, 90, 240};
// Whole rows show, and the table ends about level with the record list beside it.
constexpr int kVisibleRows = 11;
constexpr int kDefaultUserDelayMs = 500;
constexpr int kCompleterRows = 7;

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

UserManager::UserManager(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::UserManager>())
{
    m_ui->setupUi(this);
    // The three dialogs are made once, with this page as parent, and reused for every patient.
    m_userDialog = new UserDialog(this);
    m_selectDialog = new SelectUserDialog(this);
    m_deleteDialog = new DeleteUserDialog(this);
    connect(m_userDialog, &UserDialog::signalUpdateUserTable, this, &UserManager::slotUpdateUserTable);
    connect(this, &UserManager::signalCheckUserChanged, m_ui->trainRecord_Widget, &TrainRecord::slotCheckUserChanged);

    setupTable();
    // The table is filled before setupSearch creates the completion model; showPatients checks for
    // the model, and setupSearch then loads the words gathered here.
    updateUserTableWidget();

    m_defaultUserTimer = new QTimer(this);
    m_defaultUserTimer->setObjectName(QStringLiteral("defaultUser_Timer"));
    m_defaultUserTimer->setSingleShot(true);
    connect(m_defaultUserTimer, &QTimer::timeout, this, &UserManager::setDefaultUser);
    // Single-shot: the default patient is made current once, 500 ms after construction.
    m_defaultUserTimer->start(kDefaultUserDelayMs);

    setupSearch();
}

UserManager::~UserManager() = default;

void UserManager::setupTable()
{
    QTableWidget *table = m_ui->user_TableWidget;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setAlternatingRowColors(true);
    table->setColumnCount(int(std::size(kColumnWidths)));
    // The row count stays at kListRows; rows past the shown patients are left empty rather than
    // removed.
    table->setRowCount(PatientStore::kListRows);
    for (int row = 0; row < PatientStore::kListRows; ++row)
        table->setRowHeight(row, kRowHeight);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    table->setShowGrid(false);
    table->setFont(QFont(QStringLiteral("黑体"), 15));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setStyleSheet(QStringLiteral("QTableWidget::item{outline:none;}"));
    setHeaderLabels();
    connect(table, &QTableWidget::cellClicked, this, &UserManager::slotCellClicked);
}

void UserManager::setHeaderLabels()
{
    m_ui->user_TableWidget->setHorizontalHeaderLabels({tr("姓名"), tr("性别"), QStringLiteral("ID")});
}

// The headings above the table line up with its columns; the scroll bar's width is known once
// the style sheet has been applied.
void UserManager::fitTable()
{
    QTableWidget *table = m_ui->user_TableWidget;
    table->ensurePolished();
    const int frame = table->frameWidth();
    const QList<QLabel *> headings{m_ui->nameHead_Label, m_ui->sexHead_Label, m_ui->IDHead_Label};
    int width = 0;
    for (int column = 0; column < headings.size(); ++column) {
        headings.at(column)->setFixedSize(table->columnWidth(column), 56);
        width += table->columnWidth(column);
    }
    // Example: the columns add up to 140 + 90 + 240 = 470. With a 16-pixel scroll bar and a
    // 1-pixel frame, the width is 488 and the table is 11 × 68 + 2 = 750 high.
    width += table->verticalScrollBar()->sizeHint().width() + 2 * frame;
    m_ui->heading_Frame->setFixedWidth(width);
    m_ui->heading_Frame->layout()->setContentsMargins(frame, 0, frame, 0);
    table->setFixedSize(width, kVisibleRows * kRowHeight + 2 * frame);
}

void UserManager::setupSearch()
{
    m_completionModel = new QStringListModel(this);
    m_completer = new QCompleter(m_completionModel, this);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setMaxVisibleItems(kCompleterRows);
    m_completionModel->setStringList(m_completionWords);
    m_ui->searchUser_LineEdit->setCompleter(m_completer);
    connect(m_ui->searchUser_LineEdit, &QLineEdit::editingFinished, this, &UserManager::editComplete);
    connect(m_ui->searchUser_LineEdit, &QLineEdit::textChanged, this, &UserManager::slotSearchTextChanged);
}

void UserManager::updateUserTableWidget()
{
    QList<ST_PatientMsg> patients;
    PatientStore::list(&patients);
    showPatients(patients);
}

void UserManager::showPatients(const QList<ST_PatientMsg> &patients)
{
    QTableWidget *table = m_ui->user_TableWidget;
    // clearSpans undoes the no-match span. Resetting m_noMatch keeps a later language change from
    // putting that row back over real results.
    table->clearContents();
    table->clearSpans();
    m_noMatch = false;
    m_shown = patients.mid(0, PatientStore::kListRows);
    m_shownRows = m_shown.size();
    m_completionWords.clear();
    for (int row = 0; row < m_shownRows; ++row) {
        const ST_PatientMsg &patient = m_shown.at(row);
        m_completionWords << patient.name << QString::number(patient.ID);
        table->setItem(row, 0, centredItem(patient.name));
        // Created empty and filled by showSexTexts, which a language change calls again without
        // rebuilding the rows.
        table->setItem(row, 1, centredItem(QString()));
        table->setItem(row, 2, centredItem(QString::number(patient.ID)));
    }
    // A new list starts at its top: a search's few rows must not sit above a scrolled view.
    table->scrollToTop();
    m_completionWords.removeDuplicates();
    if (m_completionModel)
        m_completionModel->setStringList(m_completionWords);
    showSexTexts();
    showSelection();
}

void UserManager::showSexTexts()
{
    for (int row = 0; row < m_shownRows; ++row)
        m_ui->user_TableWidget->item(row, 1)->setText(PatientRules::sexText(m_shown.at(row).sex));
}

// The highlighted row is the selected patient's, when that patient is listed.
void UserManager::showSelection()
{
    QTableWidget *table = m_ui->user_TableWidget;
    for (int row = 0; row < m_shownRows; ++row) {
        if (int(m_shown.at(row).ID) == m_selectedId) {
            table->selectRow(row);
            return;
        }
    }
    table->clearSelection();
}

void UserManager::slotCellClicked(int row, int column)
{
    Q_UNUSED(column)
    if (row < 0 || row >= m_shownRows) {
        showSelection();
        return;
    }
    m_selectedId = int(m_shown.at(row).ID);
    // Kept by number, so the selection survives refills that move the patient to another row.
    emit signalCheckUserChanged(m_selectedId);
}

void UserManager::on_searchUser_Btn_clicked()
{
    QList<ST_PatientMsg> patients;
    // A failing search also leaves the list empty and shows the no-match row.
    PatientStore::search(m_ui->searchUser_LineEdit->text(), &patients);
    showPatients(patients);
    if (!patients.isEmpty())
        return;
    // Nobody listed: the records beside the list and the selection no longer belong to a row.
    m_noMatch = true;
    showNoMatch();
    m_selectedId = 0;
    emit signalCheckUserChanged(0);
}

void UserManager::showNoMatch()
{
    // The row appears only after a search found nobody, so changeEvent can call this to
    // retranslate it.
    if (!m_noMatch)
        return;
    QTableWidget *table = m_ui->user_TableWidget;
    table->setSpan(0, 0, 1, table->columnCount());
    auto *item = centredItem(tr("未找到匹配的患者"));
    // With only ItemIsEnabled, the message row cannot be selected.
    item->setFlags(Qt::ItemIsEnabled);
    table->setItem(0, 0, item);
}

void UserManager::slotSearchTextChanged(const QString &text)
{
    // Emptying the box brings back the full list; other typing waits for the search button.
    if (text.isEmpty())
        updateUserTableWidget();
}

void UserManager::editComplete() {}

void UserManager::on_newUser_Btn_clicked()
{
    m_userDialog->setDialogType(0, 0);
}

bool UserManager::lookUpSelected(ST_PatientMsg *patient)
{
    // 0 means no selection; a search without hits also sets it.
    if (m_selectedId == 0) {
        QMessageBox::warning(this, tr("提示"), tr("请先选择患者"));
        return false;
    }
    if (PatientStore::find(m_selectedId, patient))
        return true;
    QMessageBox::warning(this, tr("提示"), tr("未查到该用户信息"));
    return false;
}

void UserManager::on_EditUser_Btn_clicked()
{
    ST_PatientMsg patient;
    if (lookUpSelected(&patient))
        m_userDialog->setDialogType(1, m_selectedId);
}

void UserManager::on_selectUser_Btn_clicked()
{
    ST_PatientMsg patient;
    if (!lookUpSelected(&patient))
        return;
    m_selectDialog->setUser(patient);
    // Opened by a tap, never from live data: it may wait in a loop of its own.
    m_selectDialog->exec();
    if (m_selectDialog->isConfirmed())
        CurrentUserData::getInstance()->setCurrentUserMsg(patient);
}

void UserManager::on_deleteUser_Btn_clicked()
{
    ST_PatientMsg patient;
    if (!lookUpSelected(&patient))
        return;
    m_deleteDialog->setUser(patient);
    m_deleteDialog->exec();
    if (!m_deleteDialog->isConfirmed())
        return;
    // The current patient stays current, and the patient's trainings stay stored.
    PatientStore::remove(m_selectedId);
    updateUserTableWidget();
}

void UserManager::setDefaultUser()
{
    CurrentUserData::getInstance()->setCurrentUserMsg(CurrentUserData::defaultPatient());
}

void UserManager::slotUpdateUserTable()
{
    updateUserTableWidget();
}

void UserManager::showEvent(QShowEvent *event)
{
    fitTable();
    QWidget::showEvent(event);
}

void UserManager::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // The header labels, sex column and no-match row are set in code, so each is renewed after
        // retranslateUi.
        setHeaderLabels();
        showSexTexts();
        showNoMatch();
    }
    QWidget::changeEvent(event);
}
