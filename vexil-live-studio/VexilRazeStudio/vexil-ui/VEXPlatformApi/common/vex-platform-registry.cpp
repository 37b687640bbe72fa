#include "vex-platform-registry.h"

#include <QHash>
#include <QMutex>

namespace {

struct Registry
{
    QMutex lock;
    QHash<int, VEXPlatformFactory> factories;
};

// Function-local, so that registrations made during static initialisation
// find it constructed.
Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool vex_register_platform(VEXServiceType type, VEXPlatformFactory factory)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.factories.insert(int(type), std::move(factory));
    return true;
}

VEXPlatformBase *vex_create_platform(VEXServiceType type)
{
    VEXPlatformFactory factory;
    {
        Registry &r = registry();
        QMutexLocker locker(&r.lock);
        factory = r.factories.value(int(type));
    }
    return factory ? factory() : nullptr;
}

bool vex_platform_registered(VEXServiceType type)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    return r.factories.contains(int(type));
}
