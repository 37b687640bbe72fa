#pragma once
// The outcome of the start-up update check.
#include <QMetaType>
#include <QString>

struct VEXAppUpdateResult
{
    enum : int { Available = 1, NoUpdate = 2, Failed = 3 };

    bool forceUpdate = false;
    int updateResult = Failed;
    QString version;
    QString fileUrl;
    QString updateInfoUrl;
};
