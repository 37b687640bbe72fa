#include "VEXGetPropertiesThread.h"
#include "properties-log.h"

#include <liblog.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

VEXPropertiesHolder::~VEXPropertiesHolder()
{
    if (rir_properties_t *left = set.exchange(nullptr))
        rir_properties_destroy(left);
}

VEXGetPropertiesThread *VEXGetPropertiesThread::Instance()
{
    static VEXGetPropertiesThread instance;
    return &instance;
}

quint64 VEXGetPropertiesThread::NewRequestId()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

VEXGetPropertiesThread::VEXGetPropertiesThread(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<PropertiesParam_t>("PropertiesParam_t");
    qRegisterMetaType<RIRSource>("RIRSource");
    moveToThread(&thread);
    connect(
        &thread, &QThread::started, &thread,
        [] { VEX_LOG_INFO(MAIN_FRAME_MODULE, "%s: Thread started.", "PropertiesGetterThread"); }, Qt::DirectConnection);
    connect(
        &thread, &QThread::finished, &thread,
        [] { VEX_LOG_INFO(MAIN_FRAME_MODULE, "%s: Thread end.", "PropertiesGetterThread"); }, Qt::DirectConnection);
    // The builders call into the core: the thread ends with the application's
    // event loop, before the core is shut down and before this static goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(
            app, &QCoreApplication::aboutToQuit, app, [this] { WaitForFinished(); }, Qt::DirectConnection);
    thread.start(QThread::InheritPriority);
}

VEXGetPropertiesThread::~VEXGetPropertiesThread()
{
    WaitForFinished();
}

void VEXGetPropertiesThread::GetPropertiesBySource(RIRSource source, quint64 requestId)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "Start GetProperties, request id: %llu", (unsigned long long)requestId);
    QMetaObject::invokeMethod(
        this, [this, source, requestId] { _GetPropertiesBySource(source, requestId); }, Qt::QueuedConnection);
}

void VEXGetPropertiesThread::GetPropertiesBySourceId(const char *sourceId, quint64 requestId)
{
    if (!sourceId)
        return;
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "Start GetProperties, request id: %llu", (unsigned long long)requestId);
    QMetaObject::invokeMethod(
        this, [this, id = QString::fromUtf8(sourceId), requestId] { _GetPropertiesBySourceId(id, requestId); },
        Qt::QueuedConnection);
}

void VEXGetPropertiesThread::GetprivatePropertiesBySource(RIRSource source, quint64 requestId)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "Start GetProperties, request id: %llu", (unsigned long long)requestId);
    QMetaObject::invokeMethod(
        this, [this, source, requestId] { _GetprivatePropertiesBySource(source, requestId); }, Qt::QueuedConnection);
}

void VEXGetPropertiesThread::emitResult(rir_properties_t *properties, quint64 requestId)
{
    PropertiesParam_t result;
    result.properties = properties;
    result.id = requestId;
    result.holder = std::make_shared<VEXPropertiesHolder>(properties);
    emit OnProperties(result);
}

void VEXGetPropertiesThread::_GetPropertiesBySource(RIRSource source, quint64 requestId)
{
    if (!stopped.load(std::memory_order_acquire)) {
        rir_properties_t *properties = rir_source_properties(source);
        if (!stopped.load(std::memory_order_acquire))
            emitResult(properties, requestId);
        else if (properties)
            rir_properties_destroy(properties);
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "End GetProperties, request id: %llu", (unsigned long long)requestId);
}

void VEXGetPropertiesThread::_GetPropertiesBySourceId(QString sourceId, quint64 requestId)
{
    if (!stopped.load(std::memory_order_acquire)) {
        const QByteArray id = sourceId.toUtf8();
        rir_properties_t *properties = rir_get_source_properties(id.constData());
        if (!stopped.load(std::memory_order_acquire))
            emitResult(properties, requestId);
        else if (properties)
            rir_properties_destroy(properties);
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "End GetProperties, request id: %llu", (unsigned long long)requestId);
}

void VEXGetPropertiesThread::_GetprivatePropertiesBySource(RIRSource, quint64 requestId)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "End GetProperties, request id: %llu", (unsigned long long)requestId);
}

void VEXGetPropertiesThread::WaitForFinished()
{
    stopped.store(true, std::memory_order_release);
    thread.quit();
    if (!thread.wait(QDeadlineTimer(15000, Qt::CoarseTimer)))
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "Failed to wait PropertiesGetterThread end.");
}
