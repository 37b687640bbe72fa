/*
 * Plain value that a dialog fills in and that is then copied into the button and into each row;
 * the metatype declaration below lets a list item carry it in a QVariant.
 */
#pragma once
// One entry of the schedule combo box, built by a live-information dialog.
#include <QMetaType>
#include <QString>

#include <cstdint>

inline constexpr int s_itemHeight_70 = 70;

// Entry kinds.
enum VEXScheComboxItemType {
    VEXScheItemNormal = 0,
    VEXScheItemLoading = 1,
    VEXScheItemHeader = 2,
    VEXScheItemEmptyHint = 3,
    VEXScheItemScheduled = 4,
};

struct VEXScheComboxItemData
{
    QString id;
    QString title;
    int64_t startTimeStamp = 0;
    int type = VEXScheItemNormal;
    QString timeText;
    QString imgUrl;
    bool showIcon = false;
    bool countdown = false;
    bool isUpcoming = true;
    // Base of the count-down when isUpcoming is false; startTimeStamp is the base otherwise.
    int64_t endTimeStamp = 0;
    int itemHeight = s_itemHeight_70;
    bool showRightImage = false;
    bool isSelected = false;
    QString platformName;
    bool isExpired = false;
};
Q_DECLARE_METATYPE(VEXScheComboxItemData)
