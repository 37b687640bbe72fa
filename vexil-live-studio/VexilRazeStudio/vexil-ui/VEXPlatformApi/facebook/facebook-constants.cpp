#include "facebook-constants.h"

#include <vex-deployment.h>

const QString TimelinePublicId = QStringLiteral("{value:'EVERYONE'}");
const QString TimelineFriendId = QStringLiteral("{value:'ALL_FRIENDS'}");
const QString TimelineOnlymeId = QStringLiteral("{value:'SELF'}");

const QString FacebookPrivacyItemType = QStringLiteral("FacebookPrivacyItemType");
const QString FacebookGroupItemType = QStringLiteral("FacebookGroupItemType");
const QString FacebookPageItemType = QStringLiteral("FacebookPageItemType");
const QString FacebookGameItemType = QStringLiteral("FacebookGameItemType");
const QString FacebookTimelineItemId = QStringLiteral("me");

namespace facebook_constants {

QString graphBaseUrl()
{
    return vex_deployment_value(QStringLiteral("hosts.facebookGraph")) + kGraphVersionPath;
}

QString permissionDialogUrl()
{
    return vex_deployment_value(QStringLiteral("hosts.facebookWeb")) + kGraphVersionPath +
           QStringLiteral("dialog/oauth");
}

} // namespace facebook_constants
