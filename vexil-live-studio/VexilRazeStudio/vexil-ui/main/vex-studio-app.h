#pragma once
// The studio's application object when the process runs one; null in tools
// and tests whose application is a plain QApplication.
#include <RIRApp.h>

inline RIRApp *vex_studio_app()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}
