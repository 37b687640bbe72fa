// The product window's source kinds: the registered kinds against the preset list,
// the add-source dialog in place of the base's menu, the add-source popup menu's
// entry widget and the Tavik sponsor's donation pages.
#include "VEXAddSourceView.h"
#include "VEXBasic.h"
#include "VEXChatTemplateDataHelper.h"
#include "VEXSourceTypeList.h"
#include "VEXMainView.h"
#include <VEXBgmHost.h>
#include "main-log.h"

#include <VEXAction.h>
#include <VEXAlertView.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-deployment.h>
#include <vex_channel_const.h>

#include <rir/rir-source-info.h>

#include <cstring>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

void VEXBasic::loadSourceTypeList(QMap<QString, bool> &watched, QStringList &others)
{
    const char *id = nullptr;
    const char *unversioned = nullptr;
    for (size_t i = 0; rir_enum_input_types2(i, &id, &unversioned); ++i) {
        if (rir_get_source_output_flags(id) & (RIR_SOURCE_DEPRECATED | RIR_SOURCE_CAP_DISABLED))
            continue;
        if (!unversioned || !*unversioned)
            continue;
        const QString key = QString::fromUtf8(unversioned);
        if (auto it = watched.find(key); it != watched.end()) {
            it.value() = true;
            continue;
        }
        if (!checkPluginID(unversioned))
            others.append(key);
    }
}

void VEXBasic::GetSourceTypeList(QList<QStringList> &groups, QStringList &others, QMap<QString, bool> &watched)
{
    QStringList localOthers;
    loadSourceTypeList(watched, localOthers);
    QList<QStringList> localGroups;
    for (const QList<SourceTypeInfo> &group : presetSourceList()) {
        QStringList ids;
        for (const SourceTypeInfo &row : group)
            if (row.available)
                ids.append(row.id);
        if (!ids.isEmpty())
            localGroups.append(ids);
    }
    groups = localGroups;
    others = localOthers;
}

QPushButton *VEXBasic::CreateSourcePopupMenuCustomWidget(const char *id, const QString &text,
                                                         const QSize &iconSize) const
{
    const QString sourceId = QString::fromUtf8(id ? id : "");
    const bool badge = isBadgeSourceType(sourceId);
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("sourcePopupMenuCustomWidget"));
    button->setProperty("sourceId", sourceId);
    button->setProperty("hasBadge", badge);
    button->setMouseTracking(true);
    auto *icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(RIRBasic::GetSourceIcon(id).pixmap(iconSize, QIcon::Normal, QIcon::Off));
    icon->setMouseTracking(true);
    auto *label = new QLabel(text, button);
    label->setObjectName(QStringLiteral("text"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMouseTracking(true);
    auto *layout = new QHBoxLayout(button);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon);
    layout->addWidget(label);
    if (badge) {
        auto *mark = new QLabel(button);
        mark->setObjectName(QStringLiteral("badge"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setMouseTracking(true);
        layout->addWidget(mark);
    }
    layout->addStretch(1);
    return button;
}

QString VEXBasic::chooseSourceType()
{
    VEXAddSourceView view(this);
    if (view.exec() != 1 || vex_get_app_exiting())
        return {};
    return view.selectSourceId();
}

void VEXBasic::sourceCreatedFromMenu(const char *id)
{
    if (!id)
        return;
    OnSourceCreated(id);
    constexpr int kSourceAnalogType = 4;
    vex_send_analog(AnalogType(kSourceAnalogType), {{QStringLiteral("sourceType"), action::GetActionSourceID(id)},
                                                    {QStringLiteral("item"), QString()},
                                                    {QStringLiteral("detail"), QString()}});
}

bool VEXBasic::bSuccessGetTavikSourceUrl(QWidget *parent)
{
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    const std::list<VEXPlatformBase *> tavik =
        platforms ? platforms->getExistedPlatformsByType(VEXServiceType::Tavik) : std::list<VEXPlatformBase *>();
    if (tavik.empty()) {
        MAIN_LOG_WARN("Tavik Platform is empty");
        return false;
    }
    VEXPlatformBase *platform = tavik.front();
    const QVariant stored = platform->getInitData().value(channel_data::g_tavikExtraData);
    const QJsonObject extra =
        stored.typeId() == QMetaType::QVariantMap ? QJsonObject::fromVariantMap(stored.toMap()) : stored.toJsonObject();
    bool complete = true;
    for (const char *key : {"chatDonationUrl", "videoDonationUrl", "missionDonationUrl"})
        complete = complete && !extra.value(QLatin1String(key)).toString().isEmpty();
    if (complete)
        return true;
    MAIN_LOG_WARN("Tavik Platform DonationUrl is empty");
    const auto answer =
        VEXAlertView::open(parent, VEXAlertView::Warning, QTStr("Alert.Title"), QTStr("TAVIKSponsor.GetUrlFail"),
                           VEXAlertView::NamedButtons{{QDialogButtonBox::Ok, QTStr("TAVIKSponsor.GotoVerification")},
                                                      {QDialogButtonBox::Cancel, QTStr("Cancel")}});
    if (answer == QDialogButtonBox::Ok) {
        const QString studio = vex_deployment_value(QStringLiteral("hosts.tavikStudio"));
        const QString channel = platform->getInitData().value(channel_data::g_subChannelId).toString();
        QDesktopServices::openUrl(QUrl(QStringLiteral("%1/%2/createProfit").arg(studio, channel)));
    }
    return false;
}

namespace {
constexpr char kTavikSponsorId[] = "vexil_tavik_sponsor";

// The sponsor sources of every scene and group, held while the caller works on them.
QList<RIRSource> tavikSponsorSources()
{
    QList<RIRSource> found;
    rir_enum_sources(
        [](void *list, rir_source_t *source) {
            const char *id = rir_source_get_unversioned_id(source);
            if (id && strcmp(id, kTavikSponsorId) == 0)
                static_cast<QList<RIRSource> *>(list)->append(RIRSource(source));
            return true;
        },
        &found);
    return found;
}
} // namespace

void VEXBasic::removeTavikSponsorSource()
{
    const QList<RIRSource> sponsors = tavikSponsorSources();
    for (const RIRSource &source : sponsors)
        rir_source_remove(source);
    if (sponsors.isEmpty())
        return;
    MAIN_LOG_INFO("exist tavik sponsor source, and delete the undo queue.");
    UndoStack().clear();
}

void VEXBasic::setAllTavikSourceSetting(const QString &platformName)
{
    if (platformName != QLatin1String("TAVIK"))
        return;
    for (const RIRSource &source : tavikSponsorSources())
        setTavikSponsorSourceSetting(source);
}

bool VEXBasic::setTavikSponsorSourceSetting(rir_source_t *source)
{
    if (!source) {
        MAIN_LOG_WARN("Tavik source is empty");
        return false;
    }
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    VEXPlatformBase *platform = platforms ? platforms->getExistedPlatformByType(VEXServiceType::Tavik) : nullptr;
    if (!platform) {
        MAIN_LOG_WARN("Tavik Platform is empty");
        return false;
    }
    const QVariantMap record = platform->getInitData();
    const QVariant stored = record.value(channel_data::g_tavikExtraData);
    const QJsonObject extra =
        stored.typeId() == QMetaType::QVariantMap ? QJsonObject::fromVariantMap(stored.toMap()) : stored.toJsonObject();
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    rir_data_set_string(settings, "channelId", record.value(channel_data::g_subChannelId).toString().toUtf8());
    bool complete = true;
    for (const char *key : {"chatDonationUrl", "videoDonationUrl", "missionDonationUrl"}) {
        const QString url = extra.value(QLatin1String(key)).toString();
        rir_data_set_string(settings, key, url.toUtf8());
        complete = complete && !url.isEmpty();
    }
    if (!complete) {
        MAIN_LOG_WARN("Tavik Platform DonationUrl is empty");
        return false;
    }
    rir_source_update(source, settings);
    return true;
}

void VEXBasic::productCollectionKeptLoaded(rir_data_t *kept)
{
    QJsonArray templates;
    if (RIRDataAutoRelease chat = kept ? rir_data_get_obj(kept, "chatTemplate") : nullptr) {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray(rir_data_get_json(chat))).object();
        templates = object.value(QStringLiteral("chatTemplate")).toArray();
    }
    VEXChatTemplateDataHelper::instance()->getChatTemplateFromsceneCollection(templates);
}

void VEXBasic::productSceneDataClearing()
{
    if (m_bgmHost)
        m_bgmHost->ClearMusicResource();
}

bool VEXBasic::isSameTavikSourceWithTavikId(rir_source_t *source, VEXPlatformBase *platform)
{
    if (!source || !platform)
        return false;
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const char *channel = settings ? rir_data_get_string(settings, "channelId") : nullptr;
    return QString::fromUtf8(channel ? channel : "") ==
           platform->getInitData().value(channel_data::g_subChannelId).toString();
}

// A sponsor source stays on the main frame's first show or when it is of the Tavik channel
// signed in now.
bool VEXBasic::productKeepsSponsorSource(rir_source_t *source)
{
    if (m_mainView && m_mainView->isFirstShow())
        return true;
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    return isSameTavikSourceWithTavikId(source, platforms ? platforms->getExistedPlatformByType(VEXServiceType::Tavik)
                                                          : nullptr);
}

void VEXBasic::productCollectionKeptSaving(rir_data_t *kept)
{
    const QJsonObject object{
        {QStringLiteral("chatTemplate"), VEXChatTemplateDataHelper::instance()->getSaveTemplate()}};
    RIRDataAutoRelease chat =
        rir_data_create_from_json(QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    if (chat)
        rir_data_set_obj(kept, "chatTemplate", chat);
}
