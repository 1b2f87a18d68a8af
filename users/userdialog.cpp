/*
 * A patient form. It loads a stored or freshly numbered patient into its controls and records what
 * the controls then show. On save it merges the form with that record, so untouched fields keep
 * their stored values. Saving rejects a blank name, asks about a likely duplicate, derives the
 * age, and inserts or updates through PatientStore before telling the page to reload. The birthday
 * check box and the date edit follow each other, with the lowest date meaning no birthday.
 */
#include "users/userdialog.h"

#include "database/cdatabaseinterface.h"
#include "users/patientrules.h"
#include "users/patientstore.h"

#include "ui_userdialog.h"

#include <QDebug>
#include <QEvent>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>

namespace {
// The date edit's lowest date stands for "no birthday" and shows as unknown.
const QDate kUnknownBirthday(1900, 1, 1);
// Where the date edit starts when the therapist is about to enter a birthday.
const QDate kFirstShownBirthday(1960, 1, 1);
} // namespace

UserDialog::UserDialog(QWidget *parent) : DimmedDialog(parent), m_ui(std::make_unique<Ui::UserDialog>())
{
    m_ui->setupUi(this);
    m_ui->name_LineEdit->setValidator(PatientRules::nameValidator(this));
    m_ui->phone_LineEdit->setValidator(PatientRules::phoneValidator(this));
    m_ui->phone_LineEdit->setMaxLength(PatientRules::kPhoneMaxLength);
    // Makes kUnknownBirthday the floor, so stepping the date all the way down reaches the
    // no-birthday marker and ticks the box.
    m_ui->dateEdit->setMinimumDate(kUnknownBirthday);
    connect(m_ui->birthdayUnknown_CheckBox, &QCheckBox::toggled, this, &UserDialog::setBirthdayUnknown);
    connect(m_ui->dateEdit, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // The blocker stops the box's toggled signal from calling setBirthdayUnknown back; the box
        // only follows the date.
        const QSignalBlocker blocker(m_ui->birthdayUnknown_CheckBox);
        m_ui->birthdayUnknown_CheckBox->setChecked(date == kUnknownBirthday);
    });
}

void UserDialog::setBirthdayUnknown(bool unknown)
{
    m_ui->dateEdit->setEnabled(!unknown);
    if (unknown)
        m_ui->dateEdit->setDate(kUnknownBirthday);
    else if (m_ui->dateEdit->date() == kUnknownBirthday)
        m_ui->dateEdit->setDate(kFirstShownBirthday);
}

UserDialog::~UserDialog() = default;

void UserDialog::setDialogType(int type, int ID)
{
    m_type = type;
    setTitle();
    // No birthday in the future: the age would come out below zero.
    m_ui->dateEdit->setMaximumDate(QDate::currentDate());
    if (type == 0) {
        ST_PatientMsg patient;
        // This number is only a preview: insertNew takes its own number when the patient is saved.
        patient.ID = PatientStore::nextNumber();
        showPatient(patient);
    } else {
        ST_PatientMsg patient;
        // When no patient is found, the controls keep what they last held and the dialog still
        // opens.
        if (PatientStore::find(ID, &patient))
            showPatient(patient);
        else
            qDebug() << "未查询到符合条件的数据";
    }
    show();
    raise();
    activateWindow();
}

void UserDialog::showPatient(const ST_PatientMsg &patient)
{
    m_ui->ID_LineEdit->setText(QString::number(patient.ID));
    m_ui->name_LineEdit->setText(patient.name);
    m_ui->sex_ComboBox->setCurrentIndex(patient.sex);
    m_ui->bodyIndex_ComboBox->setCurrentIndex(patient.bodyIndex);
    m_ui->textEdit->setPlainText(patient.markMsg);
    m_ui->phone_LineEdit->setText(patient.phone);
    // A date edit cannot be empty: no birthday is its lowest date, shown as unknown.
    m_ui->dateEdit->setDate(patient.birthday.isValid() ? patient.birthday : kUnknownBirthday);
    // Called directly because the box may already be in the wanted state; then toggled does not
    // fire and the date edit's enabled state would not change.
    setBirthdayUnknown(m_ui->dateEdit->date() == kUnknownBirthday);
    m_loaded = patient;
    // Read back from the filled controls, so m_shown holds what they could show rather than what
    // was stored.
    m_shown = formPatient();
}

ST_PatientMsg UserDialog::formPatient() const
{
    ST_PatientMsg patient;
    patient.ID = m_ui->ID_LineEdit->text().toUInt();
    patient.name = m_ui->name_LineEdit->text();
    patient.phone = m_ui->phone_LineEdit->text();
    patient.sex = m_ui->sex_ComboBox->currentIndex();
    patient.bodyIndex = m_ui->bodyIndex_ComboBox->currentIndex();
    if (!m_ui->birthdayUnknown_CheckBox->isChecked() && m_ui->dateEdit->date() != kUnknownBirthday)
        patient.birthday = m_ui->dateEdit->date();
    // The raw text keeps non-breaking spaces, which the plain text turns into blanks.
    patient.markMsg = m_ui->textEdit->document()->toRawText();
    // QTextDocument separates paragraphs with U+2029 in its raw text; replacing it with "\n" keeps
    // the line breaks as typed.
    patient.markMsg.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return patient;
}

void UserDialog::on_save_Btn_clicked()
{
    ST_PatientMsg patient = PatientRules::keepUnchanged(m_loaded, m_shown, formPatient());
    if (PatientRules::isBlankName(patient.name)) {
        QMessageBox::information(this, tr("提示"), tr("用户名不能为空"));
        return;
    }
    if (!confirmNotADuplicate(patient))
        return;
    // The age counts calendar years only, whether or not the birthday has come this year. With no
    // birthday, the loaded age stays.
    patient.age = patient.birthday.isValid() ? QDate::currentDate().year() - patient.birthday.year() : m_loaded.age;
    const bool saved = m_type == 0 ? PatientStore::insertNew(&patient) : PatientStore::update(patient);
    // The field then shows the number insertNew actually stored, which may differ from the
    // preview.
    if (saved && m_type == 0)
        m_ui->ID_LineEdit->setText(QString::number(patient.ID));
    if (!saved) {
        // The form stays open: what was typed is not lost with a failed save.
        QMessageBox::information(this, tr("提示"), CDatabaseInterface::getInstance()->getLastError());
        return;
    }
    emit signalUpdateUserTable();
    QMessageBox::information(this, tr("提示"), m_type == 0 ? tr("添加成功") : tr("更新成功"));
    close();
}

bool UserDialog::confirmNotADuplicate(const ST_PatientMsg &patient)
{
    // An edit that keeps name and birthday was answered when the patient was stored.
    if (m_type == 1 && PatientRules::isSamePerson(patient, m_loaded))
        return true;
    QList<ST_PatientMsg> matches;
    if (!PatientStore::findSamePerson(patient, &matches) || matches.isEmpty())
        return true;
    QStringList numbers;
    for (const ST_PatientMsg &match : matches)
        numbers << QString::number(match.ID);
    const QString birthday =
        patient.birthday.isValid() ? patient.birthday.toString(QStringLiteral("yyyy-MM-dd")) : tr("未知");
    QMessageBox box(QMessageBox::Warning, tr("提示"),
                    tr("已有姓名和生日相同的患者：%1，生日 %2，编号 %3。是同一位患者时，请取消并在列表中选择该患者。")
                        .arg(patient.name.trimmed(), birthday, numbers.join(QStringLiteral("、"))),
                    QMessageBox::NoButton, this);
    QPushButton *saveAnyway = box.addButton(tr("仍然保存"), QMessageBox::AcceptRole);
    box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.exec();
    // Anything but the "save anyway" button, including Escape, cancels the save.
    return box.clickedButton() == saveAnyway;
}

void UserDialog::on_cancel_Btn_clicked()
{
    close();
}

void UserDialog::setTitle()
{
    const QString title = m_type == 0 ? tr("新建用户") : tr("编辑用户");
    m_ui->title_Label->setText(title);
    setWindowTitle(title);
}

void UserDialog::showEvent(QShowEvent *event)
{
    coverHostWindow();
    DimmedDialog::showEvent(event);
}

void UserDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the title label from the form, so setTitle runs after it to show
        // new or edit again.
        m_ui->retranslateUi(this);
        setTitle();
    }
    DimmedDialog::changeEvent(event);
}
