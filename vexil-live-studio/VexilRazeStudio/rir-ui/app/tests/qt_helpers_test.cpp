// The Qt helpers: blocking work on a worker with the event loop alive,
// message boxes, modifiers, stream operators, pickers and widget utilities.
#include "modal-answer.h"

#include <platform-signals.h>
#include <qt-wrappers.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>
#include <rir/rir-core.h>
#include <rir/rir-interaction.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace {

// Starts the core once before the first test and shuts it down after the last, since the scene and
// source tests need it running. A fatal failure in SetUp keeps the tests from running.
class Core : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};
// Registered while globals are initialised, before main runs the tests. GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto *g_core = ::testing::AddGlobalTestEnvironment(new Core);

// Blocks the calling thread without handling events. Passed to ExecuteFuncSafeBlock it plays the
// slow work on the worker.
void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(QtHelpers, BlockingWorkKeepsTheEventLoopAliveAndCountsItsWait)
{
    // A function that ends before the nested loop runs still ends the wait.
    bool ran = false;
    ExecuteFuncSafeBlock([&] { ran = true; });
    EXPECT_TRUE(ran);
    // The counter of nested waits must be back at zero after each blocking call, even when the
    // work was over at once.
    EXPECT_EQ(insideEventLoop.load(), 0);

    int ticks = 0;
    // Starts at a value the counter does not take, so the 1 read below proves that the timer fired
    // during the wait.
    int64_t countDuring = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        countDuring = insideEventLoop.load();
    });
    timer.start(10);
    int result = 0;
    // The lambda writes result on the worker, and the main thread may read it without a lock
    // because the call returns after the work has ended.
    ExecuteFuncSafeBlock([&] {
        sleepMs(300);
        result = 42;
    });
    timer.stop();
    EXPECT_EQ(result, 42);
    // A 10 ms timer could fire about 30 times in 300 ms. Asking for more than 3 proves the loop
    // was alive and still passes on a slow machine.
    EXPECT_GT(ticks, 3) << "timers ran on the main thread during the wait";
    EXPECT_EQ(countDuring, 1);
    EXPECT_EQ(insideEventLoop.load(), 0);

    // Nested waits count once each.
    int64_t deepest = 0;
    // The shot fires at 20 ms, inside the event loop of the 200 ms wait below, and starts a second
    // wait there. Its worker reads the counter while both are open, hence 2.
    QTimer::singleShot(20, [&] { ExecuteFuncSafeBlock([&] { deepest = insideEventLoop.load(); }); });
    ExecuteFuncSafeBlock([] { sleepMs(200); });
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(insideEventLoop.load(), 0);
}

TEST(QtHelpers, TheWaitBoxClosesWhenTheWorkEnds)
{
    QString title;
    // Starts at true, so the false expected below shows that the box was seen and had no close
    // button.
    bool closable = true;
    // Reads the box and leaves it open; it is the end of the work that has to close it.
    apptest::answerNextModal<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        closable = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    });
    // This switch is global, so it is turned on just for this call and off again for the tests
    // that follow.
    EnableThreadedMessageBoxes(true);
    // The work lasts 400 ms to leave time for the box to appear and be read before it goes away.
    ExecThreadedWithoutBlocking([] { sleepMs(400); }, QStringLiteral("Please wait"), QStringLiteral("Working"));
    EnableThreadedMessageBoxes(false);
    EXPECT_EQ(title, QStringLiteral("Please wait"));
    EXPECT_FALSE(closable);
    // A box left behind would still be the active modal widget and block input to the other
    // windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtHelpers, ErrorBoxFormatsAndCutsLongTexts)
{
    QString shown;
    // The hook is run for every alert about to open and installs the answer at that moment, so one
    // hook serves both error boxes below. It is static and has to be cleared at the end.
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        apptest::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            shown = box->messageLabel()->text();
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        Q_UNUSED(view);
    });
    RIRErrorBox(nullptr, "%s failed: %d", "Encoder", 7);
    EXPECT_EQ(shown, QStringLiteral("Encoder failed: 7"));

    // Longer than the box accepts: of 9000 characters 8191 remain, which with a terminating zero
    // makes 8192 bytes.
    const std::string longText(9000, 'x');
    RIRErrorBox(nullptr, "%s", longText.c_str());
    EXPECT_EQ(shown.size(), 8191);
    VEXAlertView::setRunHook({});
}

TEST(QtHelpers, QuestionsAnswerInMessageBoxButtons)
{
    // The alert itself works with QDialogButtonBox buttons. The test presses No there and expects
    // the caller to get the QMessageBox value.
    VEXAlertView::setRunHook([](VEXAlertView *) {
        apptest::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::No)->click(); });
    });
    EXPECT_EQ(RIRMessageBox::question(nullptr, QStringLiteral("T"), QStringLiteral("Q")), QMessageBox::No);
    VEXAlertView::setRunHook({});
}

TEST(QtHelpers, ModifiersAndLineEditEvents)
{
    // Ctrl maps to the control flag and Meta (Super) to the command flag, without a swap. Combined
    // keys give combined flags, and the keypad and group-switch modifiers add nothing.
    const std::pair<Qt::KeyboardModifiers, uint32_t> modifiers[] = {
        {Qt::ShiftModifier, INTERACT_SHIFT_KEY},
        {Qt::AltModifier, INTERACT_ALT_KEY},
        {Qt::ControlModifier, INTERACT_CONTROL_KEY},
        {Qt::MetaModifier, INTERACT_COMMAND_KEY},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier, INTERACT_NONE},
        {Qt::ShiftModifier | Qt::ControlModifier, INTERACT_SHIFT_KEY | INTERACT_CONTROL_KEY},
        {Qt::ControlModifier | Qt::MetaModifier, INTERACT_CONTROL_KEY | INTERACT_COMMAND_KEY},
    };
    for (const auto &[qt, flags] : modifiers)
        EXPECT_EQ(TranslateQtKeyboardEventModifiers(qt), flags) << int(qt);

    struct Case
    {
        QEvent::Type type;
        int key;
        bool canceled;
        bool changed;
    };
    // Escape cancels on its press and not on its release, so one keystroke cancels once. Tab,
    // Backtab, Return and Enter finish the edit; Backspace and letters are ordinary typing.
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_Escape, true, false},     {QEvent::KeyRelease, Qt::Key_Escape, false, false},
        {QEvent::KeyPress, Qt::Key_Tab, false, true},        {QEvent::KeyRelease, Qt::Key_Backtab, false, true},
        {QEvent::KeyPress, Qt::Key_Return, false, true},     {QEvent::KeyPress, Qt::Key_Enter, false, true},
        {QEvent::KeyPress, Qt::Key_Backspace, false, false}, {QEvent::KeyPress, Qt::Key_A, false, false},
    };
    for (const Case &c : cases) {
        QKeyEvent event(c.type, c.key, Qt::NoModifier);
        EXPECT_EQ(LineEditCanceled(&event), c.canceled) << c.key;
        EXPECT_EQ(LineEditChanged(&event), c.changed) << c.key;
    }
    // Leaving the field finishes the edit as Return does, while entering it must not.
    QFocusEvent focusOut(QEvent::FocusOut);
    EXPECT_TRUE(LineEditChanged(&focusOut));
    QFocusEvent focusIn(QEvent::FocusIn);
    EXPECT_FALSE(LineEditChanged(&focusIn));
}

// Bindings stored while the hotkey field read Ctrl as Command come back as the Ctrl the user typed,
// once: a Super binding stored after that stays Super, and a binding of both keys keeps both.
TEST(QtHelpers, HotkeysStoredWithCtrlReadAsCommandBecomeCtrlOnce)
{
    // The profile is written as plain text and then opened from disk, so the migration meets its
    // data as a stored profile would hold it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("basic.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The entries cover the separate cases: Command alone with Shift, Command together with
    // Control, a binding without either, a list named after its hotkey instead of "bindings", an
    // empty list, and a section that is not about hotkeys.
    file.write("[General]\nName=Untitled\n"
               "[Hotkeys]\n"
               "VEXBasic.StartRecording={\"bindings\":[{\"shift\":true,\"command\":true,\"key\":\"RIR_KEY_R\"}]}\n"
               "VEXBasic.Screenshot={\"bindings\":[{\"command\":true,\"control\":true,\"key\":\"RIR_KEY_P\"},"
               "{\"alt\":true,\"key\":\"RIR_KEY_F8\"}]}\n"
               "ReplayBuffer={\"ReplayBuffer.Save\":[{\"command\":true,\"key\":\"RIR_KEY_S\"}]}\n"
               "VEXBasic.Transition={\"bindings\":[]}\n"
               "[Video]\nBaseCX=320\n");
    // Closing flushes the text to disk; config_open below reads the file by its path.
    file.close();
    config_t *profile = nullptr;
    ASSERT_EQ(config_open(&profile, path.toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    // Captures the pointer by reference because the profile is closed and reopened later, and the
    // same lambda must then read the new one.
    const auto stored = [&profile](const char *name) {
        return QJsonDocument::fromJson(config_get_string(profile, "Hotkeys", name)).object();
    };
    // Qt's JSON lookups return an empty object for a missing name or index, so a lost entry fails
    // the expectations below instead of crashing.
    const auto binding = [&stored](const char *name, const char *list, int index) {
        return stored(name).value(QLatin1String(list)).toArray().at(index).toObject();
    };

    // StartRecording and ReplayBuffer change. Screenshot, with both keys or neither in its
    // bindings, and the empty Transition are not counted.
    EXPECT_EQ(MigrateStoredCtrlHotkeys(profile), 2);
    const QJsonObject record = binding("VEXBasic.StartRecording", "bindings", 0);
    EXPECT_TRUE(record.value("control").toBool());
    EXPECT_TRUE(record.value("shift").toBool());
    // The command key is removed and not just set to false, so the binding does not ask for both
    // keys.
    EXPECT_FALSE(record.contains("command"));
    EXPECT_EQ(record.value("key").toString(), QStringLiteral("RIR_KEY_R"));
    const QJsonObject both = binding("VEXBasic.Screenshot", "bindings", 0);
    EXPECT_TRUE(both.value("control").toBool() && both.value("command").toBool()) << "Ctrl and Super typed together";
    // A second binding in the same list has neither key and must come through without an added
    // field.
    EXPECT_EQ(binding("VEXBasic.Screenshot", "bindings", 1), QJsonObject({{"alt", true}, {"key", "RIR_KEY_F8"}}));
    const QJsonObject save = binding("ReplayBuffer", "ReplayBuffer.Save", 0);
    EXPECT_TRUE(save.value("control").toBool());
    EXPECT_FALSE(save.contains("command"));
    EXPECT_EQ(QByteArray(config_get_string(profile, "Hotkeys", "VEXBasic.Transition")), "{\"bindings\":[]}");
    // The mark stored in the profile goes with the conversion. The second run below finds a Super
    // binding and must still leave it alone.
    EXPECT_TRUE(config_get_bool(profile, "General", "HotkeyCtrlMapped"));
    EXPECT_EQ(config_get_int(profile, "Video", "BaseCX"), 320);

    // What the field stores from now on is kept as it is: Super stays Super at the next start.
    config_set_string(profile, "Hotkeys", "VEXBasic.Transition",
                      "{\"bindings\":[{\"command\":true,\"key\":\"RIR_KEY_T\"}]}");
    // Saved and closed, then opened again from the same path, which imitates the next start of the
    // program.
    config_save(profile);
    config_close(profile);
    profile = nullptr;
    ASSERT_EQ(config_open(&profile, path.toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_TRUE(binding("VEXBasic.StartRecording", "bindings", 0).value("control").toBool()) << "saved to the file";
    // The new Transition binding looks just like those converted before, Command without Control,
    // yet nothing changes on the second run.
    EXPECT_EQ(MigrateStoredCtrlHotkeys(profile), 0);
    EXPECT_TRUE(binding("VEXBasic.Transition", "bindings", 0).value("command").toBool());
    config_close(profile);
    // Without a profile the answer is -1, which a caller can tell from 0, where a profile was read
    // and nothing had to change.
    EXPECT_EQ(MigrateStoredCtrlHotkeys(nullptr), -1);
}

TEST(QtHelpers, ScenesAndSourcesTravelByTheirUuid)
{
    rir_scene_t *created = rir_scene_create("Stream helpers scene");
    ASSERT_TRUE(created);
    RIRScene scene(created);
    // The handle holds its own reference, so the one from rir_scene_create can be given back here
    // and the scene lives on as long as the handle.
    rir_scene_release(created);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // A filled scene, an empty one and a source go into one stream. They have to be read back
        // in the same order and with the same types.
        out << scene << RIRScene() << RIRSource(rir_scene_get_source(scene));
    }
    QDataStream in(&bytes, QIODevice::ReadOnly);
    RIRScene read;
    RIRScene null(created); // replaced by the empty uuid's null
    RIRSource source;
    in >> read >> null >> source;
    // The same pointer comes back, not a copy: reading looks up the living object by its uuid, so
    // the object must still exist at that time.
    EXPECT_EQ(read.Get(), scene.Get());
    EXPECT_EQ(null.Get(), nullptr);
    EXPECT_EQ(source.Get(), rir_scene_get_source(scene));

    // A uuid that names no source leaves the handle null.
    QByteArray unknown;
    {
        // A handle travels as a plain string, so writing one by hand produces the bytes of a
        // handle whose object does not exist.
        QDataStream out(&unknown, QIODevice::WriteOnly);
        out << QStringLiteral("00000000-0000-0000-0000-000000000000");
    }
    QDataStream again(&unknown, QIODevice::ReadOnly);
    // The handle still holds the scene from above, so the null expected next shows that a failed
    // lookup drops the old object.
    again >> read;
    EXPECT_EQ(read.Get(), nullptr);
}

TEST(QtHelpers, FilePickersLockHotkeysWhileOpen)
{
    int lockedWhileOpen = -1;
    // The lock count is taken while the dialog is open, then the dialog is rejected, which must
    // reach the caller as an empty path.
    apptest::answerNextModal<QFileDialog>([&](QFileDialog *dialog) {
        lockedWhileOpen = vex::HotKeyLocker::lockCount();
        dialog->reject();
    });
    EXPECT_EQ(OpenFile(nullptr, QStringLiteral("Open"), QDir::homePath(), QStringLiteral("*.json")), QString());
    EXPECT_EQ(lockedWhileOpen, 1);
    // The lock has to end with the dialog on the cancelled path too, or hotkeys would stay off for
    // the rest of the session.
    EXPECT_EQ(vex::HotKeyLocker::lockCount(), 0);
}

TEST(QtHelpers, WidgetUtilities)
{
    // A null layout is accepted and does nothing.
    DeleteLayout(nullptr);
    QWidget host;
    auto *outer = new QVBoxLayout;
    auto *inner = new QHBoxLayout;
    // The guarded pointers turn null when their widgets are destroyed, which is how the test sees
    // the deletion without touching freed memory.
    QPointer<QWidget> a = new QLabel(QStringLiteral("a"), &host);
    QPointer<QWidget> b = new QPushButton(QStringLiteral("b"), &host);
    outer->addWidget(a);
    inner->addWidget(b);
    outer->addLayout(inner);
    // A stretch is a layout item without a widget, so the deletion has to cope with items that
    // have none.
    outer->addStretch();
    // Takes the nested layout along, and the widgets are gone as soon as it returns, not at a
    // later turn of the event loop. Neither layout pointer may be used after this.
    DeleteLayout(outer);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());

    QComboBox combo;
    combo.addItems({QStringLiteral("one"), QStringLiteral("two")});
    SetComboItemEnabled(&combo, 1, false);
    // A QComboBox uses a QStandardItemModel unless given another model, so the cast works and the
    // flags of single items can be read.
    auto *model = qobject_cast<QStandardItemModel *>(combo.model());
    EXPECT_EQ(model->item(1)->flags(), Qt::NoItemFlags);
    SetComboItemEnabled(&combo, 1, true);
    EXPECT_EQ(model->item(1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    QLabel label;
    const struct
    {
        QString text;
        QString shown;
        QString tip;
    } labels[] = {
        {QString(4, 'a'), QString(4, 'a'), QString()},
        {QString(5, 'b'), QString(5, 'b') + "...", QString(5, 'b')}, // exactly the length: cut
        {QString(9, 'c'), QString(5, 'c') + "...", QString(9, 'c')},
    };
    for (const auto &c : labels) {
        // With a limit of 5, four characters stay whole and get no tool tip; five or nine are cut
        // to the first five plus dots, and the tool tip holds the full text.
        TruncateLabel(&label, c.text, 5);
        EXPECT_EQ(label.text(), c.shown);
        EXPECT_EQ(label.toolTip(), c.tip);
    }

    // The same class leaves the style sheet alone; a new one re-applies it.
    QLabel styled;
    styled.setStyleSheet(QStringLiteral("QLabel[class=\"big\"] { font-size: 20px; }"));
    // The class is a dynamic property that the style sheet selects by. Changing it must leave the
    // sheet's text as it was, which the last line checks after two changes.
    setClasses(&styled, QStringLiteral("big"));
    EXPECT_EQ(styled.property("class").toString(), QStringLiteral("big"));
    setClasses(&styled, QStringLiteral("small"));
    EXPECT_EQ(styled.property("class").toString(), QStringLiteral("small"));
    EXPECT_EQ(styled.styleSheet(), QStringLiteral("QLabel[class=\"big\"] { font-size: 20px; }"));
}

// Last: an application exit leaves the state quitting for the rest of the process.
TEST(QtHelpers, ZZAnApplicationExitDuringTheWaitDoesNotHangOnTheWorker)
{
    // Ends the event loop at 50 ms while the worker still sleeps until 500 ms, so the wait loses
    // its loop before the work is done.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    ExecuteFuncSafeBlock([&] {
        sleepMs(500);
        finished = true;
    });
    // The lambda writes to locals of this test, so the call must not return before the worker is
    // finished, even though the application is quitting.
    EXPECT_TRUE(finished);
    // The wait ended because the work did, about half a second in, and not because the limit for a
    // quitting application ran out.
    EXPECT_LT(clock.elapsed(), kBlockingShutdownWaitMs);
    EXPECT_EQ(insideEventLoop.load(), 0);
}

TEST(QtHelpersDeathTest, AWorkerThatNeverEndsCannotHoldTheExitForever)
{
    // In this style the child process starts the test program afresh and runs this test alone,
    // which avoids forking a process that already has threads. The exit and the kill stay in the
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
            ExecuteFuncSafeBlock([] {
                // The work has no end, so the call can never return normally. The child process
                // has to be ended by the kill signal for the test to pass.
                for (;;)
                    sleepMs(1000);
            });
        },
        testing::KilledBySignal(vex_kill_signal_number()), "");
}
