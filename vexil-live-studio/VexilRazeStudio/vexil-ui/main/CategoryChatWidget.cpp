/*
 * Registers the chat background category with the resource manager and answers its hooks. For an
 * item it asks for one file, the thumbnail in Korean or English. When the downloads end it posts
 * to the main thread and passes the category with the outcome to VEXChatTemplateDataHelper, if the
 * properties window then open belongs to a chat source.
 */
#include "CategoryChatWidget.h"
#include "VEXChatTemplateDataHelper.h"

#include "vex-basic-calls.h"

#include <QWidget>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>

#include <QApplication>
#include <QVariant>

namespace {
vex::rsm::ICategoryImplRegister<CategoryChatWidget> g_category;
} // namespace

CategoryChatWidget &CategoryChatWidget::instance()
{
    return g_category;
}

QString CategoryChatWidget::categoryId(vex::rsm::IResourceManager *) const
{
    return QString::fromLatin1(kCategoryId);
}

void CategoryChatWidget::getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *,
                                                       std::list<vex::rsm::UrlAndHowSave> &list,
                                                       vex::rsm::Item item) const
{
    VEX_LOG_INFO(moduleName(), "getItemDownloadUrlAndHowSaves chat widget background %s",
                 qUtf8Printable(item.itemId()));
    // A locale other than ko-KR gets the English thumbnail.
    const QString language =
        vex_vexil_get_locale() == QLatin1String("ko-KR") ? QStringLiteral("ko") : QStringLiteral("en");
    vex::rsm::UrlAndHowSave thumbnail;
    thumbnail.names({QStringLiteral("properties"), QStringLiteral("thumbnail"), language, QStringLiteral("url")})
        .fileName(vex::rsm::FileName::FromUrl);
    list.push_back(thumbnail);
}

void CategoryChatWidget::allDownload(vex::rsm::IResourceManager *manager, bool ok)
{
    VEX_LOG_INFO(moduleName(), "allDownload chat widget background");
    if (!qApp)
        return;
    vex_async_call(qApp, [manager, ok] {
        // Tested when the posted call runs, since the program may have begun to exit or the window
        // may have changed in the meantime.
        if (vex_get_app_exiting())
            return;
        QWidget *window = vex_basic_properties_window();
        if (!window || window->property("sourceId").toString() != QLatin1String("vexil_chatv2_source"))
            return;
        VEXChatTemplateDataHelper::instance()->allDownloadedChatBKRes(
            manager->getCategory(QString::fromLatin1(kCategoryId)), ok);
    });
}
