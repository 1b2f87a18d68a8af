#include "app/linkstatetext.h"
#include "app/messageboxlook.h"
#include "app/startup.h"
#include "common/testworkdir.h"
#include "platform/nullvolumebackend.h"
#include "platform/volumebackend.h"
#include "shell/sounddialog.h"
#include "training/childrenshape.h"
#include "training/sidepanels.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A sound system in memory that answers.
class MemoryVolume : public platform::VolumeBackend
{
public:
    std::string name() const override { return "memory"; }
    bool readLevel(double &level) override
    {
        level = 0.5;
        return succeed();
    }
    bool setLevel(double) override { return succeed(); }
    bool setMute(bool) override { return succeed(); }
};

QGroupBox *panel(QWidget *page, const QRect &rect)
{
    auto *box = new QGroupBox(page);
    box->setGeometry(rect);
    box->setStyleSheet(QStringLiteral("background: white;"));
    return box;
}

} // namespace

// Rules of how screens look that a widget can be asked about, offscreen: what the shape of a
// see-through window takes in, the side panels' handles, the message boxes' dress, the volume
// without a sound device, the links' words, the screenshot tool's command line. Whether the
// training page is whole on a real X screen is tst_road's.
class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        prepareTestEnvironment();
        Q_INIT_RESOURCE(resources);
        m_dir = std::make_unique<TestWorkDir>();
        QVERIFY(m_dir->copyFromRepo(QStringLiteral("QSS/app.txt")));
        QVERIFY(Startup::applyStyleSheet());
    }

    void cleanupTestCase() { m_dir.reset(); }

    // Catches a shape that can only shrink: once a window is shaped, what it shows later (a
    // banner, a button in place of another) must come into the shape, not be cut by the old one.
    void shapeTakesInWhatIsShownLater_data()
    {
        QTest::addColumn<QRect>("later");
        QTest::newRow("banner above the panels") << QRect(300, 10, 200, 40);
        QTest::newRow("button wider than the one it replaces") << QRect(20, 200, 360, 60);
    }

    void shapeTakesInWhatIsShownLater()
    {
        QFETCH(QRect, later);
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(800, 300);
        panel(&window, QRect(20, 200, 120, 60));
        window.show();
        window.setMask(ChildrenShape::paintedShape(&window));
        panel(&window, later)->show();
        const QRegion shape = ChildrenShape::paintedShape(&window);
        QVERIFY(shape.contains(later.center()));
        QVERIFY(shape.contains(QRect(later.topLeft() + QPoint(2, 2), later.size() - QSize(4, 4))));
    }

    // Catches side panels that only a double tap in the middle moves (which the game takes): each
    // panel has a visible handle on its inner edge that stays on the screen and slides both ways.
    void sidePanelHandlesSlideThePanels()
    {
        QWidget page;
        page.resize(1920, 1080);
        QGroupBox *left = panel(&page, QRect(0, SidePanels::kTop, SidePanels::kWidth, 820));
        QGroupBox *right = panel(
            &page, QRect(SidePanels::kScreenWidth - SidePanels::kWidth, SidePanels::kTop, SidePanels::kWidth, 820));
        SidePanels panels(left, right, &page);
        page.show();
        for (const char *name : {"leftHandle_Btn", "rightHandle_Btn"}) {
            auto *handle = page.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(handle);
            QVERIFY(handle->isVisible());
            QVERIFY(!handle->text().isEmpty());
        }
        auto *leftHandle = page.findChild<QPushButton *>(QStringLiteral("leftHandle_Btn"));
        auto *rightHandle = page.findChild<QPushButton *>(QStringLiteral("rightHandle_Btn"));
        const QString shownArrow = leftHandle->text();
        QCOMPARE(leftHandle->geometry().left(), left->geometry().right() + 1);
        leftHandle->click();
        QVERIFY(!panels.isShown());
        QTRY_COMPARE_WITH_TIMEOUT(left->x(), -SidePanels::kWidth, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(right->x(), SidePanels::kScreenWidth, 3000);
        QVERIFY(page.rect().contains(leftHandle->geometry()));
        QVERIFY(page.rect().contains(rightHandle->geometry()));
        QVERIFY(leftHandle->text() != shownArrow);
        rightHandle->click();
        QVERIFY(panels.isShown());
        QTRY_COMPARE_WITH_TIMEOUT(left->x(), 0, 3000);
        QCOMPARE(leftHandle->text(), shownArrow);
    }

    // Catches message boxes drawn as bare text on a window: each gets its title inside its
    // panel, the icon drawn for the program, and buttons without the style's glyphs.
    void messageBoxesWearTheProgramsLook_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("information") << int(QMessageBox::Information) << "提示"
                                     << "提示";
        QTest::newRow("warning") << int(QMessageBox::Warning) << "警告"
                                 << "警告";
        QTest::newRow("critical, no title") << int(QMessageBox::Critical) << ""
                                            << "提示";
    }

    void messageBoxesWearTheProgramsLook()
    {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QMessageBox box(QMessageBox::Icon(icon), title, QStringLiteral("添加成功"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.show();
        auto *titleLabel = box.findChild<QLabel *>(QLatin1String(MessageBoxLook::kTitleName));
        QVERIFY(titleLabel);
        QVERIFY(titleLabel->isVisible());
        QCOMPARE(titleLabel->text(), shownTitle);
        QVERIFY2(titleLabel->geometry().bottom()
                     < box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->geometry().top(),
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(titleLabel->geometry().bottom())
                                .arg(box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->geometry().top())
                                .arg(box.layout()->contentsMargins().top())));
        const QPixmap shown =
            box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))->pixmap(Qt::ReturnByValue);
        QCOMPARE(shown.toImage(), MessageBoxLook::icon(QMessageBox::Icon(icon)).toImage());
        for (QAbstractButton *button : box.buttons()) {
            QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
            QVERIFY(button->height() >= 72);
        }
    }

    // Catches a volume dialog that shows 0 and moves a slider with no effect when there is no
    // sound device: it says so, and that alarms will not be heard.
    void volumeWithoutDeviceSaysSo_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("no device") << false;
        QTest::newRow("a device") << true;
    }

    void volumeWithoutDeviceSaysSo()
    {
        QFETCH(bool, device);
        std::unique_ptr<platform::VolumeBackend> backend;
        if (device)
            backend = std::make_unique<MemoryVolume>();
        else
            backend = std::make_unique<platform::NullVolumeBackend>();
        SoundDialog dialog(std::move(backend));
        dialog.show();
        auto *notice = dialog.findChild<QLabel *>(QStringLiteral("noDevice_Label"));
        QVERIFY(notice);
        QCOMPARE(notice->isVisible(), !device);
        // The slider keeps its room beside the notice.
        QVERIFY(dialog.findChild<QSlider *>(QStringLiteral("slider"))->height() >= 64);
        if (!device) {
            QVERIFY(notice->text().contains(QStringLiteral("未找到声音设备")));
            QVERIFY(notice->text().contains(QStringLiteral("报警")));
        }
    }

    // Catches a link state told by a red cross alone: the trainer and each box have a word, in
    // both languages, with the battery of a connected box.
    void linkStatesInWords_data()
    {
        QTest::addColumn<int>("what"); // 0 trainer, 1 box
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("battery");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("trainer answering") << 0 << true << -1 << "训练器已连接"
                                           << "Trainer connected";
        QTest::newRow("trainer silent") << 0 << false << -1 << "训练器未响应"
                                        << "Trainer not answering";
        QTest::newRow("box with battery") << 1 << true << 80 << "已连接 电量80%"
                                          << "Connected, battery 80%";
        QTest::newRow("box, battery unknown") << 1 << true << -1 << "已连接"
                                              << "Connected";
        QTest::newRow("box gone") << 1 << false << 80 << "未连接"
                                  << "Not connected";
    }

    void linkStatesInWords()
    {
        QFETCH(int, what);
        QFETCH(bool, up);
        QFETCH(int, battery);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        const auto word = [&] { return what == 0 ? LinkStateText::trainer(up) : LinkStateText::box(up, battery); };
        QCOMPARE(word(), chinese);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(ROTAFLEX_RUN_DIR "/Rotaflex_EN.qm")));
        QCoreApplication::installTranslator(&translator);
        const QString inEnglish = word();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(inEnglish, english);
    }

    // Catches a screenshot tool that takes an option for its folder: help is printed, anything
    // else that is no folder is refused, and no folder is made for either.
    void screenshotsCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("usageOnOutput");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << true;
        QTest::newRow("unknown option") << QStringList{"--folder"} << 2 << false;
        QTest::newRow("nothing") << QStringList{} << 2 << false;
        QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << false;
    }

    void screenshotsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, usageOnOutput);
        QProcess tool;
        tool.setWorkingDirectory(m_dir->path());
        tool.start(QStringLiteral(SCREENSHOTS_TOOL), arguments);
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), exitCode);
        const QByteArray out = tool.readAllStandardOutput();
        const QByteArray err = tool.readAllStandardError();
        QVERIFY((usageOnOutput ? out : err).startsWith("usage: rotaflex-screenshots OUTPUT_FOLDER"));
        for (const QString &argument : arguments)
            QVERIFY(!QFileInfo::exists(m_dir->filePath(argument)));
    }

private:
    std::unique_ptr<TestWorkDir> m_dir;
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
