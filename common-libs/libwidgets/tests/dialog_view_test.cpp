// The dialog view and the window: escape rules, close vetoes, the modal run, the form.
#include "VEXCustomMacWindow.h"
#include "VEXUiApp.h"
#include "vex-ui-css.h"
#include "VEXDialogView.h"
#include "VEXWindow.h"
#include "VEXWizardView.h"
#include "vex-ui-modal.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QDir>
#include <QImage>
#include <QScreen>

#include <cstdlib>

namespace {

// The event is delivered synchronously to the given widget, so neither focus nor an active window
// is needed, and its effect can be checked on the next line.
void pressEscape(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

// Escape is off by default. The signal count matters as much as visibility, since a dialog could
// stay open and still have told its listeners that it was rejected.
TEST(DialogView, EscapeClosesOnlyWhenEnabledAndNeverRejectsOtherwise)
{
    VEXDialogView dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    pressEscape(&dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rejected.count(), 0);

    dialog.setEscapeCloseEnabled(true);
    pressEscape(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rejected.count(), 1);
}

// Escape goes through the same veto as other ways of closing: one checker that returns false keeps
// the dialog open even with escape enabled.
TEST(DialogView, EscapeCloseStillHonoursTheCloseHook)
{
    VEXDialogView dialog;
    dialog.setEscapeCloseEnabled(true);
    dialog.addCanCloseChecker([]() { return false; });
    dialog.show();
    pressEscape(&dialog);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogView, CloseCallbackReturningFalseBlocksDoneAcceptAndReject)
{
    VEXDialogView dialog;
    dialog.setCloseEventCallback([](QCloseEvent *) { return false; });
    dialog.show();
    // Seven is a value none of the three calls would store: done(1) and accept() would leave 1 and
    // reject() would leave 0. If 7 survives, the veto came before the result was written.
    dialog.setResult(7);
    dialog.done(1);
    dialog.accept();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 7);
}

// The dialog is built without a parent and exec() picks one by the object name, which therefore
// has to be set before the call. The last three names are run without a parent although a main
// view is set.
TEST(DialogView, ExecTakesTheMainViewOrTheNewestModalDialogAsParent)
{
    QWidget main;
    vex_set_main_view(&main);

    struct Case
    {
        const char *name;
        bool expectMain;
    };
    for (const Case &c : {Case{"plainDialog", true}, Case{"VEXUpdateTipView", false}, Case{"my_noticeView", false},
                          Case{"VEXLoginMainView2", false}}) {
        VEXDialogView dialog;
        dialog.setObjectName(c.name);
        // The starting value is neither null nor a real widget and is never dereferenced. If the
        // handler didn't run, the rows that expect null would fail instead of passing by accident.
        QWidget *seen = reinterpret_cast<QWidget *>(1);
        // exec() blocks, so the handler has to be registered beforehand. Its done(0) is what ends
        // the modal loop.
        vextest::whenModalShown<VEXDialogView>([&seen](VEXDialogView *d) {
            seen = d->parentWidget();
            d->done(0);
        });
        dialog.exec();
        EXPECT_EQ(seen, c.expectMain ? &main : nullptr) << c.name;
    }
    // The main view is a local widget here, so the registration is cleared before that widget is
    // destroyed.
    vex_set_main_view(nullptr);
}

// The second dialog is run from inside the first one's modal loop. The lock count goes from 1 to 2
// while they are stacked and must be back at 0 when both have returned.
TEST(DialogView, ExecStacksOverTheNewestModalDialogHoldingTheHotkeyLock)
{
    QWidget owner;
    VEXDialogView first(&owner);
    VEXDialogView second(&owner);
    QWidget *secondParent = nullptr;
    int locksInside = 0;
    bool firstWasLast = false;
    int lockCountWhileOpen = 0;
    // This handler runs inside first.exec(). It records the state with one dialog open, registers
    // the handler for the next one, and then blocks in second.exec().
    vextest::whenModalShown<VEXDialogView>([&](VEXDialogView *d) {
        firstWasLast = vex_get_last_modal_view().data() == d;
        lockCountWhileOpen = vex::HotKeyLocker::lockCount();
        vextest::whenModalShown<VEXDialogView>([&](VEXDialogView *inner) {
            // The first dialog is still modal at this point, so a call for it is ignored and only
            // the second one is recorded.
            if (inner == d)
                return;
            secondParent = inner->parentWidget();
            locksInside = vex::HotKeyLocker::lockCount();
            // This asks all open modal views to close, which lets second.exec() return and then
            // first.exec().
            vex_notify_close_modal_views();
        });
        second.exec();
    });
    first.exec();
    EXPECT_TRUE(firstWasLast);
    EXPECT_EQ(lockCountWhileOpen, 1);
    // Both dialogs were built with the owner as parent, so this shows that exec() moved the second
    // one under the first.
    EXPECT_EQ(secondParent, &first);
    EXPECT_EQ(locksInside, 2);
    EXPECT_EQ(vex::HotKeyLocker::lockCount(), 0);
    EXPECT_FALSE(vex_has_modal_view());
}

// A name given to the content widget is passed on to the dialog, and the content goes back to
// being called "content". Style sheets and lookups that rely on that fixed name keep working.
TEST(DialogView, NamingTheContentNamesTheDialog)
{
    VEXDialogView dialog;
    EXPECT_EQ(dialog.objectName(), "VEXDialogView");
    dialog.content()->setObjectName("SettingsView");
    EXPECT_EQ(dialog.objectName(), "SettingsView");
    EXPECT_EQ(dialog.content()->objectName(), "content");
    // The name "content" itself must not be passed on, or putting it back would overwrite
    // "SettingsView" on the dialog.
    dialog.content()->setObjectName("content");
    EXPECT_EQ(dialog.objectName(), "SettingsView");

    VEXWindow window;
    window.content()->setObjectName("ToolWindow");
    EXPECT_EQ(window.objectName(), "ToolWindow");
}

TEST(DialogView, SetWidgetReplacesTheContentAndFollowsItsTitle)
{
    VEXDialogView dialog;
    // The guarded pointer turns null when the widget is destroyed. The check below runs without an
    // event loop in between, so setWidget() has to delete the old widget at once.
    QPointer<QWidget> first = new QWidget;
    first->setWindowTitle("First");
    dialog.setWidget(first);
    EXPECT_EQ(dialog.windowTitle(), "First");
    auto *second = new QWidget;
    second->setWindowTitle("Second");
    dialog.setWidget(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(dialog.widget(), second);
    // The title is not just copied on insertion: a later change on the current widget reaches the
    // dialog too.
    second->setWindowTitle("Renamed");
    EXPECT_EQ(dialog.windowTitle(), "Renamed");
}

// Without a caption the window also loses the native frame and the title bar takes up no height.
// Switching it on again must remove the frameless flag.
TEST(DialogView, CaptionSwitchesTheFramelessFlag)
{
    VEXDialogView dialog;
    dialog.setHasCaption(false);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.titleBarHeight(), 0);
    dialog.setHasCaption(true);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(DialogView, SizeToContentUsesTheLayoutMinimumPlusTheCaption)
{
    VEXDialogView dialog;
    dialog.setCaptionHeight(34);
    auto *layout = new QHBoxLayout(dialog.content());
    auto *inside = new QWidget;
    inside->setMinimumSize(200, 100);
    layout->addWidget(inside);
    // The minimum is read from the layout because it includes the margins around the 200 by 100
    // widget.
    const QSize minimum = layout->minimumSize();
    // With -1 in both directions the layout's minimum is used, and the 34 pixels of caption are
    // added to the height.
    dialog.sizeToContent(QSize(-1, -1));
    EXPECT_EQ(dialog.size(), QSize(minimum.width(), minimum.height() + 34));
    // Each direction takes the larger of the wish and the minimum: 500 wins for the width, while
    // 10 is too low and gives way to the minimum height. The caption is added after that.
    dialog.sizeToContent(QSize(500, 10));
    EXPECT_EQ(dialog.size(), QSize(500, minimum.height() + 34));
}

// The owner and the dialog are placed well apart, so a tip positioned with owner-relative
// coordinates would land far from the button and fail the check.
TEST(DialogView, HelpToolTipShowsBesideTheHelpButton)
{
    QWidget owner;
    owner.setGeometry(40, 40, 200, 150);
    owner.show();
    VEXDialogView dialog(&owner);
    dialog.setGeometry(300, 260, 460, 300);
    dialog.setHasHelpButton(true);
    dialog.setHelpButtonToolTip(QStringLiteral("What this dialog does"), 12);
    dialog.titleBar()->show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *help = dialog.titleBar()->findChild<QAbstractButton *>(QStringLiteral("helpBtn"));
    ASSERT_NE(help, nullptr);

    // The event is sent directly, so the test doesn't depend on where the real mouse pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(help, &enter);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("What this dialog does"));
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Qt's tooltip window is a private class without a public header, so it is recognised by
        // its class name among the top-level widgets.
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    }
    ASSERT_NE(tip, nullptr);
    // Beside the button on the screen, not at its place relative to the owner window.
    const QPoint button = help->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(std::abs(tip->x() - button.x()), 8) << tip->x() << " " << button.x();
    // The 12 is the value handed to setHelpButtonToolTip() above; the tip may start there or up to
    // 32 pixels lower.
    const int top = dialog.mapToGlobal(QPoint(0, 0)).y() + 12;
    EXPECT_GE(tip->y(), top);
    EXPECT_LE(tip->y(), top + 32);
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/dialog-help-tooltip.png")));
    // The tooltip is shared by the application and would otherwise remain visible in the next
    // test.
    QToolTip::hideText();
}

// The controller speaks of hidden buttons and the dialog of having them, so each value arrives
// inverted. By default only the close button is shown.
TEST(DialogView, ButtonPropertiesReachTheNativeController)
{
    VEXDialogView dialog;
    EXPECT_TRUE(dialog.customMacWindow()->getMinButtonHidden());
    EXPECT_TRUE(dialog.customMacWindow()->getMaxButtonHidden());
    EXPECT_FALSE(dialog.customMacWindow()->getCloseButtonHidden());
    dialog.setHasMaxResButton(true);
    dialog.setHasCloseButton(false);
    EXPECT_FALSE(dialog.customMacWindow()->getMaxButtonHidden());
    EXPECT_TRUE(dialog.customMacWindow()->getCloseButtonHidden());
    EXPECT_TRUE(dialog.canMaximized());
}

// A plain window takes no hotkey lock and doesn't count as modal, so code that waits for modal
// views to end is not held up by it.
TEST(Window, NeverEntersTheModalStackAndHandsActivationToTheMainView)
{
    QWidget main;
    main.show();
    vex_set_main_view(&main);
    VEXWindow window;
    window.show();
    EXPECT_FALSE(vex_has_modal_view());
    EXPECT_EQ(vex::HotKeyLocker::lockCount(), 0);
    window.activateWindow();
    window.hide();
    // The window system changes the active window in its own time, so the test polls for up to
    // five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 5000));
    vex_set_main_view(nullptr);
}

namespace {

// Lets a test switch page validation off and on. While refuse is set the base class isn't asked at
// all.
class RefusingWizard : public VEXWizardView
{
public:
    bool refuse = false;
    bool validateCurrentPage() override { return !refuse && VEXWizardView::validateCurrentPage(); }
};

} // namespace

TEST(WizardView, FinishAcceptsCancelRejectsAndValidationKeepsThePage)
{
    struct Case
    {
        QWizard::WizardButton button;
        int expected;
    };
    for (const Case &c :
         {Case{QWizard::FinishButton, QDialog::Accepted}, Case{QWizard::CancelButton, QDialog::Rejected}}) {
        RefusingWizard wizard;
        // With a single page the wizard is at its last page from the start, so the Finish button
        // can be clicked at once.
        wizard.addPage(new QWizardPage);
        vextest::whenModalShown<VEXWizardView>([&c](VEXWizardView *w) { w->button(c.button)->click(); });
        EXPECT_EQ(wizard.exec(), c.expected);
    }

    RefusingWizard wizard;
    const int first = wizard.addPage(new QWizardPage);
    wizard.addPage(new QWizardPage);
    wizard.refuse = true;
    wizard.show();
    // This makes the first page current, so that next() has a page to validate and leave.
    wizard.restart();
    // next() asks validateCurrentPage() first; a refusal leaves the current id as it was.
    wizard.next();
    EXPECT_EQ(wizard.currentId(), first);
    wizard.refuse = false;
    wizard.next();
    EXPECT_NE(wizard.currentId(), first);
}

// Finish completes the inner wizard, but the view around it still asks its close callback and
// stays visible when that returns false.
TEST(WizardView, CloseCallbackStopsTheViewAfterTheWizardPartRan)
{
    RefusingWizard wizard;
    wizard.addPage(new QWizardPage);
    wizard.setCloseEventCallback([](QCloseEvent *) { return false; });
    wizard.show();
    wizard.wizard()->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(wizard.isVisible());
}

TEST(DialogView, DeleteOnCloseEndsTheViewWithoutTouchingItAfterwards)
{
    QPointer<VEXDialogView> dialog(new VEXDialogView);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->close();
    // The deletion is deferred to the event loop, so the pointer is polled and not checked right
    // after close().
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    // The second way to end a view: it was never shown or closed, and is deleted through the event
    // loop alone.
    auto *later = new VEXDialogView;
    QPointer<VEXDialogView> guard(later);
    later->deleteLater();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

// Under the program's style, dialog buttons carry their words without the desktop's stock pictures
// (floppy Save, red-cross Cancel, green-arrow OK), and a file window's detail list shows whole dates.
TEST(DialogButtons, WordsWithoutStockPicturesAndFileListsWithWholeDates)
{
    QStyle *before = QApplication::style();
    // The name is read before the switch because setStyle() deletes the style it replaces;
    // "before" must not be used after this line.
    QApplication::setStyle(new VEXStyle(QStyleFactory::create(before->name())));
    // A guard is used because a failing ASSERT leaves the test early. It installs a fresh Fusion
    // style, since the previous style object is gone by then.
    const auto restore = qScopeGuard([] {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });

    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    for (QAbstractButton *button : box.buttons()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_TRUE(button->icon().isNull());
    }

    // The file window under the program's sheets too (their larger font cut the dates).
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("collection.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("Export"), folder.path());
    // Only Qt's own file dialog has the buttons and the tree view that are examined below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(520, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(button->icon().isNull());
        }
    }
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // The file system model fills itself in the background, so the list stays empty for a while
    // after the dialog is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model() && list->model()->rowCount(list->rootIndex()) > 0; }, 5000));
    QTest::qWait(200);
    QHeaderView *header = list->header();
    const int lastColumn = header->count() - 1;
    ASSERT_GE(lastColumn, 1);
    // Column 0 holds the file name, which may be cut short; size, type and date must fit.
    for (int column = 1; column <= lastColumn; ++column) {
        SCOPED_TRACE(column);
        // The folder holds one file, so row 0 is collection.json.
        const QModelIndex cell = list->model()->index(0, column, list->rootIndex());
        const QString shown = cell.data().toString();
        EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(shown)) << shown.toStdString();
    }
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QTest::qWait(100);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/libwidgets_file_dialog_buttons_dates.png")));
}
