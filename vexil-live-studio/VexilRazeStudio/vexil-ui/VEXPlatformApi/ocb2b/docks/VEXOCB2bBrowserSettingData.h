#pragma once
// One support page of the business service: the dock's title, its address
// and whether its dock is to be shown.
#include <QString>

struct VEXOCB2bBrowserSettingData
{
    QString name;
    QString url;
    bool selected = true;
};
