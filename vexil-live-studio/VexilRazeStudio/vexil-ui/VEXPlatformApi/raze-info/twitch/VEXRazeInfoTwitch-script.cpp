#include "VEXRazeInfoTwitch-script.h"

#include <liblog.h>
#include <vex-rsm-manager.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kModule = "Platform/twitch";
const QString kLibraryCategory = QStringLiteral("library");
const QString kLibraryGroup = QStringLiteral("library_Policy_PC");
const QString kScriptItem = QStringLiteral("Library_Policy_PC/twitch.js");
const QString kBundledScript = QStringLiteral(":/Configs/resource/DefaultResources/twitch.js");

} // namespace

void vex_twitch_init_resources()
{
    Q_INIT_RESOURCE(twitch);
}

QString vex_twitch_downloaded_script_path()
{
    return vex::rsm::getItemPath(kLibraryCategory, vex::rsm::UniqueId{kLibraryGroup}, kScriptItem);
}

bool vex_twitch_downloaded_script_trusted(const QByteArray &bytes)
{
    vex::rsm::IResourceManager *manager = vex::rsm::getResourceManager();
    if (!manager)
        return false;
    const vex::rsm::Item item = manager->getItem(kLibraryCategory, vex::rsm::UniqueId{kLibraryGroup});
    if (!item)
        return false;
    const QByteArray expected = item.attr(QStringList{QStringLiteral("checksums"), QStringLiteral("twitch.js")})
                                    .toString()
                                    .toLatin1()
                                    .toLower();
    if (expected.isEmpty())
        return false;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == expected;
}

QString vex_twitch_page_script()
{
    vex_twitch_init_resources();
    const QString downloaded = vex_twitch_downloaded_script_path();
    if (!QFileInfo::exists(downloaded)) {
        VEX_LOG_INFO(kModule, "use local js file");
    } else {
        QFile candidate(downloaded);
        const QByteArray bytes = candidate.open(QIODevice::ReadOnly) ? candidate.readAll() : QByteArray();
        if (vex_twitch_downloaded_script_trusted(bytes)) {
            VEX_LOG_INFO(kModule, "js file open %s", "success");
            return QString::fromUtf8(bytes);
        }
        // Code from a download runs in a signed-in page only when the catalogue vouches for it.
        VEX_LOG_WARN(kModule, "the downloaded twitch.js has no matching checksum in the library's catalogue: "
                              "the bundled script is used");
    }
    QFile file(kBundledScript);
    const bool opened = file.open(QIODevice::ReadOnly);
    VEX_LOG_INFO(kModule, "js file open %s", opened ? "success" : "failed");
    return opened ? QString::fromUtf8(file.readAll()) : QString();
}
