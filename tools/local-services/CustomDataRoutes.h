#pragma once

// Custom-channel sync of the account server: the signed-in account's channel records
// listed, added, changed and deleted ("/custom-data"), and the old list, which is empty.

#include "AccountFile.h"
#include "ChannelFile.h"

#include <vex-stand-in-server.h>

namespace vex::localsvc {

void installCustomDataRoutes(test::StandInServer &server, AccountFile &accounts, ChannelFile &channels);

} // namespace vex::localsvc
