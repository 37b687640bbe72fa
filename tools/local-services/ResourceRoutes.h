#pragma once

// The resource server's categories and the policy library, from the bundle's built-in
// copies ("DefaultResources"): the category list with its addresses on these services,
// each category's catalogue (the built-in one where the bundle has it, its addresses on these
// services too, else an empty one),
// and the policy library item as the zip of the built-in policy files and the licence page.

#include <vex-product-stand-in.h>

namespace vex::localsvc {

// resources: the bundle's "DefaultResources" folder.
bool installResourceRoutes(test::ProductStandIn &services, const QString &resources, QString *error);

} // namespace vex::localsvc
