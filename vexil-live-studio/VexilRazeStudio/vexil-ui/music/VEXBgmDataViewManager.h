#pragma once
// The process-wide service of the background music (main thread, no lock): the
// supported audio files, durations as clock text, the songs ticked in the
// library window before they are confirmed (the cached play list, newest first)
// and a map of named group buttons.
#include "VEXBgmItemData.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

// The audio file patterns of the open-file dialog, in order.
extern const QStringList musicFormat;

class VEXBgmDataViewManager
{
public:
    static VEXBgmDataViewManager *Instance();

    // The suffix after the last dot, lower-cased, matches one of musicFormat exactly.
    static bool IsSupportFormat(const QString &path);
    // True at the first URL whose decoded path is supported.
    static bool IsSupportFormat(const QList<QUrl> &urls);
    // "mm:ss", or "hh:mm:ss" from an hour; empty for negative times and from 24 hours.
    static QString ConvertIntToTimeString(int seconds);

    void AddGroupButton(const QString &name, QPushButton *button);
    QPushButton *GetGroupButton(const QString &name) const;
    QMap<QString, QPointer<QPushButton>> GetGroupButtonList() const { return m_groupButtons; }
    void DeleteGroupButton();

    // Entries of the cached play list are compared by title and duration type.
    void AddCachePlayList(const VEXBgmItemData &entry);
    bool CachePlayListExisted(const VEXBgmItemData &entry) const;
    void DeleteCachePlayList(const VEXBgmItemData &entry);
    void ClearCachePlayList() { m_cachePlayList.clear(); }
    int GetCachePlayListSize() const { return int(m_cachePlayList.size()); }
    QList<VEXBgmItemData> GetCachePlayList() const { return m_cachePlayList; }

private:
    QMap<QString, QPointer<QPushButton>> m_groupButtons;
    QList<VEXBgmItemData> m_cachePlayList;
};
