/*
 * Two helpers that need no instance check audio file names and turn seconds into clock text, and
 * the rest works on two containers of the single instance. Group buttons are kept under a name
 * through guarded pointers, so a button destroyed elsewhere reads back as null. The cached songs
 * form a list without duplicates.
 */
#include "VEXBgmDataViewManager.h"

#include <QFileInfo>
#include <QTime>

const QStringList musicFormat{"*.mp3", "*.wav", "*.m4a", "*.ogg", "*.flac", "*.wma", "*.aac", "*.aif"};

VEXBgmDataViewManager *VEXBgmDataViewManager::Instance()
{
    static VEXBgmDataViewManager manager;
    return &manager;
}

bool VEXBgmDataViewManager::IsSupportFormat(const QString &path)
{
    // Only a whole suffix counts: "x.mp" or "x." is no audio file.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = path.mid(dot + 1).toLower();
    // A dot in a folder name is no suffix: "/a.b/song" gives "b/song", which is refused here.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('/')))
        return false;
    return musicFormat.contains(QStringLiteral("*.") + suffix);
}

bool VEXBgmDataViewManager::IsSupportFormat(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        if (IsSupportFormat(url.path(QUrl::FullyDecoded)))
            return true;
    return false;
}

QString VEXBgmDataViewManager::ConvertIntToTimeString(int seconds)
{
    if (seconds < 0)
        return {};
    const int hours = (seconds / 3600) % 60;
    const int minutes = (seconds / 60) % 60;
    // For 3725 seconds the parts are 1, 2 and 5, shown as "01:02:05"; 65 seconds give "01:05".
    const QTime time(hours, minutes, seconds % 60);
    if (!time.isValid())
        return {};
    return time.toString(seconds >= 3600 ? QStringLiteral("hh:mm:ss") : QStringLiteral("mm:ss"));
}

void VEXBgmDataViewManager::AddGroupButton(const QString &name, QPushButton *button)
{
    // The first button under a name stays; a later one with the same name is ignored.
    if (!button || name.isEmpty() || m_groupButtons.contains(name))
        return;
    m_groupButtons.insert(name, button);
}

QPushButton *VEXBgmDataViewManager::GetGroupButton(const QString &name) const
{
    return m_groupButtons.value(name).data();
}

void VEXBgmDataViewManager::DeleteGroupButton()
{
    // Deletion waits for the event loop, so a button may still be inside its own click handler.
    for (const QPointer<QPushButton> &button : std::as_const(m_groupButtons))
        if (button)
            button->deleteLater();
    m_groupButtons.clear();
}

namespace {
bool sameCached(const VEXBgmItemData &a, const VEXBgmItemData &b)
{
    return a.title == b.title && a.durationType == b.durationType;
}
} // namespace

void VEXBgmDataViewManager::AddCachePlayList(const VEXBgmItemData &entry)
{
    if (!CachePlayListExisted(entry))
        m_cachePlayList.prepend(entry);
}

bool VEXBgmDataViewManager::CachePlayListExisted(const VEXBgmItemData &entry) const
{
    return std::any_of(m_cachePlayList.begin(), m_cachePlayList.end(),
                       [&](const VEXBgmItemData &e) { return sameCached(e, entry); });
}

void VEXBgmDataViewManager::DeleteCachePlayList(const VEXBgmItemData &entry)
{
    for (auto it = m_cachePlayList.begin(); it != m_cachePlayList.end(); ++it)
        if (sameCached(*it, entry)) {
            // The erase invalidates the iterator, so the loop must end here; AddCachePlayList
            // admits no second match.
            m_cachePlayList.erase(it);
            return;
        }
}
