/*
 * Builds a throwaway SQLite database of sample patients and training history, then screenshots the
 * patient-management page and its dialogs in both languages. savePatientPages opens the database
 * singleton on a file inside a temporary directory, creates the tables and fills them through
 * storePatients. It then builds the page and three dialogs once and passes a lambda to
 * inBothLanguages, which runs it per language. The lambda resets the search text, row selection
 * and dialog type itself, so every pass starts from the same state, and each widget is saved
 * through save at 1920x980.
 */
#include "patientshots.h"

#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "users/deleteuserdialog.h"
#include "users/selectuserdialog.h"
#include "users/userdialog.h"
#include "users/usermanager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Inserts thirteen patients, then eleven training records with matching reports, all of them for
// ID 100000. It returns false at the first failed insert and leaves earlier rows in place.
bool storePatients(CDatabaseInterface *db)
{
    const struct
    {
        const char *name;
        int sex;
        int bodyIndex;
        const char *phone;
        int birthYear;
    } patients[] = {{"张伟", 0, 2, "13912345678", 1957},
                    {"王芳", 1, 1, "13800001111", 1962},
                    {"李娜", 1, 0, "13600002222", 1975},
                    {"刘洋", 0, 1, "", 1949},
                    {"陈静", 1, 2, "13500003333", 1968},
                    {"杨磊", 0, 0, "18900004444", 1981},
                    {"赵敏", 1, 1, "", 1955},
                    {"黄强", 0, 2, "13700005555", 1960},
                    {"周杰", 0, 1, "15800006666", 1972},
                    {"吴婷", 1, 0, "", 1988},
                    {"Anna Berg", 1, 1, "15000007777", 1959},
                    {"孙浩", 0, 2, "13300008888", 1946},
                    {"马丽", 1, 1, "13200009999", 1965}};
    // IDs run consecutively, from 100000 for the first entry to 100012 for the thirteenth.
    uint32_t id = 100000;
    for (const auto &p : patients) {
        ST_PatientMsg patient;
        patient.ID = id++;
        patient.name = QString::fromUtf8(p.name);
        patient.sex = p.sex;
        patient.bodyIndex = p.bodyIndex;
        patient.phone = QLatin1String(p.phone);
        // Only the birth year differs between patients; month and day are the same for all.
        patient.birthday = QDate(p.birthYear, 5, 12);
        // Age is taken from a fixed year rather than today, so the pictures do not change from run
        // to run.
        patient.age = 2024 - p.birthYear;
        patient.markMsg = QStringLiteral("左侧偏瘫，第三周");
        if (!db->insertRowTable(QStringLiteral("PatientTable"), PatientToVariantMap(patient)))
            return false;
    }
    QDateTime start(QDate(2024, 3, 18), QTime(9, 30, 12));
    // Record i gets bodyIndex i%4, trainMode i%8 and 600+97*i seconds. For example, i=10 gives
    // body 2, mode 2 and 1570 seconds.
    for (int i = 0; i < 11; ++i) {
        ST_TrainReport report;
        report.ID = 100000;
        report.bodyIndex = i % 4;
        report.trainMode = i % 8;
        report.trainTime = 600 + 97 * i;
        report.startTimeStr = start.toString(QLatin1String(kStartTimeFormat));
        // Each session stores a record row derived from the report, then the report row itself.
        // Both inserts must succeed.
        if (!db->insertRowTable(QStringLiteral("TrainRecordTable"),
                                TrainRecordToVariantMap(trainRecordFromReport(report)))
            || !db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(report)))
            return false;
        // Each earlier session starts two days and 3700 seconds before the previous one, so
        // 9:30:12 is followed by 8:28:32 two days earlier.
        start = start.addDays(-2).addSecs(-3700);
    }
    return true;
}

// As a tap on the row: highlighted, and the page lists the patient's records.
void clickRow(QTableWidget *table, int row)
{
    // selectRow alone emits no cellClicked, so the signal is emitted by hand for column 0 to run
    // the page's handler.
    table->selectRow(row);
    emit table->cellClicked(row, 0);
}

} // namespace

bool savePatientPages(const LanguageShots &inBothLanguages, const ShotSaver &save)
{
    // The directory and the database file in it are removed when this object is destroyed at the
    // end of the function.
    QTemporaryDir data(QStringLiteral("/tmp/rotaflex-shots-XXXXXX"));
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    // Short-circuit order matters: the directory must be valid before opening, and the tables must
    // exist before the inserts.
    if (!data.isValid() || !db->openDB(data.filePath(QStringLiteral("Rotaflex.db")), QStringLiteral("QSQLITE"))
        || !DatabaseSchema::createTables(db) || !storePatients(db))
        return false;

    // Shots of this page are 100 pixels shorter than the main-window shots.
    const QSize screen(1920, 980);
    UserManager page;
    page.resize(screen);
    page.show();
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("user_TableWidget"));
    auto *search = page.findChild<QLineEdit *>(QStringLiteral("searchUser_LineEdit"));
    // The select dialog shows the first stored patient's ID and name.
    ST_PatientMsg shown;
    shown.ID = 100000;
    shown.name = QStringLiteral("张伟");
    SelectUserDialog select(&page);
    select.setUser(shown);
    DeleteUserDialog remove(&page);
    UserDialog form(&page);
    return inBothLanguages([&](QLatin1String language) {
        const QString suffix = QLatin1Char('-') + language;
        // Clearing the search first makes the table list everyone before row 12 is chosen.
        search->clear();
        clickRow(table, 12); // the first patient, who has trained
        bool ok = save(&page, screen, QStringLiteral("patients") + suffix);
        search->setText(QStringLiteral("1000"));
        // The search slot is called directly rather than by clicking its button.
        page.on_searchUser_Btn_clicked();
        ok &= save(&page, screen, QStringLiteral("patients-search") + suffix);
        search->setText(QStringLiteral("无此人"));
        page.on_searchUser_Btn_clicked();
        ok &= save(&page, screen, QStringLiteral("patients-no-match") + suffix);
        // One form is reused for both shots. The second call passes 100000, the patient that has
        // training records.
        form.setDialogType(0, 0);
        ok &= save(&form, screen, QStringLiteral("dialog-new-patient") + suffix);
        form.setDialogType(1, 100000);
        ok &= save(&form, screen, QStringLiteral("dialog-edit-patient") + suffix);
        ok &= save(&select, screen, QStringLiteral("dialog-select-patient") + suffix);
        ok &= save(&remove, screen, QStringLiteral("dialog-delete-patient") + suffix);
        return ok;
    });
}
