// The download chain: the category list, then each category's description.

#include "rsm-resource-manager.h"

#include "rsm-bundled.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-sealed-json.h>

// The built-in defaults are compiled in; a static build links them only through this call.
static bool registerDefaultResources()
{
    Q_INIT_RESOURCE(libassets);
    return true;
}

namespace vex::rsm {

namespace {

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QUrl categoryListUrl()
{
    const bool dev = vex_vexil_is_dev();
    const QString host = dev ? VEXIL_HOST_DEV.toString() : VEXIL_HOST_REAL.toString();
    const QLatin1String gateway(dev ? VEXIL_SYNC_GATEWAY_DEV : VEXIL_SYNC_GATEWAY_REAL);
    return QUrl(host + gateway + QStringLiteral("/resource/v3/latest/categories"));
}

QByteArray gatewayKey()
{
    return vex_vexil_is_dev() ? VEXIL_PC_HMAC_KEY_DEV.toByteArray() : VEXIL_PC_HMAC_KEY_REAL.toByteArray();
}

} // namespace

QString ConfigValue::toString() const
{
    return vex_deployment_value(QString::fromLatin1(m_path));
}

QByteArray ConfigValue::toByteArray() const
{
    return toString().toUtf8();
}

void useDefaultResources()
{
    static const bool registered = registerDefaultResources();
    Q_UNUSED(registered);
}

// ---- entry points --------------------------------------------------------------

void ResourceManager::downloadCategory(const QString &categoryId)
{
    if (categoryId.isEmpty())
        return;
    ICategory *category = m_categories.value(categoryId);
    if (!category) {
        const QByteArray id = categoryId.toUtf8();
        VEX_LOG_WARN(LOG_MODULE, "ICategory [%s] is't registered", id.constData());
        return;
    }
    asyncCall([this, categoryId, category] {
        const QByteArray id = categoryId.toUtf8();
        VEX_LOG_INFO(LOG_MODULE, "download category %s", id.constData());
        const QString key = QLatin1String(DOWNLOAD_CATEGORY) + categoryId;
        if (!startDownload(key)) {
            VEX_LOG_INFO(LOG_MODULE, "download category %s is in progress", id.constData());
            return;
        }
        downloadCategoryDotJson([this, key, categoryId, category](bool ok) {
            if (!ok || !m_categoryItems.contains(categoryId)) {
                setState(key, State::Failed);
                category->downloadFailed(this);
                return;
            }
            downloadCategoryItem(categoryId, category, true,
                                 [this, key](bool done) { setState(key, done ? State::Ok : State::Failed); });
        });
    });
}

void ResourceManager::downloadCategoryGroup(const QString &categoryId, const QString &groupId)
{
    if (categoryId.isEmpty() || groupId.isEmpty())
        return;
    asyncCall([this, categoryId, groupId] { downloadRequested(categoryId, groupId, true); });
}

void ResourceManager::downloadCategoryItem(const QString &categoryId, const QString &itemId)
{
    if (categoryId.isEmpty() || itemId.isEmpty())
        return;
    asyncCall([this, categoryId, itemId] { downloadRequested(categoryId, itemId, false); });
}

void ResourceManager::downloadRequested(const QString &categoryId, const QString &id, bool isGroup)
{
    const QByteArray cid = categoryId.toUtf8();
    const QByteArray eid = id.toUtf8();
    const char *kind = isGroup ? "group" : "item";
    VEX_LOG_INFO(LOG_MODULE, "download category %s %s %s", cid.constData(), kind, eid.constData());
    const QString key =
        QLatin1String(isGroup ? DOWNLOAD_CATEGORY_GROUP : DOWNLOAD_CATEGORY_ITEM) + categoryId + '/' + id;
    if (!startDownload(key)) {
        VEX_LOG_INFO(LOG_MODULE, "download category %s %s %s is in progress", cid.constData(), kind, eid.constData());
        return;
    }
    downloadCategoryDotJson([this, key, categoryId, id, isGroup](bool ok) {
        // The category's content is used as it stands; this request does not load it.
        ICategory *category = ok ? m_categories.value(categoryId) : nullptr;
        const CategoryItemPtr record = category ? m_categoryItems.value(categoryId) : CategoryItemPtr();
        const std::shared_ptr<CategoryImpl> content = record ? record->category : nullptr;
        auto done = [this, key](bool fine) { setState(key, fine ? State::Ok : State::Failed); };
        if (isGroup) {
            const std::shared_ptr<GroupImpl> group = content ? content->groupMap.value(id) : nullptr;
            group ? downloadCategoryItemGroup(record, category, group, true, done) : done(false);
        } else {
            const std::shared_ptr<ItemImpl> item = content ? content->itemMap.value(id) : nullptr;
            item ? downloadCategoryItemItem(record, category, item, true, done) : done(false);
        }
    });
}

void downloadAll(const std::function<void()> &done)
{
    ResourceManager::instance()->downloadAll(done);
}

void ResourceManager::downloadAll(const std::function<void()> &done)
{
    asyncCall([this, done] {
        VEX_LOG_INFO(LOG_MODULE, "download all");
        const QString key = QLatin1String(DOWNLOAD_ALL);
        if (!startDownload(key)) {
            VEX_LOG_WARN(LOG_MODULE, "download all is in progress");
            if (done)
                done();
            return;
        }
        downloadCategoryDotJson([this, key, done](bool ok) {
            if (!ok) {
                setState(key, State::Failed);
                if (done)
                    done();
                return;
            }
            const QList<QString> ids = m_categoryItems.keys();
            // The whole run: every category with its groups and items.
            const DownloadingContextPtr run =
                DownloadingContext::create(ids, [this, key](bool runOk, const std::list<DownloadResult> &) {
                    VEX_LOGEX(runOk ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{}),
                              "download all finished %s", runOk ? "ok" : "failed");
                    setState(key, runOk ? State::Ok : State::Failed);
                });
            // The caller hears as soon as every category's description is handled.
            const auto tracker = std::make_shared<DownloadAllContext>(ids, [done] {
                VEX_LOGEX(VEX_LOG_LEVEL_INFO, LOG_MODULE, syloFields(LogFields{}),
                          "download all json download finished");
                if (done)
                    done();
            });
            for (const QString &id : ids) {
                ICategory *category = m_categories.value(id);
                const CategoryItemPtr record = m_categoryItems.value(id);
                if (category && record) {
                    downloadCategoryItem(
                        record, category, false, [run, id](bool categoryOk) { run->removeCategory(id, categoryOk); },
                        tracker);
                } else {
                    run->removeCategory(id, true);
                    tracker->remove(id);
                }
            }
            // An empty list: nothing will ever be announced to these.
            run->completeIfDone();
            if (ids.isEmpty())
                tracker->remove(QString());
        });
    });
}

// ---- one category ----------------------------------------------------------------

void ResourceManager::downloadCategoryItem(const QString &categoryId, ICategory *category, bool manual,
                                           Continuation next)
{
    const CategoryItemPtr record = m_categoryItems.value(categoryId);
    if (!record) {
        next(false);
        return;
    }
    downloadCategoryItem(record, category, manual, std::move(next), nullptr);
}

void ResourceManager::downloadCategoryItem(const CategoryItemPtr &record, ICategory *category, bool manual,
                                           Continuation next, const DownloadAllContextPtr &all)
{
    const QString categoryId = record->categoryId;
    if (!startDownload(categoryId)) {
        next(false);
        if (all)
            all->remove(categoryId);
        return;
    }
    const auto described = [this, record, category, manual, next, all](bool ok) {
        const QString categoryId = record->categoryId;
        const QByteArray cid = record->logId;
        // The run learns of the description before this category's groups and items start.
        if (all)
            all->remove(categoryId);
        if (!ok) {
            setState(categoryId, State::Failed);
            // Asked for by name: the owner hears that nothing could be loaded.
            if (manual && !all)
                category->downloadFailed(this);
            next(false);
            return;
        }
        VEX_LOG_INFO(LOG_MODULE, "downloading category [%s]'s groups and items", cid.constData());
        const std::shared_ptr<CategoryImpl> content = record->category;
        const DownloadingContextPtr context = DownloadingContext::create(
            content, [this, categoryId, cid, category, next](bool categoryOk, const std::list<DownloadResult> &) {
                VEX_LOGEX(categoryOk ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE,
                          syloFields(LogFields{{"categoryId", cid.constData()}}), "category [%s] downloaded %s",
                          cid.constData(), categoryOk ? "ok" : "failed");
                setState(categoryId, categoryOk ? State::Ok : State::Failed);
                category->allDownload(this, categoryOk);
                next(categoryOk);
                DownloadingContext::removeCategoryAll(categoryId, categoryOk);
            });
        for (const QString &groupId : QList<QString>(content->groupIds)) {
            downloadCategoryItemGroup(record, category, groupId, manual, [context, groupId](bool groupOk) {
                context->remove(context->groups, groupId, groupOk, {});
            });
        }
        for (const QString &itemId : QList<QString>(content->itemIds)) {
            if (!content->itemMap.contains(itemId)) {
                // Left out when the catalogue was read, on the owner's word: nothing to fetch, no failure.
                context->remove(context->items, itemId, true, {});
                continue;
            }
            downloadCategoryItemItem(record, category, itemId, manual, [context, itemId](bool itemOk) {
                context->remove(context->items, itemId, itemOk, {});
            });
        }
        // A category with no groups and no items is done at once.
        context->completeIfDone();
    };
    downloadCategoryItemDotJson(record, category, described);
}

// ---- the category list ---------------------------------------------------------

namespace {

bool isValidCategoryItem(const QJsonObject &entry)
{
    for (const char *key : {"categoryId", "categoryUniqueKey", "fallbackUrl", "resourceUrl", "version"}) {
        if (!entry.contains(QLatin1String(key)))
            return false;
    }
    return true;
}

} // namespace

// Entries added through the settings store ("ExtraCategorieItems": one entry or an array of them).
void addExtraCategoryItems(QJsonArray &list)
{
    const QString text = vex_vexil_get_qsetting_value(QStringLiteral("ExtraCategorieItems")).toString();
    if (text.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonArray entries = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    for (const QJsonValue &value : entries) {
        if (value.isObject() && isValidCategoryItem(value.toObject()))
            list.append(value);
    }
}

void ResourceManager::downloadCategoryDotJson(Continuation next)
{
    if (m_categories.isEmpty()) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{}), "No category id registered.");
        next(false);
        return;
    }
    if (!m_categoryItems.isEmpty()) {
        VEX_LOG_INFO(LOG_MODULE, "category.json loaded");
        next(true);
        return;
    }
    const QString key = QLatin1String(CATEGORY_DOT_JSON);
    if (!startDownload(key)) {
        next(false);
        return;
    }
    VEX_LOG_INFO(LOG_MODULE, "downloading category.json");
    UrlAndHowSave d;
    d.keyPrefix(QStringLiteral("libassets/resources/")).names({key});
    const QUrl url = categoryListUrl();
    if (isWebUrl(url))
        d.url(url);
    const QByteArray hmac = gatewayKey();
    if (!hmac.isEmpty())
        d.hmacKey(hmac);
    useDefaultResources();
    d.forceDownload(true)
        .defaultFilePath(QStringLiteral(":/Configs/resource/DefaultResources/category.json"), false)
        .saveDir(getAppDataPath())
        .fileName(key)
        .encryptJson(true);
    if (!d->url) // no host configured: the stored or bundled copy only
        d.emptyUrlState(State::Failed);

    auto handle = [this, key, next](const DownloadResult &given) {
        asyncCall([this, key, next, given] {
            DownloadResult result = given;
            const bool ok = result.state == State::Ok;
            VEX_LOGEX(ok ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{}),
                      "download category.json %s", ok ? "ok" : "failed");
            m_keyStates.insert(key, ok ? State::Ok : State::Failed);
            if (result.pathFrom == PathFrom::Invalid && !result.urlAndHowSave->url) {
                // No gateway configured: as a fetch that failed, the stored list, else the built-in one.
                QJsonArray stored;
                const QString path = getAppDataPath(key);
                result.pathFrom = vex_decrypt_json(stored, path) ? PathFrom::Cached : PathFrom::Default;
                result.urlAndHowSave->savedFilePath =
                    result.pathFrom == PathFrom::Cached ? path : result.urlAndHowSave.defaultFilePath();
            }
            if (result.pathFrom == PathFrom::Invalid) {
                next(false);
                return;
            }
            VEX_LOG_INFO(LOG_MODULE, "load category.json");
            QJsonArray array;
            if (!result.json(array)) {
                VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{}), "load category.json failed");
                next(false);
                return;
            }
            VEX_LOG_INFO(LOG_MODULE, "load category.json ok");
            addExtraCategoryItems(array);
            for (const QJsonValue &value : array) {
                auto record = std::make_shared<CategoryItem>(value.toObject());
                VEX_LOG_INFO(LOG_MODULE, "add category: %s", record->logId.constData());
                m_categoryItems.insert(record->categoryId, record);
            }
            next(true);
        });
    };
    getDownloader()->download(d, handle);
}

bool ResourceManager::loadCategoryItemDotJson(QJsonObject &out, const DownloadResult &result,
                                              const QString &fileName) const
{
    if (result.pathFrom == PathFrom::Default)
        return result.json(out);
    const UrlAndHowSave &d = result.urlAndHowSave;
    if (d.defaultFilePath().isEmpty())
        return result.json(out);
    QJsonDocument bundled;
    if (!readBundledJson(bundled, d.defaultFilePath(), d->defaultEncrypted) || !bundled.isObject())
        return result.json(out);
    const QJsonObject fallback = bundled.object();
    QJsonObject copy;
    if (result.json(copy) &&
        copy.value(QLatin1String("version")).toInt(0) >= fallback.value(QLatin1String("version")).toInt(0)) {
        out = copy;
        return true;
    }
    const QByteArray name = fileName.toUtf8();
    VEX_LOG_WARN(LOG_MODULE, "%s json version less default version, use default json, file name: %s",
                 pathFromText(result.pathFrom), name.constData());
    out = fallback;
    return true;
}

void ResourceManager::downloadCategoryItemDotJson(const CategoryItemPtr &record, ICategory *category, Continuation next)
{
    // Attached once per process: later runs answer from it.
    if (record->category) {
        VEX_LOG_INFO(LOG_MODULE, "%s.json is loaded", record->logId.constData());
        next(true);
        return;
    }
    const QString categoryId = record->categoryId;
    if (!isSafePathName(categoryId)) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{{"categoryId", record->logId.constData()}}),
                  "refused category id %s", record->logId.constData());
        next(false);
        return;
    }
    const QString key = categoryId + QStringLiteral(".json");
    if (!startDownload(key)) {
        next(false);
        return;
    }
    const QByteArray keyText = key.toUtf8();
    VEX_LOG_INFO(LOG_MODULE, "downloading %s", keyText.constData());
    UrlAndHowSave d;
    const QString defaultPath = category->defaultJsonPath(this);
    if (!defaultPath.isEmpty())
        d.defaultFilePath(defaultPath, false);
    d.keyPrefix(QStringLiteral("libassets/resources/") + categoryId + '/').names({key});
    const QUrl url(record->resourceUrl);
    // An address that is not on the web is refused; an empty or invalid one is no address.
    const bool refused = !url.isEmpty() && url.isValid() && !isWebUrl(url);
    if (isWebUrl(url))
        d.url(url);
    d.forceDownload(true).saveDir(getAppDataPath(categoryId));
    d.syloField("categoryId", record->logId);
    d.fileName(key).encryptJson(true);

    auto handle = [this, record, category, key, next, refused](const DownloadResult &given) {
        asyncCall([this, record, category, key, next, given, refused] {
            DownloadResult result = given;
            const QByteArray keyText = key.toUtf8();
            const bool ok = result.state == State::Ok;
            LogFieldHolder fields(result.urlAndHowSave);
            VEX_LOGEX(ok ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(),
                      "download categoryId json %s %s", keyText.constData(), ok ? "ok" : "failed");
            m_keyStates.insert(key, ok ? State::Ok : State::Failed);
            category->jsonDownloaded(this, result);
            // A refused address ends as a fetch that failed: the stored copy, else the default.
            if (result.pathFrom == PathFrom::Invalid && refused) {
                const QString stored = getAppDataPath(record->categoryId + '/' + key);
                QJsonObject probe;
                if (vex_decrypt_json(probe, stored)) {
                    result.urlAndHowSave->savedFilePath = stored;
                    result.pathFrom = PathFrom::Cached;
                } else if (!result.urlAndHowSave.defaultFilePath().isEmpty()) {
                    result.urlAndHowSave->savedFilePath = result.urlAndHowSave.defaultFilePath();
                    result.pathFrom = PathFrom::Default;
                }
            }
            if (result.pathFrom == PathFrom::Invalid) {
                VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(), "categoryId json %s not found",
                          keyText.constData());
                next(false);
                return;
            }
            VEX_LOG_INFO(LOG_MODULE, "load %s", keyText.constData());
            QJsonObject json;
            if (!loadCategoryItemDotJson(json, result, key)) {
                VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(), "load categoryId json %s failed",
                          keyText.constData());
                next(false);
                return;
            }
            VEX_LOG_INFO(LOG_MODULE, "load %s ok", keyText.constData());
            const std::shared_ptr<CategoryImpl> catalogue = from(category, json, record->categoryId);
            record->setCategory(this, category, catalogue);
            category->jsonLoaded(this, Category(catalogue));
            next(true);
        });
    };
    getDownloader()->download(d, handle);
}

// ---- parsing ---------------------------------------------------------------------

std::shared_ptr<CategoryImpl> ResourceManager::from(ICategory *category, const QJsonObject &json,
                                                    const QString &categoryId)
{
    auto impl = std::make_shared<CategoryImpl>(json.value(QLatin1String("version")).toInt(0), categoryId, json);
    parseGroups(category, impl, json.value(QLatin1String("group")).toArray());
    parseItems(category, impl, json.value(QLatin1String("items")).toArray());
    return impl;
}

void ResourceManager::parseGroups(ICategory *category, const std::shared_ptr<CategoryImpl> &impl,
                                  const QJsonArray &groups)
{
    for (const QJsonValue &value : groups) {
        QJsonObject object = value.toObject();
        const QString groupId = object.value(QLatin1String("groupId")).toString();
        const QJsonArray items = object.take(QLatin1String("items")).toArray();
        auto groupImpl = std::make_shared<GroupImpl>(groupId, object.toVariantHash(), false);
        Group group(groupImpl);
        if (!category->groupNeedLoad(this, group)) {
            const QByteArray g = groupId.toUtf8();
            VEX_LOG_INFO(LOG_MODULE, "category [%s] group [%s] does not need to be loaded", impl->logId.constData(),
                         g.constData());
            continue;
        }
        impl->groupIds.append(groupId);
        groupImpl->category = impl;
        impl->groupMap.insert(groupId, groupImpl);
        groupImpl->uniqueId = category->getGroupUniqueId(this, group);
        groupImpl->dir = category->getGroupHomeDir(this, group);
        for (const QJsonValue &itemValue : items) {
            const QJsonObject itemObject = itemValue.toObject();
            const QString itemId = itemObject.value(QLatin1String("itemId")).toString();
            if (const auto existing = impl->itemMap.value(itemId)) {
                existing->groupIds.append(groupId);
                if (!groupImpl->itemIds.contains(itemId))
                    groupImpl->itemIds.append(itemId);
                continue;
            }
            auto itemImpl = std::make_shared<ItemImpl>(itemObject.value(QLatin1String("version")).toInt(0), itemId,
                                                       itemObject.toVariantHash(), false);
            Item item(itemImpl);
            if (!category->itemNeedLoad(this, item)) {
                const QByteArray i = itemId.toUtf8();
                VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] does not need to be loaded", impl->logId.constData(),
                             i.constData());
                continue;
            }
            itemImpl->category = impl;
            itemImpl->groupIds.append(groupId);
            impl->itemMap.insert(itemId, itemImpl);
            if (!groupImpl->itemIds.contains(itemId))
                groupImpl->itemIds.append(itemId);
            itemImpl->uniqueId = category->getItemUniqueId(this, item);
            itemImpl->dir = category->getItemHomeDir(this, item);
        }
    }
}

void ResourceManager::parseItems(ICategory *category, const std::shared_ptr<CategoryImpl> &impl,
                                 const QJsonArray &items)
{
    for (const QJsonValue &value : items) {
        const QJsonObject object = value.toObject();
        const QString itemId = object.value(QLatin1String("itemId")).toString();
        impl->itemIds.append(itemId);
        if (impl->itemMap.contains(itemId))
            continue;
        auto itemImpl = std::make_shared<ItemImpl>(object.value(QLatin1String("version")).toInt(0), itemId,
                                                   object.toVariantHash(), false);
        Item item(itemImpl);
        if (!category->itemNeedLoad(this, item)) {
            const QByteArray i = itemId.toUtf8();
            VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] does not need to be loaded", impl->logId.constData(),
                         i.constData());
            continue;
        }
        itemImpl->category = impl;
        impl->itemMap.insert(itemId, itemImpl);
        itemImpl->uniqueId = category->getItemUniqueId(this, item);
        itemImpl->dir = category->getItemHomeDir(this, item);
    }
}

} // namespace vex::rsm
