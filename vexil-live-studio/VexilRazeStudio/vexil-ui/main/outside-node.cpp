#include "outside-node.h"

#include <VEXPlatformApi.h>

namespace {
OutsideNode *&node()
{
    // Kept for the life of the process.
    static OutsideNode *made = nullptr;
    return made;
}
} // namespace

OutsideNode *OutsideNode::existing()
{
    return node();
}

void intializeOutNode()
{
    if (node())
        return;
    auto *made = new OutsideNode(nullptr);
    VEXPlatformApi::instance();
    node() = made;
}
