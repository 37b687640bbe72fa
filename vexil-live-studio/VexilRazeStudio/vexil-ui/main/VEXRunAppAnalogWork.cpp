#include "VEXRunAppAnalogWork.h"

#include <QCoreApplication>
#include <QTimer>

VEXRunAppAnalogWork::VEXRunAppAnalogWork(QObject *parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("run-app-analog"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] {
        auto *timer = new QTimer(worker);
        timer->setInterval(1000);
        timer->start();
    });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &VEXRunAppAnalogWork::stop);
}

VEXRunAppAnalogWork::~VEXRunAppAnalogWork()
{
    stop();
}

void VEXRunAppAnalogWork::stop()
{
    if (!m_thread.isRunning())
        return;
    m_thread.quit();
    m_thread.wait();
    delete m_worker; // its thread has ended
    m_worker = nullptr;
}
