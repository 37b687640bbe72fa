#pragma once
// Tests on the dock's check thread whether a disabled song opens again.
#include "VEXBgmItemData.h"

#include <QObject>

class CheckValidThread : public QObject
{
    Q_OBJECT
public:
    CheckValidThread() = default;

public slots:
    void CheckUrlAvailable(const VEXBgmItemData &data);

signals:
    void checkFinished(const VEXBgmItemData &data, bool result);
};
