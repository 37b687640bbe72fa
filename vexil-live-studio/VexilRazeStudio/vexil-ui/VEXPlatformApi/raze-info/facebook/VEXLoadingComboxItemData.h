#pragma once
// The row record of the loading combo box's list and of the game suggestions,
// carried in the user role of each row.
#include <QMetaType>
#include <QString>

enum VEXLoadingComboxItemType : int {
    VEXLoadingComboxItemTitle = 0,
    VEXLoadingComboxItemLoading = 1,
    VEXLoadingComboxItemGuide = 2
};

struct VEXLoadingComboxItemData
{
    int index = 0;
    QString title;
    VEXLoadingComboxItemType type = VEXLoadingComboxItemTitle;
};
Q_DECLARE_METATYPE(VEXLoadingComboxItemData)
