// Sealed JSON files as an attacker writes them.
#include "vex-json.h"
#include "vex-sealed-json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <unistd.h>

// Writes each input to a file and decrypts it as an object, then an array; results are ignored, so
// only a crash shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The process id keeps parallel runs off each other's file.
    static const QString path = QStringLiteral("/dev/shm/vex-fuzz-sealed-%1.json").arg(::getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    // Flushes QFile's buffer before the path is read.
    file.close();
    QJsonObject object;
    QJsonArray array;
    QString error;
    vex_decrypt_json(object, path, &error);
    vex_decrypt_json(array, path, &error);
    return 0;
}
