#pragma once
// Answers the next modal window of a type once it runs, as a user would.
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vex::test {

// Polls for the modal window every 20 ms (up to 10 s) and hands it to answer.
template <typename T> void answerNextModal(std::function<void(T *)> answer, int *seen = nullptr)
{
    auto *timer = new QTimer(QCoreApplication::instance()); // goes with the application if still polling
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer, seen] {
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal) {
            if (seen)
                ++*seen;
            answer(modal);
        }
    });
    timer->start(20);
}

// Hands the next popup menu that opens (within 10 s) to the step; the step runs
// inside the menu's own loop, as a user's clicks would. Whatever the step did,
// no menu stays open to hold the caller's loop.
inline void onNextPopup(std::function<void(QMenu *)> step)
{
    auto *timer = new QTimer(QCoreApplication::instance()); // goes with the application if still polling
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, step] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 500)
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

} // namespace vex::test
