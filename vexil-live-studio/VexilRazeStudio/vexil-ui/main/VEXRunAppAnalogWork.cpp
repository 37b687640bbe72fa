#include "VEXRunAppAnalogWork.h"

#include "VEXApp.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace {

QMutex g_clockLock;
std::function<QDateTime()> g_clock;

QDateTime now()
{
    QMutexLocker locker(&g_clockLock);
    return g_clock ? g_clock() : QDateTime::currentDateTimeUtc();
}

} // namespace

VEXRunAppAnalogWork::VEXRunAppAnalogWork(QObject *parent) : QObject(parent)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("run-app-analog"));
    moveToThread(m_thread);
    connect(m_thread, &QThread::started, this, &VEXRunAppAnalogWork::startWork);
    connect(m_thread, &QThread::finished, this, &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QThread *thread = m_thread;
        connect(
            app, &QCoreApplication::aboutToQuit, thread,
            [thread] {
                thread->quit();
                thread->wait();
                delete thread;
            },
            Qt::DirectConnection);
    }
    m_thread->start(QThread::InheritPriority);
}

void VEXRunAppAnalogWork::quitAndWait()
{
    // The worker is deleted as its thread ends: no member is read after the wait.
    QThread *thread = m_thread;
    thread->quit();
    thread->wait();
    delete thread;
}

bool VEXRunAppAnalogWork::isDailyRecordTime(const QDateTime &utc)
{
    const QTime time = utc.toUTC().addSecs(28800).time();
    return time.hour() == 0 && time.minute() == 0 && time.second() == 20;
}

void VEXRunAppAnalogWork::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker locker(&g_clockLock);
    g_clock = std::move(clock);
}

void VEXRunAppAnalogWork::startWork()
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &VEXRunAppAnalogWork::sendRunAppAnalog);
    timer->start(1000);
}

void VEXRunAppAnalogWork::sendRunAppAnalog()
{
    if (isDailyRecordTime(now()))
        VEXApp::uploadAnalogInfo(QStringLiteral("/vexilpc/runapp"), {{QStringLiteral("successFail"), true}}, true);
}
