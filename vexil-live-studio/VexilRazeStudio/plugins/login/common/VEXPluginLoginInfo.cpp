#include "VEXPluginLoginInfo.h"

#include <rir/rir-module.h>
#include <rir/bmem.h>

VEXPluginLoginInfo::VEXPluginLoginInfo(Description description) : m_description(std::move(description)) {}

VEXLoginInfo::UseFor VEXPluginLoginInfo::useFor() const
{
    return m_description.use;
}

int VEXPluginLoginInfo::platform() const
{
    return m_description.platform;
}

QString VEXPluginLoginInfo::name() const
{
    return m_description.name;
}

QString VEXPluginLoginInfo::icon(UseFor) const
{
    if (!m_module)
        return {};
    char *path = rir_find_module_file(m_module, m_description.icon.toUtf8().constData());
    const QString found = path ? QString::fromUtf8(path) : QString();
    bfree(path);
    return found;
}

int VEXPluginLoginInfo::channelSupport() const
{
    return m_description.channelSupport;
}

QString VEXPluginLoginInfo::rtmpUrl() const
{
    return m_description.rtmpUrl;
}
