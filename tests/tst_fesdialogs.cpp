/*
 * Tests the FES widgets (the parameter tile, the muscle channel button and the total-parameter
 * dialog) and the two channel dialogs, ChannelOnlyDialog and ChannelDialog, which send frames
 * through the link owned by the FesControlDialog singleton. initTestCase opens that link on a
 * pseudo-terminal and copies the muscle pictures into a work directory; sentFrames then reads
 * everything that appeared on the device side, and init drains leftovers so each slot sees only
 * its own frames. Expected frames are built with the same FesFrame helpers the dialogs use, so the
 * comparisons check addressing, values and order rather than raw bytes. Modal dialogs are driven
 * by callbacks given to whenModal before exec, and link state such as channel currents and open
 * flags stays in the singleton from slot to slot.
 */
#include "comm/streamframecutter.h"
#include "common/modalcloser.h"
#include "common/feslinkpty.h"
#include "common/testworkdir.h"
#include "fes/channeldialog.h"
#include "fes/channelonlydialog.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesframe.h"
#include "fes/fesparambtn.h"
#include "fes/fesprotocol.h"
#include "fes/festotalparamdialog.h"
#include "fes/musclebutton.h"
#include "training/icemodule.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Picture file stems in muscle order; index i is muscle id i + 1 on the left and i + 16 on the
// right, as thirtyMuscleButtonsWithTheirIds checks.
const char *const kStems[15] = {"gongEr",   "gongSan",  "qianSanJiao", "houSanJiao", "quWan",
                                "shenWan",  "jianJia",  "gangShang",   "guoSheng",   "tunDa",
                                "jingQian", "feiChang", "fuJi",        "shuJi",      "guSiTou"};
// Muscle display names in the same order as kStems, so both sides of one muscle share a name.
const char *const kMuscleNames[15] = {"肱二头肌", "肱三头肌", "前三角肌", "后三角肌", "屈腕肌",
                                      "伸腕肌",   "肩胛肌",   "冈上肌",   "腘绳肌",   "臀大肌",
                                      "胫前肌",   "腓肠肌",   "腹肌",     "竖脊肌",   "股四头肌"};

// Arguments are narrowed to uint8_t, matching the single-byte fields of the current payload.
QByteArray currentFrame(int device, int channel, int milliamps)
{
    return FesFrame::createFrame(FesFrame::currentPayload(uint8_t(device), uint8_t(channel), uint8_t(milliamps)));
}

QByteArray frequencyFrame(int device, int channel, int hertz)
{
    // Frequency takes a 16-bit field, unlike current, which takes one byte.
    return FesFrame::createFrame(FesFrame::frequencyPayload(uint8_t(device), uint8_t(channel), uint16_t(hertz)));
}

QByteArray pulseWidthFrame(int device, int channel, int microseconds)
{
    return FesFrame::createFrame(
        FesFrame::pulseWidthPayload(uint8_t(device), uint8_t(channel), uint16_t(microseconds)));
}

// on is 1 when a channel adjustment opens and 0 when it ends.
QByteArray adjustFrame(int device, int channel, int on)
{
    return FesFrame::createFrame(FesFrame::channelAdjustPayload(uint8_t(device), uint8_t(channel), uint8_t(on)));
}

template<typename T>
T *child(QObject *parent, const QString &name)
{
    // Looks up the object by name anywhere under parent, so widgets inside layouts and the panel
    // frame are found too.
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

QSlider *slider(QObject *dialog, const char *name)
{
    return child<QSlider>(dialog, QLatin1String(name));
}
QPushButton *button(QObject *dialog, const char *name)
{
    return child<QPushButton>(dialog, QLatin1String(name));
}
QLabel *label(QObject *dialog, const char *name)
{
    return child<QLabel>(dialog, QLatin1String(name));
}

QImage labelImage(QObject *widget, const char *name)
{
    // The pixmap is taken by value; a label without a pixmap gives a null image, which the tests
    // use to mean "no picture".
    return label(widget, name)->pixmap(Qt::ReturnByValue).toImage();
}

QImage resourceImage(const QString &path)
{
    // Resource images go through QPixmap, the same path the widgets take, so the comparisons use
    // the same pixel format.
    return QPixmap(path).toImage();
}

// A drag as the slider reports it: pressed, a run of values, released.
void drag(QSlider *s, int from, int to, bool release = true)
{
    // The slider is marked down before the values change, so the dialogs see every change as part
    // of a drag.
    s->setSliderDown(true);
    const int step = from <= to ? 1 : -1;
    // Both ends are included: drag(s, 1, 45) makes 45 setValue calls, and drag(s, 340, 100) walks
    // down through 241 values.
    for (int value = from; value != to + step; value += step)
        s->setValue(value);
    // Passing release = false leaves the slider down, so a test can check what was sent before the
    // release.
    if (release)
        s->setSliderDown(false);
}

// Both channel dialogs take the same setters; the tests run against either.
template<typename Dialog>
void prepare(Dialog &dialog, int id, bool switchOn)
{
    // Common start state: 10..100 Hz at 10, 50..500 us at 200, both currents 0, and the switch as
    // given.
    dialog.setTitle(id);
    dialog.setFrequentRange(10, 100);
    dialog.setPlusRange(50, 500);
    dialog.setFrequentValue(10);
    dialog.setPlusValue(200);
    dialog.setMinCurrentValue(0);
    dialog.setMaxCurrentValue(0);
    dialog.setSwitch(switchOn);
}

// Kind 0 gives ChannelOnlyDialog and any other kind gives ChannelDialog; either way the caller
// owns the dialog through a QDialog pointer.
std::unique_ptr<QDialog> makeChannelDialog(int kind, int id, bool switchOn)
{
    if (kind == 0) {
        auto dialog = std::make_unique<ChannelOnlyDialog>();
        prepare(*dialog, id, switchOn);
        return dialog;
    }
    auto dialog = std::make_unique<ChannelDialog>();
    prepare(*dialog, id, switchOn);
    return dialog;
}

void setRanges(QDialog *dialog, int frequencyMin, int frequencyMax, int pulseWidthMin, int pulseWidthMax)
{
    // The range setters are members of the concrete classes, not of QDialog, so the dialog is cast
    // to each class in turn.
    if (auto *only = qobject_cast<ChannelOnlyDialog *>(dialog)) {
        only->setFrequentRange(frequencyMin, frequencyMax);
        only->setPlusRange(pulseWidthMin, pulseWidthMax);
    } else if (auto *cycling = qobject_cast<ChannelDialog *>(dialog)) {
        cycling->setFrequentRange(frequencyMin, frequencyMax);
        cycling->setPlusRange(pulseWidthMin, pulseWidthMax);
    }
}

ST_ChannelParam dataOf(QDialog *dialog)
{
    if (auto *only = qobject_cast<ChannelOnlyDialog *>(dialog))
        return only->getData();
    // Any dialog that is not a ChannelOnlyDialog is taken as a ChannelDialog.
    return qobject_cast<ChannelDialog *>(dialog)->getData();
}

} // namespace

// The FES widgets and channel dialogs; the channel dialogs talk to the box manager over a real
// pseudo-terminal, the test reading every frame on the device side.
class TestFesDialogs : public QObject
{
    Q_OBJECT

private:
    // Work directory holding the copied muscle pictures, which ChannelDialog loads by relative
    // path.
    std::unique_ptr<TestWorkDir> m_dir;
    // Pseudo-terminal link whose device side the test reads; it lives for the whole test case.
    std::unique_ptr<FesLinkPty> m_link;

    // Every frame put on the line since the last call.
    QList<QByteArray> sentFrames(int waitMs = 100) { return m_link->sentFrames(waitMs); }

    // Adds the single kind column that the per-dialog data functions share.
    static void addDialogKinds() { QTest::addColumn<int>("kind"); }

private slots:
    void initTestCase()
    {
        // Registers the compiled resources so the ":/DependFile/..." paths resolve.
        Q_INIT_RESOURCE(resources);
        prepareTestEnvironment();
        m_dir = std::make_unique<TestWorkDir>();
        // ChannelDialog loads "./DependFile/Image/leftMuscle/..." relative to the working
        // directory, so every stem must be copied there before any dialog is built.
        for (const char *stem : kStems)
            QVERIFY(m_dir->copyFromRepo(QStringLiteral("Image/leftMuscle/%1.png").arg(QLatin1String(stem))));
        m_link = std::make_unique<FesLinkPty>();
        // The link must be open before any dialog sends, otherwise sentFrames would have nothing
        // to read.
        QVERIFY(m_link->open());
    }

    void cleanupTestCase()
    {
        // The link is closed before the work directory is removed.
        m_link.reset();
        m_dir.reset();
    }

    // Drains for 20 ms whatever an earlier slot left on the line, so each comparison sees only its
    // own frames.
    void init() { sentFrames(20); }

    // ---- pictures ----

    // A missing or misnamed picture would leave a blank where the widgets show state.
    void everyNamedPictureIsBuiltIn_data()
    {
        // Each row pairs a picture path with the pixel size the widgets are laid out for.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        const QString source = QStringLiteral(":/DependFile/Source/");
        for (const char *name : {"channel/left.png", "channel/right.png"})
            QTest::newRow(name) << source + QLatin1String(name) << QSize(48, 48);
        for (const char *name : {"channel/connected.png", "channel/disconnected.png"})
            QTest::newRow(name) << source + QLatin1String(name) << QSize(32, 32);
        for (int level : {0, 25, 50, 75, 100}) {
            const QString name = QStringLiteral("Fes/battery_%1.png").arg(level);
            QTest::newRow(qPrintable(name)) << source + name << QSize(48, 24);
        }
        for (const char *name : {"gamePage/switchOn.png", "gamePage/switchOff.png"})
            QTest::newRow(name) << source + QLatin1String(name) << QSize(120, 60);
        for (const char *stem : kStems)
            QTest::newRow(stem)
                << QStringLiteral(ROTAFLEX_SOURCE_DIR "/DependFile/Image/leftMuscle/%1.png").arg(QLatin1String(stem))
                << QSize(400, 600);
    }

    void everyNamedPictureIsBuiltIn()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // QImage gives a null image when the file is missing or unreadable, so a bad name fails
        // here with the path in the message.
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }

    // ---- FesParamBtn ----

    void paramButtonShowsValueAndReportsAPress()
    {
        FesParamBtn tile;
        // Title and unit are set at runtime, so they must survive the language change below.
        tile.setTitleAndUnit(QStringLiteral("全局频率"), QStringLiteral("Hz"));
        tile.setValue(100);
        QCOMPARE(label(&tile, "title_Label")->text(), QStringLiteral("全局频率"));
        QCOMPARE(label(&tile, "unit_Label")->text(), QStringLiteral("Hz"));
        QCOMPARE(label(&tile, "data_Label")->text(), QStringLiteral("100"));
        QCOMPARE(tile.value(), 100);
        QSignalSpy clicked(&tile, &FesParamBtn::fesButtonClicked);
        tile.show();
        // A press alone must emit the click signal; no release follows.
        QTest::mousePress(&tile, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // A language change retranslates the widget; the value and the runtime title must stay as
        // they were.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&tile, &change);
        QCOMPARE(tile.value(), 100);
        QCOMPARE(label(&tile, "title_Label")->text(), QStringLiteral("全局频率"));
    }

    // ---- MuscleButton ----

    void muscleButtonShowsAndReadsBackItsRecord()
    {
        MuscleButton channel;
        // The id passed here comes back from id() and in the click signal.
        channel.setTitle(QStringLiteral("C2"), 6);
        ST_ChannelParam param;
        param.muscleName = QStringLiteral("屈腕肌");
        param.muscleId = 20;
        param.frequency = 35;
        param.pulseWidth = 250;
        param.minCurrent = 4;
        param.maxCurrent = 18;
        channel.setData(param);
        QCOMPARE(channel.id(), 6);
        // The current is shown as min~max followed by mA.
        QCOMPARE(label(&channel, "current_Label")->text(), QStringLiteral("4~18mA"));
        QCOMPARE(label(&channel, "plus_Label")->text(), QStringLiteral("250us"));
        QCOMPARE(label(&channel, "frequent_Label")->text(), QStringLiteral("35Hz"));
        QCOMPARE(label(&channel, "muscle_Label")->text(), QStringLiteral("屈腕肌"));

        // Selecting the button sets switchFlag to 1 in getData and changes the group box style;
        // deselecting turns both back.
        channel.setSelected(true);
        ST_ChannelParam back = channel.getData();
        QCOMPARE(back.muscleName, param.muscleName);
        QCOMPARE(back.muscleId, 20);
        QCOMPARE(back.switchFlag, 1);
        QCOMPARE(back.frequency, 35);
        QCOMPARE(back.pulseWidth, 250);
        QCOMPARE(back.minCurrent, 4);
        QCOMPARE(back.maxCurrent, 18);
        QCOMPARE(channel.styleSheet(), QStringLiteral("#groupBox{background: #E4F4FC;border-radius: 6px;}"));
        channel.setSelected(false);
        QCOMPARE(channel.getData().switchFlag, 0);
        QCOMPARE(channel.styleSheet(), QStringLiteral("#groupBox{background: #EFEFEF;border-radius: 6px;}"));
        QVERIFY(child<QGroupBox>(&channel, QStringLiteral("groupBox")));

        QSignalSpy clicked(&channel, &MuscleButton::muscleButtonClicked);
        channel.show();
        QTest::mousePress(&channel, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The click signal carries the button's id as its first argument.
        QCOMPARE(clicked.first().first().toInt(), 6);
    }

    // The page hands records around through the labels; the current text is the one to split.
    void muscleButtonCurrentTextSplitsAtTheTilde()
    {
        MuscleButton channel;
        ST_ChannelParam param;
        param.minCurrent = 1;
        param.maxCurrent = 2;
        channel.setData(param);
        // getData reads the currents back from this label rather than from the stored record, so
        // overwriting the text changes the result.
        label(&channel, "current_Label")->setText(QStringLiteral("5~20mA"));
        QCOMPARE(channel.getData().minCurrent, 5);
        QCOMPARE(channel.getData().maxCurrent, 20);
        // Text without a tilde is not split, and getData falls back to the values given to setData
        // (1 and 2).
        label(&channel, "current_Label")->setText(QStringLiteral("7mA"));
        QCOMPARE(channel.getData().minCurrent, 1);
        QCOMPARE(channel.getData().maxCurrent, 2);
    }

    void muscleButtonSidePicture_data()
    {
        QTest::addColumn<int>("muscleId");
        QTest::addColumn<QString>("picture");
        const QString left = QStringLiteral(":/DependFile/Source/channel/left.png");
        const QString right = QStringLiteral(":/DependFile/Source/channel/right.png");
        // Ids 0..15 show the left picture, 16..30 the right one, and 31 shows none.
        QTest::newRow("none") << 0 << left;
        QTest::newRow("first left") << 1 << left;
        QTest::newRow("last left") << 15 << left;
        QTest::newRow("first right") << 16 << right;
        QTest::newRow("last right") << 30 << right;
        QTest::newRow("beyond") << 31 << QString();
    }

    void muscleButtonSidePicture()
    {
        QFETCH(int, muscleId);
        QFETCH(QString, picture);
        MuscleButton channel;
        ST_ChannelParam param;
        param.muscleId = muscleId;
        channel.setData(param);
        const QImage shown = labelImage(&channel, "side_Label");
        if (picture.isEmpty())
            QVERIFY(shown.isNull());
        else
            QCOMPARE(shown, resourceImage(picture));
    }

    void muscleButtonBatteryPicture_data()
    {
        // Each level maps to the next step up: 1..24 show 25, 25..49 show 50, 50..74 show 75,
        // 75..100 show 100, and 0 shows 0; anything outside 0..100 clears the picture.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("picture");
        const auto battery = [](int step) {
            return QStringLiteral(":/DependFile/Source/Fes/battery_%1.png").arg(step);
        };
        QTest::newRow("0") << 0 << battery(0);
        QTest::newRow("1") << 1 << battery(25);
        QTest::newRow("24") << 24 << battery(25);
        QTest::newRow("25") << 25 << battery(50);
        QTest::newRow("49") << 49 << battery(50);
        QTest::newRow("50") << 50 << battery(75);
        QTest::newRow("74") << 74 << battery(75);
        QTest::newRow("75") << 75 << battery(100);
        QTest::newRow("100") << 100 << battery(100);
        QTest::newRow("101") << 101 << QString();
        QTest::newRow("255") << 255 << QString();
        QTest::newRow("-1") << -1 << QString();
    }

    void muscleButtonBatteryPicture()
    {
        QFETCH(int, level);
        QFETCH(QString, picture);
        MuscleButton channel;
        // A picture is set first so the out-of-range rows prove it gets cleared rather than never
        // set.
        channel.setBattery(50); // a picture that a clearing level has to remove
        channel.setBattery(level);
        const QImage shown = labelImage(&channel, "battery_Label");
        if (picture.isEmpty()) {
            QVERIFY(shown.isNull());
        } else {
            QVERIFY(!shown.isNull());
            QCOMPARE(shown, resourceImage(picture));
        }
    }

    void muscleButtonConnectionMark()
    {
        MuscleButton channel;
        channel.setConnected(true);
        QCOMPARE(labelImage(&channel, "connect_Label"),
                 resourceImage(QStringLiteral(":/DependFile/Source/channel/connected.png")));
        channel.setConnected(false);
        QCOMPARE(labelImage(&channel, "connect_Label"),
                 resourceImage(QStringLiteral(":/DependFile/Source/channel/disconnected.png")));
    }

    void muscleButtonModeShowsOrHidesTheMuscle()
    {
        MuscleButton channel;
        // The widget is shown so that isHidden reflects what setMode did.
        channel.show();
        // Mode 0 hides both the muscle and side labels, 7 hides the muscle label, 1 shows both,
        // and -1 leaves the side label shown.
        channel.setMode(0);
        QVERIFY(label(&channel, "muscle_Label")->isHidden());
        QVERIFY(label(&channel, "side_Label")->isHidden());
        channel.setMode(7);
        QVERIFY(label(&channel, "muscle_Label")->isHidden());
        channel.setMode(1);
        QVERIFY(!label(&channel, "muscle_Label")->isHidden());
        QVERIFY(!label(&channel, "side_Label")->isHidden());
        channel.setMode(-1);
        QVERIFY(!label(&channel, "side_Label")->isHidden());
    }

    // ---- FesTotalParamDialog ----

    void totalParamDialogConfirmTakesTheShownValue()
    {
        FesTotalParamDialog dialog;
        dialog.setTitleAndUnit(QStringLiteral("治疗时间"), QStringLiteral("min"));
        // Range 1..120, starting value 20.
        dialog.setRange(1, 120);
        dialog.setValue(20);
        QCOMPARE(label(&dialog, "value_Label")->text(), QStringLiteral("20"));
        QCOMPARE(label(&dialog, "unit_Label")->text(), QStringLiteral("min"));
        // The callback runs once exec has put the dialog on screen; three plus and one minus take
        // 20 to 22 before confirm ends exec with Accepted.
        whenModal([](QWidget *modal) {
            for (int i = 0; i < 3; ++i)
                button(modal, "plus_Btn")->click();
            button(modal, "minus_Btn")->click();
            QCOMPARE(label(modal, "value_Label")->text(), QStringLiteral("22"));
            button(modal, "confirm_Btn")->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.getValue(), 22);
        QVERIFY(!dialog.isVisible());
    }

    void totalParamDialogCancelKeepsThePresetValue()
    {
        FesTotalParamDialog dialog;
        dialog.setRange(0, 30);
        dialog.setValue(2);
        whenModal([](QWidget *modal) {
            // Moving the slider updates the shown value to 17, but cancel must leave getValue at
            // the preset 2.
            slider(modal, "slider")->setValue(17);
            QCOMPARE(label(modal, "value_Label")->text(), QStringLiteral("17"));
            button(modal, "cancel_Btn")->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.getValue(), 2);
    }

    void totalParamDialogStepsStopAtTheRange()
    {
        FesTotalParamDialog dialog;
        dialog.setRange(10, 100);
        dialog.setValue(100);
        // At the top of the range plus leaves 100 unchanged, and at the bottom minus leaves 10.
        button(&dialog, "plus_Btn")->click();
        QCOMPARE(label(&dialog, "value_Label")->text(), QStringLiteral("100"));
        dialog.setValue(10);
        button(&dialog, "minus_Btn")->click();
        QCOMPARE(label(&dialog, "value_Label")->text(), QStringLiteral("10"));
        // The dialog is not modal here; clicking confirm still stores the shown value.
        button(&dialog, "confirm_Btn")->click();
        QCOMPARE(dialog.getValue(), 10);
    }

    // The dimming layer is what tells the therapist the page behind is not live.
    void dialogsAreFramelessAndDimTheirBackground()
    {
        FesTotalParamDialog total;
        ChannelOnlyDialog only;
        ChannelDialog cycling;
        // All three dialog types must be frameless and translucent, so the dimming layer they
        // paint is what shows behind the panel.
        for (QDialog *dialog : std::initializer_list<QDialog *>{&total, &only, &cycling}) {
            QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
            const QImage image = dialog->grab().toImage();
            // The dialog covers a full 1920×1080 screen, not just the panel.
            QCOMPARE(image.size(), QSize(1920, 1080));
            const QColor corner = image.pixelColor(4, 4);
            // rgba64 widens 8-bit alpha by 257, so 0x6464 is 8-bit alpha 0x64 (100 of 255), pure
            // black at about 39 % opacity.
            QCOMPARE(corner.rgba64().alpha(), quint16(0x6464));
            QCOMPARE(corner.red() + corner.green() + corner.blue(), 0);
            // inside the panel's top margin, clear of the controls
            const QRect panel = child<QWidget>(dialog, QStringLiteral("panel_Frame"))->geometry();
            // Sampled 12 px below the panel's top edge at its horizontal centre, a spot no control
            // covers.
            const QColor inside = image.pixelColor(panel.center().x(), panel.top() + 12);
            QCOMPARE(inside, QColor(Qt::white));
        }
        // Drains anything building the dialogs put on the line, so it cannot show up in the next
        // slot.
        sentFrames(20);
    }

    // ---- channel dialogs: addressing ----

    void channelTitleAddressesItsBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("channel");
        // Channel titles in id order: letters A..D for the box, 1 or 2 for the channel on it.
        const char *const titles[8] = {"通道A1", "通道A2", "通道B1", "通道B2", "通道C1", "通道C2", "通道D1", "通道D2"};
        for (int kind : {0, 1}) {
            for (int id = 1; id <= 8; ++id)
                QTest::newRow(qPrintable(QStringLiteral("%1 id %2").arg(kind ? "cycling" : "only").arg(id)))
                    << kind << id << QString::fromUtf8(titles[id - 1]) << (id + 1) / 2 << (id % 2 ? 1 : 2);
        }
    }

    // Showing with the switch on opens the channel for adjustment; confirming closes it again and
    // hands the maximum current to the state hub under the channel's index.
    void channelTitleAddressesItsBox()
    {
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(QString, title);
        QFETCH(int, device);
        QFETCH(int, channel);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, id, true);
        // ChannelDialog refuses to confirm without a muscle, so one is selected first.
        if (auto *cycling = qobject_cast<ChannelDialog *>(dialog.get()))
            cycling->selectMuscle(3);
        QCOMPARE(label(dialog.get(), "title_Label")->text(), title);
        const int index = id - 1;
        // The box is marked closed first, so the check below shows that confirm opened it.
        FesControlDialog::getInstance()->link().setMuscleState(device, false);

        whenModal([](QWidget *modal) {
            slider(modal, "maxCurrent_Slider")->setValue(12);
            button(modal, "confirm_Btn")->click();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        // Showing with the switch on opens the adjustment, the slider sends 12, confirm closes the
        // adjustment and sends the final maximum 12 again.
        QCOMPARE(sentFrames(), QList<QByteArray>({adjustFrame(device, channel, 1), currentFrame(device, channel, 12),
                                                  adjustFrame(device, channel, 0), currentFrame(device, channel, 12)}));
        // The link stores the confirmed maximum under id - 1.
        QCOMPARE(FesControlDialog::getInstance()->link().channelCurrent(index), 12);
        QVERIFY(FesControlDialog::getInstance()->link().isMuscleOpen(device));
        QCOMPARE(dataOf(dialog.get()).maxCurrent, 12);
    }

    void titleSixIsChannelC2()
    {
        ChannelOnlyDialog dialog;
        // id 6 is box 3, channel 2.
        prepare(dialog, 6, true);
        QCOMPARE(label(&dialog, "title_Label")->text(), QStringLiteral("通道C%1").arg(2));
        dialog.show();
        // Shown without exec, so the confirm click hides the dialog instead of ending a modal
        // loop.
        slider(&dialog, "maxCurrent_Slider")->setValue(40);
        button(&dialog, "confirm_Btn")->click();
        QCOMPARE(sentFrames(), QList<QByteArray>({adjustFrame(3, 2, 1), currentFrame(3, 2, 40), adjustFrame(3, 2, 0),
                                                  currentFrame(3, 2, 40)}));
        // Index 5 is id 6 - 1.
        QCOMPARE(FesControlDialog::getInstance()->link().channelCurrent(5), 40);
        QVERIFY(!dialog.isVisible());
    }

    void showingLimitsTheMinimumAndShowsTheMaximum_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    // The maximum label shows what the slider (and so the box) has, not a made-up 0.
    void showingLimitsTheMinimumAndShowsTheMaximum()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 2, false);
        // The maximum is set before showing; showing must keep 30 in the label and limit the
        // minimum slider to 0..30.
        slider(dialog.get(), "maxCurrent_Slider")->setValue(30);
        QCOMPARE(label(dialog.get(), "maxCurrent_Label")->text(), QStringLiteral("30"));
        dialog->show();
        QCOMPARE(slider(dialog.get(), "minCurrent_Slider")->minimum(), 0);
        QCOMPARE(slider(dialog.get(), "minCurrent_Slider")->maximum(), 30);
        QCOMPARE(label(dialog.get(), "maxCurrent_Label")->text(), QStringLiteral("30"));
        // The switch is off, so showing opens no adjustment and sends nothing.
        QVERIFY(sentFrames().isEmpty()); // switched off: no adjustment opened
        dialog->hide();
    }

    // ---- channel dialogs: live sending ----

    void draggingACurrentSliderSamplesIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sliderName");
        QTest::newRow("only max") << 0 << QStringLiteral("maxCurrent_Slider");
        QTest::newRow("only min") << 0 << QStringLiteral("minCurrent_Slider");
        QTest::newRow("cycling max") << 1 << QStringLiteral("maxCurrent_Slider");
        QTest::newRow("cycling min") << 1 << QStringLiteral("minCurrent_Slider");
    }

    // 45 moves with the switch on: the 21st and 42nd go out while dragging, the release sends the last.
    void draggingACurrentSliderSamplesIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, sliderName);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 5, true);
        // The minimum cannot rise above the maximum, so the maximum is raised first to leave room
        // for a 45-step drag.
        if (sliderName.startsWith(QLatin1String("min")))
            slider(dialog.get(), "maxCurrent_Slider")->setValue(100); // room above the minimum
        // Drains the current frame sent by raising the maximum.
        sentFrames(20);
        QSlider *s = child<QSlider>(dialog.get(), sliderName);
        // id 5 is box 3, channel 1, and both current sliders start at 0.
        QCOMPARE(s->value(), 0);
        // Values 1..45 while held: only the 21st and 42nd values go out during the drag.
        drag(s, 1, 45, false);
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(3, 1, 21), currentFrame(3, 1, 42)}));
        s->setSliderDown(false);
        // The release sends the final value even though it is not a multiple of 21.
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(3, 1, 45)}));
    }

    void aSettledCurrentChangeGoesOutAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("way");
        for (int kind : {0, 1}) {
            for (const char *way : {"tap on the groove", "key"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind ? "cycling" : "only").arg(way)))
                    << kind << way;
        }
    }

    // A change that is not part of a drag reaches the box at once, not every 21st time.
    void aSettledCurrentChangeGoesOutAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, way);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 5, true);
        QSlider *maximum = slider(dialog.get(), "maxCurrent_Slider");
        // A key press or a page step on the groove changes the value without the slider being
        // down, so the dialog sends it at once.
        if (way == QLatin1String("key"))
            QTest::keyClick(maximum, Qt::Key_Up);
        else
            maximum->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(maximum->value() > 0);
        // Exactly one frame, carrying whatever value the action reached.
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(3, 1, maximum->value())}));
    }

    // Uses the same four rows as the sampling test.
    void draggingWithTheSwitchOffSendsOnlyTheRelease_data() { draggingACurrentSliderSamplesIt_data(); }

    void draggingWithTheSwitchOffSendsOnlyTheRelease()
    {
        QFETCH(int, kind);
        QFETCH(QString, sliderName);
        // id 8 is box 4, channel 2; the maximum is raised so the minimum has room to move.
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 8, true);
        slider(dialog.get(), "maxCurrent_Slider")->setValue(100);
        // Turns the switch off; getData reports 0.
        button(dialog.get(), "switch_Btn")->click(); // off
        QCOMPARE(dataOf(dialog.get()).switchFlag, 0);
        sentFrames(20);
        QSlider *s = child<QSlider>(dialog.get(), sliderName);
        // The drag starts just above the current value for 45 steps; on the maximum slider, which
        // is already at 100, every step is clamped.
        drag(s, s->value() + 1, s->value() + 45, false);
        // With the switch off nothing goes out while dragging, not even the sampled 21st and 42nd
        // values.
        QVERIFY(sentFrames().isEmpty());
        s->setSliderDown(false);
        // The release still sends one frame with the settled value.
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(4, 2, s->value())}));
    }

    void frequencyAndPulseWidthGoOutOnRelease_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void frequencyAndPulseWidthGoOutOnRelease()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 3, true);
        // Frequency moves only on screen while held: the label follows but no frame is sent.
        drag(slider(dialog.get(), "frequent_Slider"), 11, 37, false);
        QCOMPARE(label(dialog.get(), "frequent_Label")->text(), QStringLiteral("37"));
        QVERIFY(sentFrames().isEmpty());
        slider(dialog.get(), "frequent_Slider")->setSliderDown(false);
        // id 3 is box 2, channel 1; the release sends the final frequency once.
        QCOMPARE(sentFrames(), QList<QByteArray>({frequencyFrame(2, 1, 37)}));

        // Released right away, so its one pulse-width frame goes out together with the drag.
        drag(slider(dialog.get(), "plus_Slider"), 210, 350);
        QCOMPARE(label(dialog.get(), "plus_Label")->text(), QStringLiteral("350"));
        QCOMPARE(sentFrames(), QList<QByteArray>({pulseWidthFrame(2, 1, 350)}));

        // switched off, the values only move on the screen
        button(dialog.get(), "switch_Btn")->click();
        // The switch is now off, so these drags change only the values shown and stored, not the
        // box.
        drag(slider(dialog.get(), "frequent_Slider"), 38, 60);
        drag(slider(dialog.get(), "plus_Slider"), 340, 100);
        QVERIFY(sentFrames().isEmpty());
        // getData still reports the values moved to while switched off.
        const ST_ChannelParam data = dataOf(dialog.get());
        QCOMPARE(data.frequency, 60);
        QCOMPARE(data.pulseWidth, 100);
    }

    void frequencyAndPulseWidthStepButtons_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void frequencyAndPulseWidthStepButtons()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 1, true);
        // The frequency step buttons move by 1 Hz: 50 → 52 → 51.
        dialog->findChild<QSlider *>(QStringLiteral("frequent_Slider"))->setValue(50);
        button(dialog.get(), "frequentPlus_Btn")->click();
        button(dialog.get(), "frequentPlus_Btn")->click();
        button(dialog.get(), "frequentMinus_Btn")->click();
        QCOMPARE(label(dialog.get(), "frequent_Label")->text(), QStringLiteral("51"));
        // The pulse-width buttons move by 10 us: 200 → 210 → 200 → 190.
        button(dialog.get(), "PWMPlus_Btn")->click();
        QCOMPARE(label(dialog.get(), "plus_Label")->text(), QStringLiteral("210"));
        button(dialog.get(), "PWMMinus_Btn")->click();
        button(dialog.get(), "PWMMinus_Btn")->click();
        QCOMPARE(label(dialog.get(), "plus_Label")->text(), QStringLiteral("190"));
        // These step buttons send nothing even with the switch on; only sliders and current
        // buttons reach the box.
        QVERIFY(sentFrames().isEmpty());
    }

    void currentStepButtonsSendAtOnce_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void currentStepButtonsSendAtOnce()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 4, true);
        // Current buttons step by 1 mA and send each change: maximum 1, 2, 3, then 2, then minimum
        // 1, on box 2, channel 2 (id 4).
        for (int i = 0; i < 3; ++i)
            button(dialog.get(), "maxCurrentPlus_Btn")->click();
        button(dialog.get(), "maxCurrentMinus_Btn")->click();
        button(dialog.get(), "minCurrentPlus_Btn")->click();
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(2, 2, 1), currentFrame(2, 2, 2), currentFrame(2, 2, 3),
                                                  currentFrame(2, 2, 2), currentFrame(2, 2, 1)}));
        QCOMPARE(label(dialog.get(), "maxCurrent_Label")->text(), QStringLiteral("2"));
        QCOMPARE(label(dialog.get(), "minCurrent_Label")->text(), QStringLiteral("1"));

        // After switching off, the buttons still move the values (maximum 3, minimum 0) but send
        // nothing.
        button(dialog.get(), "switch_Btn")->click();
        button(dialog.get(), "maxCurrentPlus_Btn")->click();
        button(dialog.get(), "minCurrentMinus_Btn")->click();
        QVERIFY(sentFrames().isEmpty());
        QCOMPARE(label(dialog.get(), "maxCurrent_Label")->text(), QStringLiteral("3"));
        QCOMPARE(label(dialog.get(), "minCurrent_Label")->text(), QStringLiteral("0"));
    }

    void stepButtonsStopAtTheSliderRange_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void stepButtonsStopAtTheSliderRange()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 7, true);
        // Narrows frequency to 10..60 Hz and pulse width to 50..300 us.
        setRanges(dialog.get(), 10, 60, 50, 300);
        slider(dialog.get(), "frequent_Slider")->setValue(60);
        slider(dialog.get(), "plus_Slider")->setValue(300);
        slider(dialog.get(), "maxCurrent_Slider")->setValue(100);
        // Drains the frames the setValue calls above may have sent.
        sentFrames(20);

        button(dialog.get(), "frequentPlus_Btn")->click();
        button(dialog.get(), "PWMPlus_Btn")->click();
        // At the top, plus leaves frequency and pulse width where they are and sends nothing for
        // them; the current plus still sends its clamped value 100.
        button(dialog.get(), "maxCurrentPlus_Btn")->click();
        QCOMPARE(label(dialog.get(), "frequent_Label")->text(), QStringLiteral("60"));
        QCOMPARE(label(dialog.get(), "plus_Label")->text(), QStringLiteral("300"));
        QCOMPARE(label(dialog.get(), "maxCurrent_Label")->text(), QStringLiteral("100"));
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(4, 1, 100)}));

        slider(dialog.get(), "frequent_Slider")->setValue(10);
        slider(dialog.get(), "plus_Slider")->setValue(50);
        slider(dialog.get(), "maxCurrent_Slider")->setValue(0);
        sentFrames(20);
        button(dialog.get(), "frequentMinus_Btn")->click();
        button(dialog.get(), "PWMMinus_Btn")->click();
        // At the bottom, both current minus buttons still send their clamped value 0, one frame
        // each, while the frequency and pulse-width buttons stay silent.
        button(dialog.get(), "maxCurrentMinus_Btn")->click();
        button(dialog.get(), "minCurrentMinus_Btn")->click();
        QCOMPARE(label(dialog.get(), "frequent_Label")->text(), QStringLiteral("10"));
        QCOMPARE(label(dialog.get(), "plus_Label")->text(), QStringLiteral("50"));
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(4, 1, 0), currentFrame(4, 1, 0)}));

        // a released slider at the top of a narrowed range sends that top
        drag(slider(dialog.get(), "frequent_Slider"), 55, 90);
        // Drags that go past the narrowed tops send the top on release: 60 Hz and 300 us, not 90
        // and 480.
        drag(slider(dialog.get(), "plus_Slider"), 290, 480);
        QCOMPARE(sentFrames(), QList<QByteArray>({frequencyFrame(4, 1, 60), pulseWidthFrame(4, 1, 300)}));
    }

    void minimumAboveMaximumFallsBackToTheMaximum_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void minimumAboveMaximumFallsBackToTheMaximum()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 2, true);
        slider(dialog.get(), "maxCurrent_Slider")->setValue(20);
        QSlider *minimum = slider(dialog.get(), "minCurrent_Slider");
        // The minimum slider keeps 99 as its maximum and 20 as its page step, so the cap at the
        // maximum current comes from the dialog's value handling.
        QCOMPARE(minimum->maximum(), 99);
        QCOMPARE(minimum->pageStep(), 20);
        minimum->setValue(30);
        // Asking for 30 with the maximum at 20 leaves the minimum at 20, and the label shows 20.
        QCOMPARE(minimum->value(), 20);
        QCOMPARE(label(dialog.get(), "minCurrent_Label")->text(), QStringLiteral("20"));
        sentFrames(20);
        // Plus at the cap leaves the value at 20 but still sends 20.
        button(dialog.get(), "minCurrentPlus_Btn")->click();
        QCOMPARE(minimum->value(), 20);
        QCOMPARE(sentFrames(), QList<QByteArray>({currentFrame(1, 2, 20)}));
        drag(minimum, 10, 60);
        QCOMPARE(minimum->value(), 20);
        const QList<QByteArray> frames = sentFrames();
        QVERIFY(!frames.isEmpty());
        for (const QByteArray &frame : frames)
            QVERIFY2(uint8_t(frame.at(5)) <= 20, frame.toHex().constData());
        QCOMPARE(frames.last(), currentFrame(1, 2, 20));
        QCOMPARE(dataOf(dialog.get()).minCurrent, 20);
    }

    void loweredMaximumTakesTheMinimumDown_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    // Lowering the maximum under the minimum pulls the minimum down to it.
    void loweredMaximumTakesTheMinimumDown()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 2, true);
        QSlider *maximum = slider(dialog.get(), "maxCurrent_Slider");
        QSlider *minimum = slider(dialog.get(), "minCurrent_Slider");
        // The minimum at 30 sits under a maximum of 40; lowering the maximum to 25 must pull the
        // minimum down to 25.
        maximum->setValue(40);
        minimum->setValue(30);
        maximum->setValue(25);
        QCOMPARE(minimum->value(), 25);
        QCOMPARE(label(dialog.get(), "minCurrent_Label")->text(), QStringLiteral("25"));
        const ST_ChannelParam data = dataOf(dialog.get());
        QVERIFY(data.minCurrent <= data.maxCurrent);
    }

    void safetyRanges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("frequencyMax");
        QTest::addColumn<int>("pulseWidthMax");
        QTest::addColumn<int>("askedFrequencyMin");
        QTest::addColumn<int>("askedPulseWidthMin");
        QTest::addColumn<int>("askedCurrentMax");
        // what the page normally asks for, and ranges past what the box may be given
        QTest::newRow("only, page ranges") << 0 << 60 << 300 << 10 << 50 << 100;
        QTest::newRow("cycling, page ranges") << 1 << 45 << 250 << 10 << 50 << 100;
        QTest::newRow("only, too wide") << 0 << 100 << 500 << -20 << 0 << 400;
        QTest::newRow("cycling, too wide") << 1 << 100 << 500 << 0 << -5 << 255;
    }

    // A long deterministic run of drags, steps, releases, switches and confirms: no frame may
    // carry a current outside 0..100 mA or a frequency or pulse width outside the given range.
    void safetyRanges()
    {
        QFETCH(int, kind);
        QFETCH(int, frequencyMax);
        QFETCH(int, pulseWidthMax);
        QFETCH(int, askedFrequencyMin);
        QFETCH(int, askedPulseWidthMin);
        QFETCH(int, askedCurrentMax);
        // Expected lower bounds are at least 10 Hz and 50 us, whatever the row asks for.
        const int frequencyMin = qMax(10, askedFrequencyMin);
        const int pulseWidthMin = qMax(50, askedPulseWidthMin);
        // Rows asking for more than 100 mA are the too-wide ones.
        const bool tooWide = askedCurrentMax > 100;
        // the too-wide rows ask for more than the box takes; the dialog holds the safe limits
        const int askedFrequencyMax = tooWide ? 1000 : frequencyMax;
        const int askedPulseWidthMax = tooWide ? 5000 : pulseWidthMax;

        ChannelOnlyDialog only;
        ChannelDialog cycling;
        // Both dialogs are built, but only the one selected by kind is shown and exercised.
        QDialog *dialog = kind == 0 ? static_cast<QDialog *>(&only) : &cycling;
        const auto setup = [&](auto &d) {
            prepare(d, 7, true);
            d.setFrequentRange(askedFrequencyMin, askedFrequencyMax);
            d.setPlusRange(askedPulseWidthMin, askedPulseWidthMax);
            // Current ranges from -30 are asked for; the sliders must still stay within 0..100.
            d.setMaxCurrentRange(-30, askedCurrentMax);
            d.setMinCurrentRange(-30, askedCurrentMax);
        };
        if (kind == 0)
            setup(only);
        else
            setup(cycling);
        // Selecting a muscle on the ChannelDialog lets its confirm succeed when kind is 1; for
        // kind 0 that dialog is never shown.
        cycling.selectMuscle(11);

        QCOMPARE(slider(dialog, "frequent_Slider")->minimum(), frequencyMin);
        QCOMPARE(slider(dialog, "frequent_Slider")->maximum(), frequencyMax);
        QCOMPARE(slider(dialog, "plus_Slider")->minimum(), pulseWidthMin);
        QCOMPARE(slider(dialog, "plus_Slider")->maximum(), pulseWidthMax);
        QCOMPARE(slider(dialog, "maxCurrent_Slider")->minimum(), 0);
        QCOMPARE(slider(dialog, "maxCurrent_Slider")->maximum(), 100);

        const QStringList sliders = {QStringLiteral("frequent_Slider"), QStringLiteral("plus_Slider"),
                                     QStringLiteral("minCurrent_Slider"), QStringLiteral("maxCurrent_Slider")};
        const QStringList buttons = {QStringLiteral("frequentMinus_Btn"),   QStringLiteral("frequentPlus_Btn"),
                                     QStringLiteral("PWMMinus_Btn"),        QStringLiteral("PWMPlus_Btn"),
                                     QStringLiteral("minCurrentMinus_Btn"), QStringLiteral("minCurrentPlus_Btn"),
                                     QStringLiteral("maxCurrentMinus_Btn"), QStringLiteral("maxCurrentPlus_Btn")};
        // The seed depends on the row, so each row runs a different sequence that repeats exactly
        // on every run.
        quint32 seed = 12345u + quint32(kind) * 7u + quint32(frequencyMax);
        const auto next = [&seed](int bound) {
            // A linear congruential step; the lowest 8 bits are discarded because low bits of a
            // power-of-two-modulus generator repeat with short periods.
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % quint32(bound));
        };

        QList<QByteArray> frames;
        dialog->show();
        for (int round = 0; round < 400; ++round) {
            // Six outcomes, with step-button bursts taking two of them, so bursts happen twice as
            // often.
            switch (next(6)) {
            case 0: { // a drag that overshoots both ends of the slider
                QSlider *s = child<QSlider>(dialog, sliders.at(next(sliders.size())));
                // Start values from -100 to 599 and spans from -60 to 59, so drags go past both
                // ends of every slider.
                const int from = next(700) - 100;
                drag(s, from, from + next(120) - 60);
                break;
            }
            case 1:
            case 2: { // a burst of presses on one step button
                QPushButton *b = child<QPushButton>(dialog, buttons.at(next(buttons.size())));
                // next(30) + 1 clicks, from 1 to 30.
                for (int i = next(30); i >= 0; --i)
                    b->click();
                break;
            }
            case 3:
                // Values from -300 to 899, set without a drag.
                child<QSlider>(dialog, sliders.at(next(sliders.size())))->setValue(next(1200) - 300);
                break;
            case 4:
                // The switch is toggled on one in four visits.
                if (next(4) == 0)
                    button(dialog, "switch_Btn")->click();
                break;
            default:
                // Confirm on one in ten visits, then show again so the rest of the run still acts
                // on a visible dialog.
                if (next(10) == 0) {
                    button(dialog, "confirm_Btn")->click();
                    dialog->show();
                }
                break;
            }
            // Frames are read every 50 rounds so the pseudo-terminal is emptied in batches during
            // the run.
            if (round % 50 == 49)
                frames += sentFrames(30);
        }
        frames += sentFrames();
        dialog->hide();

        int currents = 0;
        int frequencies = 0;
        int pulseWidths = 0;
        for (const QByteArray &frame : frames) {
            // Every frame must be at least 8 bytes, the shortest frame this link sends.
            QVERIFY(frame.size() >= 8);
            const uint8_t command = uint8_t(frame.at(2));
            // Frequency and pulse width are read big-endian from bytes 5 and 6; a frame shorter
            // than 9 bytes gives -1, which fails the range checks below.
            const int word = frame.size() >= 9 ? (uint8_t(frame.at(5)) << 8) | uint8_t(frame.at(6)) : -1;
            if (command == FesProtocol::kCmdCurrent) {
                ++currents;
                QVERIFY2(uint8_t(frame.at(5)) <= 100, frame.toHex().constData());
            } else if (command == FesProtocol::kCmdFrequency) {
                ++frequencies;
                QVERIFY2(word >= frequencyMin && word <= frequencyMax, frame.toHex().constData());
            } else if (command == FesProtocol::kCmdPulseWidth) {
                ++pulseWidths;
                QVERIFY2(word >= pulseWidthMin && word <= pulseWidthMax, frame.toHex().constData());
            } else if (command == FesProtocol::kCmdSwitchOutput) {
                // Any switch-output frame must switch off, since the run only switches outputs
                // when confirming a channel that is switched off.
                QCOMPARE(int(frame.at(5)), 0); // a channel confirmed with its switch off goes off
            } else {
                // Every other command must be a channel adjustment; any other command fails the
                // run.
                QCOMPARE(command, FesProtocol::kCmdChannelAdjust);
            }
        }
        // the run must actually have exercised every kind of frame
        QVERIFY(currents > 20);
        QVERIFY(frequencies > 0);
        QVERIFY(pulseWidths > 0);
        // After the run, the record the dialog hands back must also lie inside the same limits.
        const ST_ChannelParam data = dataOf(dialog);
        QVERIFY(data.frequency >= frequencyMin && data.frequency <= frequencyMax);
        QVERIFY(data.pulseWidth >= pulseWidthMin && data.pulseWidth <= pulseWidthMax);
        QVERIFY(data.minCurrent >= 0 && data.minCurrent <= 100);
        QVERIFY(data.maxCurrent >= 0 && data.maxCurrent <= 100);
    }

    // ---- confirming ----

    void confirmHandsBackTheRecord_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void confirmHandsBackTheRecord()
    {
        QFETCH(int, kind);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 6, true);
        // Muscle 24 is on the right side: 24 - 15 = 9, the ninth entry of kMuscleNames.
        if (auto *cycling = qobject_cast<ChannelDialog *>(dialog.get()))
            cycling->selectMuscle(24);
        whenModal([](QWidget *modal) {
            slider(modal, "frequent_Slider")->setValue(33);
            slider(modal, "plus_Slider")->setValue(260);
            // The maximum is dragged before the minimum, so the minimum has room to reach 9.
            drag(slider(modal, "maxCurrent_Slider"), 1, 37);
            drag(slider(modal, "minCurrent_Slider"), 1, 9);
            button(modal, "confirm_Btn")->click();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        const QList<QByteArray> frames = sentFrames();
        // id 6 is box 3, channel 2; showing opens the adjustment first.
        QCOMPARE(frames.first(), adjustFrame(3, 2, 1));
        // the adjustment ends, then the box gets the final maximum, whatever was moved last
        QCOMPARE(frames.mid(frames.size() - 2), QList<QByteArray>({adjustFrame(3, 2, 0), currentFrame(3, 2, 37)}));
        // Both released currents went out along the way as well.
        QVERIFY(frames.contains(currentFrame(3, 2, 37)));
        QVERIFY(frames.contains(currentFrame(3, 2, 9)));
        const ST_ChannelParam data = dataOf(dialog.get());
        QCOMPARE(data.frequency, 33);
        QCOMPARE(data.pulseWidth, 260);
        QCOMPARE(data.minCurrent, 9);
        QCOMPARE(data.maxCurrent, 37);
        QCOMPARE(data.switchFlag, 1);
        if (kind == 1) {
            QCOMPARE(data.muscleId, 24);
            QCOMPARE(data.muscleName, QStringLiteral("腘绳肌"));
        }
        // The confirmed maximum is stored under index 5 (id 6 - 1).
        QCOMPARE(FesControlDialog::getInstance()->link().channelCurrent(5), 37);
    }

    void confirmWithTheSwitchOffSwitchesTheChannelOff_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    // A channel shown off is off on the box at no current, and its box gets no motion frames
    // unless its other channel is on.
    void confirmWithTheSwitchOffSwitchesTheChannelOff()
    {
        QFETCH(int, kind);
        // id 1 is box 1, channel 1, prepared with the switch off, so showing opens no adjustment.
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 1, false);
        if (auto *cycling = qobject_cast<ChannelDialog *>(dialog.get()))
            cycling->selectMuscle(2);
        FesLink &link = FesControlDialog::getInstance()->link();
        // Channel 0 is marked on at 55 mA, its partner channel 1 off, and the box open, so
        // confirming channel 0 off leaves no channel on and the box must close.
        link.setChannelEnabled(0, true, 55);
        link.setChannelEnabled(1, false, 0);
        link.setMuscleState(1, true);
        whenModal([](QWidget *modal) {
            slider(modal, "maxCurrent_Slider")->setValue(25);
            button(modal, "confirm_Btn")->click();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        // Only the output switch-off and a zero current go out; no adjustment frames, because the
        // dialog was shown with the switch off.
        QCOMPARE(sentFrames(), QList<QByteArray>({FesFrame::createFrame(FesFrame::switchOutputPayload(1, 1, 0)),
                                                  currentFrame(1, 1, 0)}));
        QVERIFY(!link.isChannelEnabled(0));
        QVERIFY(!link.isMuscleOpen(1));
        QCOMPARE(dataOf(dialog.get()).switchFlag, 0);
    }

    void everyWayOutEndsTheAdjustment_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("way");
        for (int kind : {0, 1}) {
            // Five ways to leave the dialog, each tried on both dialog types.
            for (const char *way : {"confirm", "confirm switched off", "escape", "reject", "close"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind ? "cycling" : "only").arg(way)))
                    << kind << way;
        }
    }

    // Every "adjust on" is followed by "adjust off" however the dialog closes; a dialog that is
    // not confirmed puts back on the box what it had when it opened.
    void everyWayOutEndsTheAdjustment()
    {
        QFETCH(int, kind);
        QFETCH(QString, way);
        const std::unique_ptr<QDialog> dialog = makeChannelDialog(kind, 3, true);
        if (auto *cycling = qobject_cast<ChannelDialog *>(dialog.get())) {
            cycling->selectMuscle(3);
            // The maximum is preset to 20 before showing; this is the value a cancelled dialog
            // must put back.
            cycling->setMaxCurrentValue(20);
        } else {
            qobject_cast<ChannelOnlyDialog *>(dialog.get())->setMaxCurrentValue(20);
        }
        // Presetting values on a hidden dialog sends nothing.
        QVERIFY(sentFrames(20).isEmpty()); // presetting sends nothing
        whenModal([way](QWidget *modal) {
            // Inside the modal loop: maximum 35, then a released frequency drag to 40; these give
            // the second and third frames.
            slider(modal, "maxCurrent_Slider")->setValue(35);
            drag(slider(modal, "frequent_Slider"), 11, 40);
            if (way == QLatin1String("confirm switched off"))
                button(modal, "switch_Btn")->click();
            if (way.startsWith(QLatin1String("confirm")))
                button(modal, "confirm_Btn")->click();
            else if (way == QLatin1String("escape"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else if (way == QLatin1String("reject"))
                qobject_cast<QDialog *>(modal)->reject();
            else
                modal->close();
        });
        const int result = dialog->exec();
        const QList<QByteArray> frames = sentFrames();
        // Whatever the way out, the first three frames are adjust on, current 35 and frequency 40.
        QCOMPARE(frames.mid(0, 3),
                 QList<QByteArray>({adjustFrame(2, 1, 1), currentFrame(2, 1, 35), frequencyFrame(2, 1, 40)}));
        if (way == QLatin1String("confirm switched off")) {
            // Shown off, off on the box: no output, no current.
            QCOMPARE(result, int(QDialog::Accepted));
            // Confirmed with the switch off: the adjustment ends, then the output goes off and the
            // current goes to 0.
            QCOMPARE(frames.mid(3), QList<QByteArray>({adjustFrame(2, 1, 0),
                                                       FesFrame::createFrame(FesFrame::switchOutputPayload(2, 1, 0)),
                                                       currentFrame(2, 1, 0)}));
        } else if (way.startsWith(QLatin1String("confirm"))) {
            QCOMPARE(result, int(QDialog::Accepted));
            // Confirmed with the switch on: the adjustment ends, then the final maximum 35 is sent
            // again.
            QCOMPARE(frames.mid(3), QList<QByteArray>({adjustFrame(2, 1, 0), currentFrame(2, 1, 35)}));
        } else {
            QCOMPARE(result, int(QDialog::Rejected));
            // Escape, reject and close all end the adjustment and then restore the preset current
            // 20 and frequency 10.
            QCOMPARE(frames.mid(3),
                     QList<QByteArray>({adjustFrame(2, 1, 0), currentFrame(2, 1, 20), frequencyFrame(2, 1, 10)}));
        }
    }

    void switchButtonTogglesItsPicture_data()
    {
        addDialogKinds();
        QTest::newRow("only") << 0;
        QTest::newRow("cycling") << 1;
    }

    void switchButtonTogglesItsPicture()
    {
        QFETCH(int, kind);
        // A bare dialog with nothing prepared starts with the switch on.
        std::unique_ptr<QDialog> dialog =
            kind == 0 ? std::unique_ptr<QDialog>(new ChannelOnlyDialog) : std::unique_ptr<QDialog>(new ChannelDialog);
        const QString on = QStringLiteral("border-image: url(:/DependFile/Source/gamePage/switchOn.png);");
        const QString off = QStringLiteral("border-image: url(:/DependFile/Source/gamePage/switchOff.png);");
        QPushButton *toggle = button(dialog.get(), "switch_Btn");
        QCOMPARE(toggle->styleSheet(), on);
        QCOMPARE(dataOf(dialog.get()).switchFlag, 1);
        toggle->click();
        QCOMPARE(toggle->styleSheet(), off);
        QCOMPARE(dataOf(dialog.get()).switchFlag, 0);
        toggle->click();
        QCOMPARE(toggle->styleSheet(), on);
        QCOMPARE(dataOf(dialog.get()).switchFlag, 1);
        // The dialog was never shown, so toggling the switch sends nothing.
        QVERIFY(sentFrames(30).isEmpty());
    }

    // ---- ChannelDialog: muscles ----

    void channelDialogWithoutMuscleWarnsAndStaysOpen()
    {
        ChannelDialog dialog;
        prepare(dialog, 3, true);
        QStringList seen;
        bool stayedOpen = false;
        QList<QByteArray> framesOfConfirm;
        whenModal([&](QWidget *modal) {
            // Drains the adjust-on frame from showing, so framesOfConfirm below holds only what
            // confirm sent.
            sentFrames(50); // the adjustment opened by showing
            // While it exists, the closer records each message box it meets as "icon|text" and
            // closes it, so confirm cannot block on the warning.
            auto closer = std::make_unique<ModalCloser>();
            button(modal, "confirm_Btn")->click();
            seen = closer->seen();
            // The closer is destroyed before the dialog state is checked.
            closer.reset();
            stayedOpen = modal->isVisible();
            framesOfConfirm = sentFrames();
            // Rejects explicitly, since the failed confirm left the modal loop running.
            qobject_cast<QDialog *>(modal)->reject();
        });
        dialog.exec();
        QCOMPARE(seen, QStringList({QStringLiteral("Warning|未选择肌肉！")}));
        QVERIFY(stayedOpen);
        // A refused confirm sends nothing and leaves the dialog open.
        QVERIFY(framesOfConfirm.isEmpty());
    }

    void muscleChoiceShowsNameAndPicture_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("picture");
        // Left and right buttons of one muscle share the same picture; the right one's id is the
        // left id plus 15.
        QTest::newRow("left biceps") << "gongErL_Btn" << 1 << "肱二头肌"
                                     << "./DependFile/Image/leftMuscle/gongEr.png";
        QTest::newRow("right biceps") << "gongErR_Btn" << 16 << "肱二头肌"
                                      << "./DependFile/Image/leftMuscle/gongEr.png";
        QTest::newRow("left deltoid") << "qianSanJiaoL_Btn" << 3 << "前三角肌"
                                      << "./DependFile/Image/leftMuscle/qianSanJiao.png";
        QTest::newRow("right quadriceps") << "guSiTouR_Btn" << 30 << "股四头肌"
                                          << "./DependFile/Image/leftMuscle/guSiTou.png";
    }

    void muscleChoiceShowsNameAndPicture()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, picture);
        ChannelDialog dialog;
        // The path is relative to the working directory where initTestCase copied the pictures.
        QCOMPARE(ChannelDialog::muscleImagePath(buttonName), picture);
        QTest::mouseClick(child<QPushButton>(&dialog, buttonName), Qt::LeftButton);
        QCOMPARE(dialog.getData().muscleId, id);
        QCOMPARE(dialog.getData().muscleName, name);
        QCOMPARE(label(&dialog, "muscle_Label")->text(), name);
        const QImage shown = labelImage(&dialog, "muscleImage_Label");
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, QPixmap(picture).toImage());
    }

    void selectMuscleChecksAndChooses()
    {
        ChannelDialog dialog;
        // Id 20 is the right button of the fifth muscle, since 20 - 15 = 5.
        dialog.selectMuscle(20);
        QVERIFY(button(&dialog, "quWanR_Btn")->isChecked());
        QCOMPARE(dialog.getData().muscleId, 20);
        QCOMPARE(dialog.getData().muscleName, QStringLiteral("屈腕肌"));
        QCOMPARE(labelImage(&dialog, "muscleImage_Label"),
                 QPixmap(QStringLiteral("./DependFile/Image/leftMuscle/quWan.png")).toImage());
        // Ids 0, 31 and -1 are outside 1..30 and leave both the choice and the checked button
        // unchanged.
        for (int ignored : {0, 31, -1}) {
            dialog.selectMuscle(ignored);
            QCOMPARE(dialog.getData().muscleId, 20);
            QVERIFY(button(&dialog, "quWanR_Btn")->isChecked());
        }
        // The button group is exclusive, so checking guoShengL unchecks quWanR.
        dialog.selectMuscle(9);
        QVERIFY(button(&dialog, "guoShengL_Btn")->isChecked());
        QVERIFY(!button(&dialog, "quWanR_Btn")->isChecked());
        QCOMPARE(dialog.getData().muscleId, 9);
    }

    void thirtyMuscleButtonsWithTheirIds()
    {
        ChannelDialog dialog;
        QButtonGroup *group = dialog.findChild<QButtonGroup *>(QStringLiteral("muscle_ButtonGroup"));
        QVERIFY(group->exclusive());
        QCOMPARE(group->buttons().size(), 30);
        for (int i = 0; i < 15; ++i) {
            const QString stem = QLatin1String(kStems[i]);
            QPushButton *left = button(&dialog, qPrintable(stem + QStringLiteral("L_Btn")));
            QPushButton *right = button(&dialog, qPrintable(stem + QStringLiteral("R_Btn")));
            QVERIFY(left && right);
            QVERIFY(left->isCheckable() && right->isCheckable());
            // Group ids are i + 1 for the left button and i + 16 for the right one, the same
            // numbering as muscleId.
            QCOMPARE(group->id(left), i + 1);
            QCOMPARE(group->id(right), i + 16);
            QCOMPARE(left->text(), QString::fromUtf8(kMuscleNames[i]));
            QCOMPARE(right->text(), QString::fromUtf8(kMuscleNames[i]));
            // big enough for a gloved finger
            QVERIFY(left->minimumSizeHint().height() >= 60 || left->minimumHeight() >= 60);
        }
    }

    void runningLeavesOnlyMaximumCurrentAndSwitch()
    {
        ChannelDialog dialog;
        dialog.show();
        const QStringList locked = {QStringLiteral("frequent_Slider"),   QStringLiteral("frequentMinus_Btn"),
                                    QStringLiteral("frequentPlus_Btn"),  QStringLiteral("plus_Slider"),
                                    QStringLiteral("PWMMinus_Btn"),      QStringLiteral("PWMPlus_Btn"),
                                    QStringLiteral("minCurrent_Slider"), QStringLiteral("minCurrentMinus_Btn"),
                                    QStringLiteral("minCurrentPlus_Btn")};
        const QStringList usable = {QStringLiteral("maxCurrent_Slider"), QStringLiteral("maxCurrentMinus_Btn"),
                                    QStringLiteral("maxCurrentPlus_Btn"), QStringLiteral("switch_Btn"),
                                    QStringLiteral("confirm_Btn")};
        // Running disables every muscle button and the frequency, pulse-width and minimum-current
        // controls, but leaves the maximum current, the switch and confirm usable.
        dialog.setRunning(true);
        for (QAbstractButton *muscle :
             dialog.findChild<QButtonGroup *>(QStringLiteral("muscle_ButtonGroup"))->buttons())
            QVERIFY2(!muscle->isEnabled(), qPrintable(muscle->objectName()));
        for (const QString &name : locked)
            QVERIFY2(!child<QWidget>(&dialog, name)->isEnabled(), qPrintable(name));
        for (const QString &name : usable)
            QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), qPrintable(name));
        // Leaving the running state enables everything again.
        dialog.setRunning(false);
        for (QAbstractButton *muscle :
             dialog.findChild<QButtonGroup *>(QStringLiteral("muscle_ButtonGroup"))->buttons())
            QVERIFY(muscle->isEnabled());
        for (const QString &name : locked + usable)
            QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), qPrintable(name));
        dialog.hide();
        // Drains the adjustment frames that showing the dialog sent.
        sentFrames(20);
    }

    void touchTargetsAreLarge()
    {
        ChannelDialog dialog;
        dialog.show();
        for (const char *name :
             {"frequentMinus_Btn", "frequentPlus_Btn", "PWMMinus_Btn", "PWMPlus_Btn", "minCurrentMinus_Btn",
              "minCurrentPlus_Btn", "maxCurrentMinus_Btn", "maxCurrentPlus_Btn"}) {
            // Every step button must be at least 64×64 px.
            QVERIFY2(button(&dialog, name)->width() >= 64, name);
            QVERIFY2(button(&dialog, name)->height() >= 64, name);
        }
        QVERIFY(slider(&dialog, "maxCurrent_Slider")->height() >= 48);
        dialog.hide();
        sentFrames(20);
    }

    void languageChangeKeepsTheChannelTitle()
    {
        ChannelDialog dialog;
        // Title id 6 and muscle 4 (the fourth entry of kMuscleNames); both are set at runtime and
        // must survive the retranslation.
        dialog.setTitle(6);
        dialog.selectMuscle(4);
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&dialog, &change);
        QCOMPARE(label(&dialog, "title_Label")->text(), QStringLiteral("通道C2"));
        QCOMPARE(label(&dialog, "muscle_Label")->text(), QStringLiteral("后三角肌"));
        // The button text comes from the translation itself, so it must be present after the
        // language change.
        QCOMPARE(button(&dialog, "confirm_Btn")->text(), QStringLiteral("确认"));
        ChannelOnlyDialog only;
        only.setTitle(1);
        QApplication::sendEvent(&only, &change);
        QCOMPARE(label(&only, "title_Label")->text(), QStringLiteral("通道A1"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the slots in declaration
// order.
QTEST_MAIN(TestFesDialogs)
#include "tst_fesdialogs.moc"
