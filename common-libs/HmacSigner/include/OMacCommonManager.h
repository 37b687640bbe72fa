#pragma once

// The stored class reference (OMacCommonManager); nothing in the
// system calls it. A "class" here is a Qt meta-object.

#include <QMetaObject>

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

class OMacCommonManager
{
    Q_GADGET

public:
    OMacCommonManager() = delete;

    // setBundleClass: stores the reference (not owned); null clears it.
    static void setBundleClass(const QMetaObject *bundleClass);
    // getBundleClass: the stored reference, or OMacCommonManager's own when none is stored.
    static const QMetaObject *getBundleClass();
};

VEX_HMACSIGNER_END_EXPORTS
