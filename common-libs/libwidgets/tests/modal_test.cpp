// The main view, the modal-view stack and the hotkey lock.
#include "VEXDialogView.h"
#include "vex-ui-modal.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPointer>

namespace {

// A dialog that records how it was closed.
class RecordingDialog : public QDialog
{
public:
    explicit RecordingDialog(QStringList *log, const QString &name, QWidget *parent = nullptr)
        : QDialog(parent), m_log(log)
    {
        setObjectName(name);
    }
    // Logs before calling the base class, and the suffix shows whether the "exit" property was set
    // at that moment. That tells a reject made by the close pass from an ordinary one.
    void reject() override
    {
        *m_log << objectName() + (property("exit").toBool() ? ":reject-exit" : ":reject");
        QDialog::reject();
    }

protected:
    // QDialog's own close handling calls reject() for a visible dialog, so closing one logs
    // ":close" and then ":reject".
    void closeEvent(QCloseEvent *event) override
    {
        *m_log << objectName() + ":close";
        QDialog::closeEvent(event);
    }

private:
    // Not owned: the list must outlive the dialog, so the tests declare it first.
    QStringList *m_log;
};

class ClosingDialog : public QDialog, public vex::ICloseDialog
{
public:
    explicit ClosingDialog(QStringList *log) : m_log(log) { setObjectName("own"); }
    // Records the call without closing anything, so the log shows that this path was taken instead
    // of reject().
    void closeNoButton() override { *m_log << "own:closeNoButton"; }

private:
    QStringList *m_log;
};

class ModalStack : public ::testing::Test
{
protected:
    // The stack is shared by the whole process, so leftovers would reach the next test. Entries of
    // destroyed dialogs and menus go first through the null pops, then the remaining views are
    // popped from the newest down.
    void TearDown() override
    {
        vex_pop_modal_view(static_cast<QDialog *>(nullptr));
        vex_pop_modal_view(static_cast<QMenu *>(nullptr));
        while (vex_has_modal_view())
            vex_pop_modal_view(vex_get_last_modal_view().data());
    }
};

} // namespace

TEST_F(ModalStack, PushIsIdempotentAndPopRemoves)
{
    QDialog dialog;
    vex_push_modal_view(&dialog);
    // The second push adds no entry, so the single pop below leaves the stack empty.
    vex_push_modal_view(&dialog);
    EXPECT_EQ(vex_get_last_modal_view().data(), &dialog);
    vex_pop_modal_view(&dialog);
    EXPECT_FALSE(vex_has_modal_view());
    EXPECT_TRUE(vex_get_last_modal_view().isNull());
}

TEST_F(ModalStack, DestroyedDialogLeavesANullEntryUntilANullPop)
{
    auto *dialog = new QDialog;
    vex_push_modal_view(dialog);
    delete dialog;
    // The entry goes null with the dialog but still counts as a modal view. Code that finds a view
    // on the stack must therefore still check the pointer it gets.
    EXPECT_TRUE(vex_has_modal_view());
    EXPECT_TRUE(vex_get_last_modal_view().isNull());
    vex_pop_modal_view(static_cast<QDialog *>(nullptr));
    EXPECT_FALSE(vex_has_modal_view());
}

TEST_F(ModalStack, ClosePassClosesUnmanagedFirstThenManagedNewestFirstAndDetachesMenus)
{
    QStringList log;
    QWidget owner;
    auto *older = new RecordingDialog(&log, "older", &owner);
    auto *newer = new RecordingDialog(&log, "newer", &owner);
    auto *own = new ClosingDialog(&log);
    RecordingDialog unmanaged(&log, "unmanaged");
    // Visible and modal but not pushed, so the close pass has to find it without the stack.
    unmanaged.setWindowModality(Qt::ApplicationModal);
    unmanaged.show();
    auto *menu = new QMenu(&owner);

    vex_push_modal_view(older);
    vex_push_modal_view(own);
    vex_push_modal_view(newer);
    vex_push_modal_view(menu);

    vex_notify_close_modal_views();

    // The unmanaged dialog gets a plain close, whose reject has no "exit" mark. The managed ones
    // follow in reverse order of pushing: newer, own, older. The one with closeNoButton() gets
    // that call in place of reject().
    EXPECT_EQ(log, (QStringList{"unmanaged:close", "unmanaged:reject", "newer:reject-exit", "own:closeNoButton",
                                "older:reject-exit"}));
    EXPECT_FALSE(vex_has_modal_view());
    // The pass takes the dialogs and the menu away from their owner, which will no longer delete
    // them, so the test does so itself.
    EXPECT_EQ(older->parent(), nullptr);
    EXPECT_EQ(menu->parent(), nullptr);
    delete older;
    delete newer;
    delete own;
    delete menu;
}

TEST_F(ModalStack, ClosePassWithParentClosesOnlyDescendantsAndNotTheParentItself)
{
    QStringList log;
    QWidget top;
    auto *outer = new RecordingDialog(&log, "outer", &top);
    auto *inner = new RecordingDialog(&log, "inner", outer);
    RecordingDialog stranger(&log, "stranger");
    vex_push_modal_view(outer);
    vex_push_modal_view(inner);
    vex_push_modal_view(&stranger);

    // The pass starts from outer, so inner is closed as its child. The stranger has no parent and
    // stays on the stack, and outer gets no reject.
    vex_notify_close_modal_views_with_parent(outer);
    EXPECT_EQ(log, QStringList{"inner:reject-exit"});
    EXPECT_EQ(vex_get_last_modal_view().data(), &stranger);
    EXPECT_EQ(inner->parent(), nullptr);
    delete inner;
}

TEST_F(ModalStack, ClosePassLogsEachManagedWindow)
{
    // The sink has to be in place before the close pass writes its line.
    vextest::LogSink sink;
    QStringList log;
    auto *dialog = new RecordingDialog(&log, "logged");
    vex_push_modal_view(dialog);
    vex_notify_close_modal_views();
    const auto lines = vextest::LogSink::find("libwidget", "close managed Qt modal window, className: ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().message.endsWith("objectName: logged"));
    delete dialog;
}

TEST(HotKeyLocker, NestedLocksSwitchHotkeysOffOnceAndOnOnce)
{
    int disabled = 0;
    int enabled = 0;
    // The callback that switches hotkeys on comes first, the one that switches them off second.
    // Only the outermost lock calls them: the count going from 0 to 1 disables and from 1 to 0
    // enables, while 1 to 2 and back calls neither.
    vex::HotKeyLocker::setHotKeyCb([&enabled]() { ++enabled; }, [&disabled]() { ++disabled; });
    {
        vex::HotKeyLocker outer;
        EXPECT_EQ(disabled, 1);
        {
            vex::HotKeyLocker inner;
            EXPECT_EQ(vex::HotKeyLocker::lockCount(), 2);
        }
        EXPECT_EQ(enabled, 0);
    }
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(enabled, 1);
    // The callbacks refer to this test's local counters and must be removed before those go out of
    // scope.
    vex::HotKeyLocker::setHotKeyCb({}, {});
}

TEST(MainView, FlagsAndGuardedMainView)
{
    EXPECT_FALSE(vex_is_main_window_closing());
    vex_set_main_window_closing(true);
    EXPECT_TRUE(vex_is_main_window_closing());
    // The flag outlives the test, so it is put back for whatever runs next.
    vex_set_main_window_closing(false);
    auto *main = new QWidget;
    vex_set_main_view(main);
    EXPECT_EQ(vex_get_main_view().data(), main);
    delete main;
    // The main view is held by a guarded pointer, which turns null when the widget is deleted.
    EXPECT_TRUE(vex_get_main_view().isNull());
}

TEST(MainView, ToplevelLookupFindsTheProductViewAboveAWidget)
{
    VEXDialogView view;
    auto *inner = new QWidget(view.content());
    QWidget plain;
    auto *plainChild = new QWidget(&plain);
    EXPECT_TRUE(vex_is_toplevel_view(&view));
    EXPECT_FALSE(vex_is_toplevel_view(inner));
    // The search climbs from the inner widget through its parents to the dialog view. When no
    // product view is found above, or the widget is null, the second argument is returned.
    EXPECT_EQ(vex_get_toplevel_view(inner, nullptr), &view);
    EXPECT_EQ(vex_get_toplevel_view(plainChild, &plain), &plain);
    EXPECT_EQ(vex_get_toplevel_view(nullptr, &plain), &plain);
}
