// The channel cache file as a damaged disk or another program may leave it:
// the store reads what it can (a cut or garbled entry ends the reading) and
// what it read saves and reads back with the same channels.
#include <VEXChannelDataAPI.h>

#include "scratch-home.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdlib>

namespace {

QTemporaryDir *scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Secrets go to an owner-only file inside the scratch home, never to this user's own; records may
    // hold pictures, as in the program.
    scratch = &vex_fuzz_start_in_scratch_home<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratch->filePath(QStringLiteral("channels.cache"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QMap<QString, QVariantMap> first;
    if (!store->loadDataFromFile(first, path))
        std::abort(); // the file is there: it opens

    const QString copy = scratch->filePath(QStringLiteral("channels-again.cache"));
    QString error;
    if (!store->saveDataXToFile(first, copy, &error))
        std::abort();
    QMap<QString, QVariantMap> second;
    if (!store->loadDataFromFile(second, copy) || second.keys() != first.keys())
        std::abort();
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (second.value(it.key()).keys() != it->keys())
            std::abort();
    }
    return 0;
}
