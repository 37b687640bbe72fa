#pragma once
// The user configuration folder of a test: the XDG folder its test main made.
#include <vex-frontend-paths.h>
#include <vex-path.h>

#include <cstring>

namespace vex::test {

inline int testConfigPath(char *buffer, size_t size, const char *relative)
{
    const QByteArray path =
        QFile::encodeName(vex_get_user_folder(VexUserFolder::Config) + QLatin1Char('/') + QString::fromUtf8(relative));
    if (size == 0 || size_t(path.size()) >= size)
        return -1;
    std::memcpy(buffer, path.constData(), size_t(path.size()) + 1);
    return int(path.size());
}

inline void installTestConfigPath()
{
    vex_set_config_path(testConfigPath);
}

} // namespace vex::test
