// Forwarders that hand out secrets, each checking which code asked: a plug-in
// module gets the secrets of the platform whose login descriptor it registered,
// nothing else.

#include "frontend-internal.h"

#include <rir/rir-module.h>

#include <QFileInfo>

#include <dlfcn.h>

using vex::frontend::generalTable;
using vex::frontend::mainTable;
using vex::frontend::warnNoCallbacks;

namespace {
const QString kB2BPlatformName = QStringLiteral("ORBIN Cloud B2B");

// The canonical path of the shared object (or program) holding the address.
QString objectOf(const void *address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return {};
    const QString path = QString::fromLocal8Bit(info.dli_fname);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

struct ModuleSearch
{
    QString object;
    bool found = false;
};

void matchModule(void *param, rir_module_t *module)
{
    auto *search = static_cast<ModuleSearch *>(param);
    const char *file = rir_get_module_binary_path(module);
    if (!search->found && file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == search->object)
        search->found = true;
}

bool isLoadedModule(const QString &object)
{
    if (object.isEmpty())
        return false;
    ModuleSearch search{object};
    rir_enum_modules(matchModule, &search);
    return search.found;
}

bool registeredPlatformOf(const QString &object, const QString &platform)
{
    vex_frontend_callbacks *table = mainTable();
    if (!table || platform.isEmpty())
        return false;
    const int count = table->vex_get_login_info_count();
    for (int i = 0; i < count; ++i) {
        VEXLoginInfo *info = table->vex_get_login_info(i);
        if (info && info->name().compare(platform, Qt::CaseInsensitive) == 0 && objectOf(info) == object)
            return true;
    }
    return false;
}
// Whether the object registered the login of any platform.
bool registeredAnyPlatform(const QString &object)
{
    vex_frontend_callbacks *table = mainTable();
    if (!table)
        return false;
    const int count = table->vex_get_login_info_count();
    for (int i = 0; i < count; ++i) {
        VEXLoginInfo *info = table->vex_get_login_info(i);
        if (info && objectOf(info) == object)
            return true;
    }
    return false;
}
} // namespace

bool vex_frontend_caller_may_receive(const void *returnAddress, const QString &platform, const char *what)
{
    const QString object = objectOf(returnAddress);
    if (!isLoadedModule(object))
        return true;
    if (platform != QLatin1String(VEX_OWN_PLATFORM_NAME) && registeredPlatformOf(object, platform))
        return true;
    vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 2,
             "%s refused: the module %s did not register the login of that platform", what,
             QFileInfo(object).fileName().toUtf8().constData());
    return false;
}

#define VEX_CALLER __builtin_return_address(0)

QString vex_get_vexil_token()
{
    if (!generalTable()) {
        warnNoCallbacks("vex_get_vexil_token");
        return {};
    }
    if (!vex_frontend_caller_may_receive(VEX_CALLER, VEX_OWN_PLATFORM_NAME, "vex_get_vexil_token"))
        return {};
    return generalTable()->vex_get_vexil_token();
}

QByteArray vex_get_vexil_cookie()
{
    if (!generalTable()) {
        warnNoCallbacks("vex_get_vexil_cookie");
        return {};
    }
    if (!vex_frontend_caller_may_receive(VEX_CALLER, VEX_OWN_PLATFORM_NAME, "vex_get_vexil_cookie"))
        return {};
    return generalTable()->vex_get_vexil_cookie();
}

bool vex_get_b2b_acctoken(const QString &id)
{
    if (!mainTable()) {
        warnNoCallbacks("vex_get_b2b_acctoken");
        return {};
    }
    if (!vex_frontend_caller_may_receive(VEX_CALLER, kB2BPlatformName, "vex_get_b2b_acctoken"))
        return {};
    return mainTable()->vex_get_b2b_acctoken(id);
}

namespace {
bool browserViewFor(const void *caller, QVariantHash &result, const QUrl &url, const vex_std_header_map &headers,
                    const QString &page, const std::string &script, const vex_page_check_fn &check, QWidget *parent,
                    bool flag)
{
    if (!mainTable()) {
        warnNoCallbacks("vex_browser_view");
        return false;
    }
    // The page's cookie store holds the panel's platform sign-in.
    if (!vex_frontend_caller_may_receive(caller, page, "vex_browser_view"))
        return false;
    return mainTable()->vex_browser_view(result, url, headers, page, script, check, parent, flag);
}
} // namespace

bool vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                      const std::string &script, vex_page_check_fn check, QWidget *parent, bool flag)
{
    return browserViewFor(VEX_CALLER, result, url, headers, page, script, check, parent, flag);
}

bool vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                      vex_page_check_fn check, QWidget *parent, bool flag)
{
    return browserViewFor(VEX_CALLER, result, url, headers, page, std::string(), check, parent, flag);
}

bool vex_get_chat_info(QString &seqText, int &seq, int &seqV, QString &cookie, bool &single)
{
    if (!mainTable()) {
        warnNoCallbacks("vex_get_chat_info");
        return false;
    }
    if (!vex_frontend_caller_may_receive(VEX_CALLER, VEX_OWN_PLATFORM_NAME, "vex_get_chat_info"))
        return false;
    return mainTable()->vex_get_chat_info(seqText, seq, seqV, cookie, single);
}

void *vex_get_global_cookie_config()
{
    if (!mainTable()) {
        warnNoCallbacks("vex_get_global_cookie_config");
        return nullptr;
    }
    // The login plug-ins clear their platform's section in it: a module gets it only once it has
    // registered a login; any other module is refused, as the object holds every platform's cookies.
    const QString object = objectOf(VEX_CALLER);
    if (isLoadedModule(object) && !registeredAnyPlatform(object)) {
        vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 2,
                 "%s refused: the module %s did not register the login of that platform",
                 "vex_get_global_cookie_config", QFileInfo(object).fileName().toUtf8().constData());
        return nullptr;
    }
    return mainTable()->vex_get_global_cookie_config();
}

QString get_channel_cookie_path(const QString &name)
{
    if (!mainTable()) {
        warnNoCallbacks("get_channel_cookie_path");
        return {};
    }
    if (!vex_frontend_caller_may_receive(VEX_CALLER, name, "get_channel_cookie_path"))
        return {};
    return mainTable()->get_channel_cookie_path(name);
}
