#pragma once

// A cancel request that one side raises and a running job listens to.

#include <QObject>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

class VEXCancel : public QObject
{
    Q_OBJECT
public:
    explicit VEXCancel(QObject *parent = nullptr);
    ~VEXCancel() override;

signals:
    void cancelSignal(bool cancel);
};

VEX_FRONTEND_END_EXPORTS
