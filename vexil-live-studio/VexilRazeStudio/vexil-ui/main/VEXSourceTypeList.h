#pragma once
// The studio's known source types in its own order, in two groups (general and
// product types); a row becomes available once librir registers its type (main thread).
#include <QList>
#include <QString>

struct SourceTypeInfo
{
    QString id;
    bool available = false;
    bool isNew = false;
    // 0 a still picture, 1 an animation in the add-source dialog.
    int displayType = 0;
};

QList<QList<SourceTypeInfo>> &presetSourceList();

bool isNewSource(const QString &id);
int getSourceDisplayType(const QString &id);
// Marks the first row of the id available; false when no row has the id.
bool checkPluginID(const char *id);
// The product types whose popup-menu entry carries a badge.
bool isBadgeSourceType(const QString &id);
