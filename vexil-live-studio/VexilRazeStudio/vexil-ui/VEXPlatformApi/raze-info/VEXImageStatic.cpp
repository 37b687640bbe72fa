#include "VEXImageStatic.h"

VEXImageStatic *VEXImageStatic::instance()
{
    static VEXImageStatic images;
    return &images;
}
