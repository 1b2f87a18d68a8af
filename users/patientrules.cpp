/*
 * Validators, checks and display texts for patient records, plus two helpers that saving and
 * searching rely on: escaping a search text into a LIKE pattern, and merging an edited form with
 * the stored record. No function here keeps any state.
 */
#include "users/patientrules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace PatientRules {

QValidator *nameValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[一-龥A-Za-z0-9]+$")), parent);
}

namespace {
const QString kPhonePattern = QStringLiteral("^[0-9 +\\-]*$");
} // namespace

QValidator *phoneValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(kPhonePattern), parent);
}

bool isBlankName(const QString &name)
{
    return name.trimmed().isEmpty();
}

bool isSamePerson(const ST_PatientMsg &a, const ST_PatientMsg &b)
{
    // Two unknown birthdays count as equal. A known and an unknown birthday never match, because
    // an invalid QDate never equals a valid one.
    const bool sameBirthday = a.birthday.isValid() || b.birthday.isValid() ? a.birthday == b.birthday : true;
    return sameBirthday && a.name.trimmed().compare(b.name.trimmed(), Qt::CaseInsensitive) == 0;
}

QString sexText(int sex)
{
    switch (sex) {
    case 0:
        return QCoreApplication::translate("PatientRules", "男");
    case 1:
        return QCoreApplication::translate("PatientRules", "女");
    default:
        return QString();
    }
}

QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash is doubled first, so the escapes added for "%" and "_" are not doubled again.
    // Example: "a_b%" becomes "%a\_b\%%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

namespace {
template<typename T>
void keep(T &field, const T &stored, const T &shown, const T &entered)
{
    // Example: a stored 25-character phone is shown cut to 20 characters; if it is left alone,
    // entered equals shown and the 25 characters are kept.
    field = entered == shown ? stored : entered;
}
} // namespace

ST_PatientMsg keepUnchanged(const ST_PatientMsg &stored, const ST_PatientMsg &shown, const ST_PatientMsg &entered)
{
    ST_PatientMsg patient = entered;
    keep(patient.ID, stored.ID, shown.ID, entered.ID);
    keep(patient.name, stored.name, shown.name, entered.name);
    keep(patient.phone, stored.phone, shown.phone, entered.phone);
    keep(patient.sex, stored.sex, shown.sex, entered.sex);
    keep(patient.birthday, stored.birthday, shown.birthday, entered.birthday);
    keep(patient.bodyIndex, stored.bodyIndex, shown.bodyIndex, entered.bodyIndex);
    keep(patient.markMsg, stored.markMsg, shown.markMsg, entered.markMsg);
    return patient;
}

} // namespace PatientRules
