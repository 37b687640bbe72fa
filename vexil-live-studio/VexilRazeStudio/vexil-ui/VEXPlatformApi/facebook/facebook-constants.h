#pragma once
// Fixed values of the Facebook platform: the timeline privacy values Graph
// takes, the item-list names, the Graph and dialog addresses (from the
// deployment settings, read when asked) and the permission sets.
#include <QString>
#include <QStringList>

// The timeline privacy values, as sent in "privacy" and read back.
extern const QString TimelinePublicId;
extern const QString TimelineFriendId;
extern const QString TimelineOnlymeId;

// Names of the platform's item lists.
extern const QString FacebookPrivacyItemType;
extern const QString FacebookGroupItemType;
extern const QString FacebookPageItemType;
extern const QString FacebookGameItemType;
// The Graph node of the user's own timeline.
extern const QString FacebookTimelineItemId;

namespace facebook_constants {

inline const QString kPlatformName = QStringLiteral("Facebook");
inline const QString kGraphVersionPath = QStringLiteral("/v18.0/");
// The error table's default row of a live information that cannot be updated;
// a lookup by its code finds the row only under this name.
inline const QString kNoServiceName = QStringLiteral("UpdateRazeInfoFailedNoService");

// The Graph API base: the "facebookGraph" host and "/v18.0/".
QString graphBaseUrl();
// Facebook's authorisation dialog on the "facebookWeb" host.
QString permissionDialogUrl();

// Permission sets by purpose.
inline const QStringList kGroupListPermissions{QStringLiteral("publish_to_groups")};
inline const QStringList kPageListPermissions{QStringLiteral("pages_show_list"), QStringLiteral("business_management")};
inline const QStringList kTimelineLivingPermissions{QStringLiteral("publish_video"),
                                                    QStringLiteral("pages_read_user_content"),
                                                    QStringLiteral("pages_read_engagement")};
inline const QStringList kGroupLivingPermissions{QStringLiteral("publish_video"), QStringLiteral("publish_to_groups")};
inline const QStringList kGroupGetInfoPermissions{QStringLiteral("publish_to_groups")};
inline const QStringList kPageLivingPermissions{
    QStringLiteral("pages_manage_posts"), QStringLiteral("pages_read_engagement"),
    QStringLiteral("business_management"), QStringLiteral("pages_read_user_content")};
inline const QStringList kPageGetInfoPermissions{QStringLiteral("pages_read_engagement")};

} // namespace facebook_constants
