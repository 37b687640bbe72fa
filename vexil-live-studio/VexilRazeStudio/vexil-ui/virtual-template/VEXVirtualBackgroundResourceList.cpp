/*
 * Defines the list's destructor out of line, as the compiler's default.
 */
#include "VEXVirtualBackgroundResourceList.h"

VEXVirtualBackgroundResourceList::~VEXVirtualBackgroundResourceList() = default;
