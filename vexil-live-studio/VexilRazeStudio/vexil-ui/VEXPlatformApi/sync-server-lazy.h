#pragma once
// The lazy rule shared by the policy queries: a value that is empty costs a
// full reload and then a parse of the built-in copy; each query then logs its result.
#include "VEXPlatformApi-log.h"
#include "VEXSyncServerManager.h"

#include <QJsonObject>

// A policy file's "version": its whole number, 0 when it has none.
int vex_policy_file_version(const QJsonObject &json);

template <class Empty, class Parse> void VEXSyncServerManager::lazyLoad(const char *what, Empty empty, Parse parse)
{
    if (!empty())
        return;
    SYNC_INFO("sync server status: get %s is empty, load it from the downloaded or built-in files", what);
    updatePolicyPublishByteArray();
    if (empty()) {
        SYNC_INFO("sync server status: get %s from the built-in default file", what);
        parse();
    }
}
