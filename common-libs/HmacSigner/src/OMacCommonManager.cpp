#include "OMacCommonManager.h"

#include <atomic>

namespace {
std::atomic<const QMetaObject *> g_bundleClass{nullptr};
}

void OMacCommonManager::setBundleClass(const QMetaObject *bundleClass)
{
    g_bundleClass.store(bundleClass);
}

const QMetaObject *OMacCommonManager::getBundleClass()
{
    const QMetaObject *stored = g_bundleClass.load();
    return stored ? stored : &OMacCommonManager::staticMetaObject;
}
