#pragma once
// Answers the next modal window of a type once it runs, as a user would.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vex::test {

// How long a watcher below waits for its window. A loaded machine can take many seconds to open one, and a
// modal window that opens after its watcher gave up runs its own loop forever; a watcher never outlives the
// test that set it up (when one did), so it cannot answer a later test's window.
class WindowWatch
{
public:
    WindowWatch() : test_(::testing::UnitTest::GetInstance()->current_test_info()) { clock_.start(); }
    bool over() const
    {
        return clock_.elapsed() > 60000 || (test_ && ::testing::UnitTest::GetInstance()->current_test_info() != test_);
    }

private:
    const ::testing::TestInfo *test_;
    QElapsedTimer clock_;
};

// Polls for the modal window every 20 ms (up to 60 s, within the test) and hands it to answer.
template <typename T> void answerNextModal(std::function<void(T *)> answer, int *seen = nullptr)
{
    auto *timer = new QTimer(QCoreApplication::instance()); // goes with the application if still polling
    auto watch = std::make_shared<WindowWatch>();
    QObject::connect(timer, &QTimer::timeout, [timer, watch, answer, seen] {
        T *modal = watch->over() ? nullptr : qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal && !watch->over())
            return;
        timer->stop();
        timer->deleteLater();
        if (modal) {
            if (seen)
                ++*seen;
            QPointer<T> open(modal);
            answer(modal);
            // A failed step (an ASSERT inside it returns early) leaves the window to nobody: closed, the
            // failure ends the test instead of the window's own loop holding it until the time-out.
            if (::testing::Test::HasFailure() && open && open->isVisible()) {
                if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                    dialog->reject();
                else
                    open->close();
            }
        }
    });
    timer->start(20);
}

// Hands the next popup menu that opens (within 60 s, within the test) to the step; the step runs
// inside the menu's own loop, as a user's clicks would. Whatever the step did,
// no menu stays open to hold the caller's loop.
inline void onNextPopup(std::function<void(QMenu *)> step)
{
    auto *timer = new QTimer(QCoreApplication::instance()); // goes with the application if still polling
    auto watch = std::make_shared<WindowWatch>();
    QObject::connect(timer, &QTimer::timeout, [timer, watch, step] {
        auto *menu = watch->over() ? nullptr : qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && !watch->over())
            return;
        timer->stop();
        timer->deleteLater();
        if (menu)
            step(menu);
        while (QWidget *open = QApplication::activePopupWidget())
            open->close();
    });
    timer->start(20);
}

// The file dialog on screen, or null.
inline QFileDialog *visibleFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Types a path into a file dialog's name field and accepts, as a user would. The dialog's own selectFile
// leaves a name field that holds the focus as it was, and an accept then finds no file and does nothing.
inline void chooseInFileDialog(QFileDialog *dialog, const QString &path)
{
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace vex::test
