// Ends its application object while a channel picture task is still painting: the
// program must end normally, with the task's picture made while the application lived.
#include <VEXChannelDataAPI.h>

#include <QApplication>
#include <QPixmap>
#include <QThread>

#include <atomic>

int main(int argc, char **argv)
{
    auto *app = new QApplication(argc, argv);
    std::atomic<bool> started{false};
    std::atomic<bool> painted{false};
    VEXChannelDataAPI::getInstance()->runTaskInOtherThread([&started, &painted] {
        started = true;
        QThread::msleep(300);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        painted = !picture.isNull();
    });
    while (!started)
        QThread::msleep(1);
    delete app;
    return painted ? 0 : 3;
}
