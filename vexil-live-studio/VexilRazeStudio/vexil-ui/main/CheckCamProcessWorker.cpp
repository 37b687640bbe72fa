/*
 * Polls an external application with two timers and turns the results into signals.
 * initCamProcessWorker sets the process name, makes the window timer and starts the running check;
 * it has to come first, since checkCamProcessIsVisible does nothing without that timer.
 */
#include "CheckCamProcessWorker.h"

#include <vex-cross-process-notification.h>
#include <vex-mac-wrappers.h>

#include <QTimer>

namespace {
constexpr int kRunningIntervalMs = 2000;
constexpr int kVisibleIntervalMs = 800;
// vex_is_cam_window_visible: the application runs but shows no window yet.
constexpr int kRunningWithoutWindow = 1;
} // namespace

CheckCamProcessWorker::CheckCamProcessWorker() = default;

CheckCamProcessWorker::~CheckCamProcessWorker()
{
    delete m_visibleTimer.data();
    delete m_runningTimer.data();
}

void CheckCamProcessWorker::initCamProcessWorker()
{
    m_processName = QStringLiteral("VexilLens");
    // Made here and not in the constructor: a timer fires in the thread it was made in, so this
    // slot has to run on the worker's thread.
    m_visibleTimer = new QTimer(this);
    connect(m_visibleTimer, &QTimer::timeout, this, &CheckCamProcessWorker::checkWindowVisible);
    checkCamProcessIsRunning();
}

void CheckCamProcessWorker::checkCamProcessIsRunning()
{
    // A repeated call keeps the one timer and restarts its interval.
    if (!m_runningTimer) {
        m_runningTimer = new QTimer(this);
        connect(m_runningTimer, &QTimer::timeout, this, &CheckCamProcessWorker::checkProcessRunning);
    }
    m_runningTimer->start(kRunningIntervalMs);
}

void CheckCamProcessWorker::checkProcessRunning()
{
    int pid = 0;
    const bool running = vex_is_process_running(m_processName.toUtf8().constData(), pid);
    // Stored before the signal, so a receiver that asks getCamProcessState does not get the
    // previous result.
    m_running = running;
    emit checkRunning(running);
}

void CheckCamProcessWorker::checkCamProcessIsVisible()
{
    if (!m_visibleTimer)
        return;
    if (vex_is_cam_window_visible() != kRunningWithoutWindow) {
        m_visibleTimer->stop();
        emit checkVisble(false);
    }
    m_visibleTimer->start(kVisibleIntervalMs);
}

void CheckCamProcessWorker::checkWindowVisible()
{
    if (vex_is_cam_window_visible() == kRunningWithoutWindow)
        return;
    if (m_visibleTimer)
        m_visibleTimer->stop();
    emit checkVisble(false);
}
