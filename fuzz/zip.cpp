// Zip archives from outside: whatever they hold, nothing lands outside the
// target folder, nothing is a link, and no file has more rights than the
// user's umask allows.
#include "vex-mac-wrappers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString base = QStringLiteral("/dev/shm/vex-fuzz-zip-%1").arg(::getpid());
    static const bool once = [] {
        ::umask(022);
        return true;
    }();
    (void)once;
    QDir(base).removeRecursively();
    const QString out = base + QStringLiteral("/out/inner");
    QDir().mkpath(out);
    QFile archive(base + QStringLiteral("/in.zip"));
    if (!archive.open(QIODevice::WriteOnly))
        return 0;
    archive.write(reinterpret_cast<const char *>(data), qint64(size));
    archive.close();
    QString error;
    if (!vex_unZipFile(out, archive.fileName(), &error) && error.isEmpty())
        std::abort(); // a refusal always says why
    // Only the target folder may have changed.
    const QStringList outside = QDir(base + QStringLiteral("/out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (outside != QStringList{QStringLiteral("inner")})
        std::abort();
    const QString root = QFileInfo(out).canonicalFilePath();
    for (QDirIterator it(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        struct stat st = {};
        if (::lstat(QFile::encodeName(info.filePath()).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            std::abort();
        if (!info.canonicalFilePath().startsWith(root + QLatin1Char('/')))
            std::abort();
        if (S_ISREG(st.st_mode) && (st.st_mode & 07022))
            std::abort();
    }
    return 0;
}
