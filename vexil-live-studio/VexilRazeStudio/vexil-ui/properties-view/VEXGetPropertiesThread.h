#pragma once
// Builds slow property sets (capture devices, camera-effects outputs) on a
// thread of its own and hands each back with the id of its request.
#include <rir-metatypes.h>
#include <rir/rir.hpp>

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// Owns a built set until a receiver claims it; an unclaimed set is destroyed
// with the last copy of its result.
class VEXPropertiesHolder
{
public:
    explicit VEXPropertiesHolder(rir_properties_t *properties) : set(properties) {}
    ~VEXPropertiesHolder();
    VEXPropertiesHolder(const VEXPropertiesHolder &) = delete;
    VEXPropertiesHolder &operator=(const VEXPropertiesHolder &) = delete;

    // The set, once: later calls (or other receivers) get null.
    rir_properties_t *take() { return set.exchange(nullptr); }

private:
    std::atomic<rir_properties_t *> set;
};

struct PropertiesParam_t
{
    rir_properties_t *properties = nullptr;
    quint64 id = 0;
    std::shared_ptr<VEXPropertiesHolder> holder;

    // The receiver whose request this answers takes the set with this.
    rir_properties_t *claim() const { return holder ? holder->take() : nullptr; }
};
Q_DECLARE_METATYPE(PropertiesParam_t)

class VEXGetPropertiesThread : public QObject
{
    Q_OBJECT

public:
    static VEXGetPropertiesThread *Instance();
    ~VEXGetPropertiesThread() override;

    // A fresh request id, never 0 and never repeated in this process.
    static quint64 NewRequestId();

    void GetPropertiesBySource(RIRSource source, quint64 requestId);
    void GetPropertiesBySourceId(const char *sourceId, quint64 requestId);
    void GetprivatePropertiesBySource(RIRSource source, quint64 requestId);
    // Stops the thread; requests made afterwards are never answered.
    void WaitForFinished();
    bool isFinished() const { return thread.isFinished(); }

signals:
    void OnProperties(PropertiesParam_t result);
    void OnPrivateProperties(PropertiesParam_t result);

private slots:
    void _GetPropertiesBySource(RIRSource source, quint64 requestId);
    void _GetPropertiesBySourceId(QString sourceId, quint64 requestId);
    void _GetprivatePropertiesBySource(RIRSource source, quint64 requestId);

private:
    explicit VEXGetPropertiesThread(QObject *parent = nullptr);
    void emitResult(rir_properties_t *properties, quint64 requestId);

    QThread thread;
    std::atomic<bool> stopped{false};
};
