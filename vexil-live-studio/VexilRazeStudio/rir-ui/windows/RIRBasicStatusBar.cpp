#include "RIRBasicStatusBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

RIRBasicStatusBar::RIRBasicStatusBar(QWidget *parent) : QStatusBar(parent)
{
    cpuUsageLabel = new QLabel(this);
    cpuUsageLabel->setObjectName(QStringLiteral("cpuUsage"));
    addPermanentWidget(cpuUsageLabel);
    streamLabel = new QLabel(this);
    streamLabel->setObjectName(QStringLiteral("streamState"));
    addPermanentWidget(streamLabel);
}

static QString statusText(const char *key)
{
    return QCoreApplication::translate("RIRBasic", key);
}

void RIRBasicStatusBar::StreamStarted(rir_output_t *output)
{
    signal_handler_t *signal = output ? rir_output_get_signal_handler(output) : nullptr;
    reconnectSignal.Connect(signal, "reconnect", OutputReconnect, this);
    reconnectSuccessSignal.Connect(signal, "reconnect_success", OutputReconnectSuccess, this);
    reconnecting = false;
    streamLabel->setText(statusText("Basic.StatusBar.Live"));
}

void RIRBasicStatusBar::StreamStopped()
{
    reconnectSignal.Disconnect();
    reconnectSuccessSignal.Disconnect();
    reconnecting = false;
    streamLabel->clear();
}

QString RIRBasicStatusBar::StreamStateText() const
{
    return streamLabel->text();
}

void RIRBasicStatusBar::SetReconnecting(bool on, int attempt)
{
    reconnecting = on;
    QString text = statusText(on ? "Basic.StatusBar.Reconnecting" : "Basic.StatusBar.Live");
    if (on && text.contains(QLatin1String("%1")))
        text = text.arg(attempt);
    streamLabel->setText(text);
    if (!on)
        showMessage(statusText("Basic.StatusBar.ReconnectSuccessful"), 4000);
}

// Output threads: the status bar is changed on its own thread.
void RIRBasicStatusBar::OutputReconnect(void *data, calldata_t *params)
{
    QPointer<RIRBasicStatusBar> bar = static_cast<RIRBasicStatusBar *>(data);
    const int attempt = int(calldata_int(params, "timeout_sec"));
    QMetaObject::invokeMethod(
        bar.data(),
        [bar, attempt] {
            if (bar)
                bar->SetReconnecting(true, attempt);
        },
        Qt::QueuedConnection);
}

void RIRBasicStatusBar::OutputReconnectSuccess(void *data, calldata_t *)
{
    QPointer<RIRBasicStatusBar> bar = static_cast<RIRBasicStatusBar *>(data);
    QMetaObject::invokeMethod(
        bar.data(),
        [bar] {
            if (bar)
                bar->SetReconnecting(false, 0);
        },
        Qt::QueuedConnection);
}

void RIRBasicStatusBar::UpdateCPUUsage()
{
    if (!cpuUsageSource)
        return;
    cpuUsage = cpuUsageSource();
    cpuUsageLabel->setText(QStringLiteral("CPU: %1%").arg(cpuUsage, 0, 'f', 1));
}
