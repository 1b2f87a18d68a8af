// The touch chooser of export and backup targets: which mounts count as drives, the places it
// offers (drives injected through the environment, no real drive touched), and what it hands back.
#include "common/testworkdir.h"

#include "app/targetchooserdialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Runs an action on the chooser (or the desktop file dialog) once it is the modal window.
void whenModal(std::function<bool(QWidget *)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (action(modal))
                timer->deleteLater();
        }
    });
    timer->start(10);
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}
} // namespace

class TstTargetChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void removableRoots_data();
    void removableRoots();
    void placesPutInjectedDrivesFirstAndDocumentsLast();
    void fileTarget_data();
    void fileTarget();
    void staticCallsAnswerWhatWasChosen_data();
    void staticCallsAnswerWhatWasChosen();

private:
    QTemporaryDir m_home;
    QString m_stickA;
    QString m_stickB;
};

void TstTargetChooser::initTestCase()
{
    prepareTestEnvironment();
    // A private home: the documents folder offered is one the test made.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("STICK_A")));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("STICK_B")));
    m_stickA = m_home.filePath(QStringLiteral("STICK_A"));
    m_stickB = m_home.filePath(QStringLiteral("STICK_B"));
}

void TstTargetChooser::init()
{
    const QString missing = m_home.filePath(QStringLiteral("unplugged"));
    qputenv(TargetChooserDialog::kExtraPlacesVariable,
            QStringList({m_stickA, missing, m_stickB}).join(QDir::listSeparator()).toLocal8Bit());
}

void TstTargetChooser::removableRoots_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("removable");
    QTest::newRow("desktop stick") << "/media/therapist/STICK" << true;
    QTest::newRow("udisks stick") << "/run/media/therapist/STICK" << true;
    QTest::newRow("mounted by hand") << "/mnt/usb" << true;
    QTest::newRow("system root") << "/" << false;
    QTest::newRow("home partition") << "/home" << false;
    QTest::newRow("mount folder itself") << "/media/" << false;
    QTest::newRow("boot partition") << "/boot/efi" << false;
}

// Catches a chooser that offers the system's own partitions as drives, or misses a stick.
void TstTargetChooser::removableRoots()
{
    QFETCH(QString, root);
    QFETCH(bool, removable);
    QCOMPARE(TargetChooserDialog::isRemovableRoot(root), removable);
}

// Catches injected places lost or taken as fixed, a missing folder offered, and no documents row.
void TstTargetChooser::placesPutInjectedDrivesFirstAndDocumentsLast()
{
    const QList<TargetChooserDialog::Place> places = TargetChooserDialog::places();
    QVERIFY(places.size() >= 3);
    QCOMPARE(places.at(0).path, m_stickA);
    QCOMPARE(places.at(0).name, QStringLiteral("STICK_A"));
    QVERIFY(places.at(0).removable);
    QCOMPARE(places.at(1).path, m_stickB);
    QVERIFY(places.at(1).removable);
    QCOMPARE(places.last().path, m_home.filePath(QStringLiteral("Documents")));
    QVERIFY(!places.last().removable);
    for (const TargetChooserDialog::Place &place : places)
        QVERIFY2(!place.path.endsWith(QLatin1String("unplugged")), qPrintable(place.path));
}

void TstTargetChooser::fileTarget_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target"); // relative to the home folder; empty: confirm disabled
    QTest::newRow("proposed name") << 0 << QString() << "STICK_A/A1-100001-20230506070809.pdf";
    QTest::newRow("edited name") << 1 << "Wang report"
                                 << "STICK_B/Wang report.pdf";
    QTest::newRow("suffix typed") << 0 << "x.PDF"
                                  << "STICK_A/x.PDF";
    QTest::newRow("documents") << 2 << "r"
                               << "Documents/r.pdf";
    QTest::newRow("blank name") << 0 << "   " << QString();
    QTest::newRow("only the suffix") << 0 << ".pdf" << QString();
    QTest::newRow("separator") << 0 << "../escape" << QString();
    QTest::newRow("backslash") << 0 << "a\\b" << QString();
}

// Catches a name that leaves the chosen place, a suffix doubled or missing, and a row ignored.
void TstTargetChooser::fileTarget()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, target);
    TargetChooserDialog dialog(nullptr, QStringLiteral("导出"), QStringLiteral("A1-100001-20230506070809"),
                               QStringLiteral(".pdf"), false);
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("places_ListWidget"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileName_LineEdit"));
    QVERIFY(list && name);
    QCOMPARE(name->text(), QStringLiteral("A1-100001-20230506070809"));
    list->setCurrentRow(row);
    if (!typed.isNull())
        name->setText(typed);
    const QString expected = target.isEmpty() ? QString() : m_home.filePath(target);
    QCOMPARE(dialog.target(), expected);
    QCOMPARE(button(&dialog, "confirm_Btn")->isEnabled(), !expected.isEmpty());
}

void TstTargetChooser::staticCallsAnswerWhatWasChosen_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("how"); // confirm, cancel, other, otherCancelled
    QTest::addColumn<QString>("answer");
    QTest::newRow("file confirmed") << false << "confirm"
                                    << "STICK_A/r.pdf";
    QTest::newRow("file cancelled") << false << "cancel" << QString();
    QTest::newRow("file in other folder") << false << "other"
                                          << "elsewhere/picked.pdf";
    QTest::newRow("other folder cancelled, then cancel") << false << "otherCancelled" << QString();
    QTest::newRow("folder confirmed") << true << "confirm"
                                      << "STICK_A";
    QTest::newRow("folder cancelled") << true << "cancel" << QString();
    QTest::newRow("folder elsewhere") << true << "other"
                                      << "elsewhere";
}

// Catches a cancel that still hands back a path, the desktop dialog's pick lost or left without
// its suffix, and a chooser that closes when the desktop dialog is cancelled.
void TstTargetChooser::staticCallsAnswerWhatWasChosen()
{
    QFETCH(bool, folder);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("elsewhere")));
    const QString elsewhere = m_home.filePath(QStringLiteral("elsewhere"));
    // Clicks are queued: a dialog opened inside this timer's own tick would never see it again.
    const auto click = [](QWidget *dialog, const char *name) {
        QMetaObject::invokeMethod(button(dialog, name), "click", Qt::QueuedConnection);
    };
    bool sawChooserAgain = false;
    int phase = 0; // 0 chooser first seen, 1 acted on, 2 desktop dialog answered
    whenModal([&](QWidget *modal) {
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            if (phase != 1)
                return false;
            phase = 2;
            if (how == QLatin1String("otherCancelled")) {
                files->reject();
                return false;
            }
            files->setDirectory(elsewhere);
            if (!folder) {
                auto *typed = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                typed->setText(QDir(elsewhere).filePath(QStringLiteral("picked")));
            }
            static_cast<QDialog *>(files)->accept();
            return true;
        }
        auto *chooser = qobject_cast<TargetChooserDialog *>(modal);
        if (!chooser)
            return false;
        if (phase == 2) {
            sawChooserAgain = true;
            click(chooser, "cancel_Btn");
            return true;
        }
        if (phase == 1)
            return false;
        phase = 1;
        if (how == QLatin1String("confirm")) {
            if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileName_LineEdit")))
                name->setText(QStringLiteral("r"));
            click(chooser, "confirm_Btn");
            return true;
        }
        if (how == QLatin1String("cancel")) {
            click(chooser, "cancel_Btn");
            return true;
        }
        click(chooser, "otherFolder_Btn");
        return false;
    });
    const QString got = folder ? TargetChooserDialog::chooseFolder(nullptr, QStringLiteral("备份"))
                               : TargetChooserDialog::chooseFile(nullptr, QStringLiteral("导出"),
                                                                 QStringLiteral("report"), QStringLiteral(".pdf"));
    QCOMPARE(got, answer.isEmpty() ? QString() : m_home.filePath(answer));
    if (how == QLatin1String("otherCancelled"))
        QVERIFY(sawChooserAgain);
}

QTEST_MAIN(TstTargetChooser)
#include "tst_targetchooser.moc"
