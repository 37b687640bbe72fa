#include "RIRMainWindow.h"

RIRMainWindow::~RIRMainWindow()
{
    // A fetch still running ends with its own time-out; wait for it here
    // rather than destroy a running thread.
    if (patronJsonThread)
        patronJsonThread->wait();
}

void RIRMainWindow::SetPatronJsonThread(QThread *thread)
{
    patronJsonThread.reset(thread);
}

void RIRMainWindow::UpdatePatronJson(const QString &text, const QString &error)
{
    if (!error.isEmpty())
        return;
    patronJson = text.toUtf8();
}
