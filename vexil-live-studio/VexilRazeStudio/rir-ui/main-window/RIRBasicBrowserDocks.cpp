// The browser docks' lists, their pages and their stored JSON lists.
#include "RIRBasicBrowserDocks.h"
#include "RIRBasic.h"
#include "browser-panel.h"
#include "main-window-log.h"

#include <BrowserDock.h>
#include <RIRApp.h>
#include <VEXToplevelView.h>

#include <rir-browser-qcef.h>
#include <vex-deployment.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace {

const char *const kCustomKey = "ExtraBrowserDocks";
const char *const kBusinessKey = "Ocb2bBrowserDocks";

void deleteBrowserDock(QDockWidget *dock)
{
    if (auto *browser = qobject_cast<BrowserDock *>(dock))
        browser->closeBrowser();
    delete dock;
}

QString plainId(const QString &uuid)
{
    static const QRegularExpression marks(QStringLiteral("[{}-]"));
    QString id = uuid.isEmpty() ? QUuid::createUuid().toString() : uuid;
    return id.remove(marks);
}

// A JSON text as the stored lists write it: backslash, quote and control
// characters escaped, everything else as it stands.
std::string jsonText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::string out = "\"";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c <= 0x1f) {
                char escaped[8];
                snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                out += escaped;
            } else if (c == 0xe2 && i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(bytes[i + 2]) & 0xfe) == 0xa8) {
                // The line and paragraph separators, which scripts do not take in strings.
                out += static_cast<unsigned char>(bytes[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string dockList(const std::vector<std::shared_ptr<QDockWidget>> &docks, const QStringList &titles,
                     const QStringList &urls)
{
    std::string out = "[";
    for (size_t i = 0; i < docks.size(); ++i) {
        if (i)
            out += ", ";
        const QString title = qsizetype(i) < titles.size() ? titles[qsizetype(i)] : QString();
        const QString url = qsizetype(i) < urls.size() ? urls[qsizetype(i)] : QString();
        const QString uuid = docks[i] ? docks[i]->property("uuid").toString() : QString();
        out += "{\"title\": " + jsonText(title) + ", \"url\": " + jsonText(url) + ", \"uuid\": " + jsonText(uuid) + "}";
    }
    return out + "]";
}

QList<QJsonObject> storedDocks(const char *key)
{
    config_t *global = GetGlobalConfig();
    const char *text = global ? config_get_string(global, "BasicWindow", key) : nullptr;
    if (!text || !*text)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    if (!document.isArray())
        return {};
    QList<QJsonObject> entries;
    for (const QJsonValue &value : document.array())
        entries.append(value.toObject());
    return entries;
}

void storeDocks(const char *key, const std::string &list)
{
    if (config_t *global = GetGlobalConfig())
        config_set_string(global, "BasicWindow", key, list.c_str());
}

// A Twitch pop-out dashboard sees its channel's dashboard as the referrer. The
// channel name goes into a script string: only Twitch's own name characters
// are taken, anything else gets no script.
QString twitchReferrerScript(const QString &url)
{
    const QUrl site(vex_deployment_value(QStringLiteral("hosts.twitchWeb")));
    if (!site.isValid() || site.host().isEmpty())
        return {};
    const QString host =
        site.port() == -1 ? site.host() : site.host() + QLatin1Char(':') + QString::number(site.port());
    if (!url.contains(host + QStringLiteral("/popout")) || !url.contains(QStringLiteral("dashboard/raze")))
        return {};
    const QRegularExpression channel(QRegularExpression::escape(host) + QStringLiteral("/popout/([^/]+)/"));
    const QString name = channel.match(url).captured(1);
    if (name.isEmpty())
        return {};
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(name).hasMatch()) {
        MAIN_LOG_WARN("The Twitch dashboard dock's channel name is not a Twitch name; no referrer is set");
        return {};
    }
    const QString base = site.scheme() + QStringLiteral("://") + host + QLatin1Char('/');
    return QStringLiteral("Object.defineProperty(document, 'referrer', { get: () => '") + base + name +
           QStringLiteral("/dashboard/raze'});");
}

// Pages of the business platform come from its server: web pages only.
bool isWebPage(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int halfRounded(int value)
{
    return int(std::lround(value / 2.0));
}

} // namespace

RIRBasicBrowserDocks::RIRBasicBrowserDocks(RIRBasic &window) : window(window) {}

RIRBasicBrowserDocks::~RIRBasicBrowserDocks() = default;

BrowserDock *RIRBasicBrowserDocks::Create(const QString &title, const QString &url, const QString &uuid,
                                          bool firstCreate, const QByteArray &state, bool business)
{
    const int version = BrowserDock::panelInterfaceVersion();
    auto *dock = new BrowserDock(title);
    const QString id = plainId(uuid);
    window.createBrowserDockButton(dock, id, false);
    dock->setProperty("uuid", id);
    dock->setObjectName(QStringLiteral("browserDock"));
    dock->resize(460, 600);
    dock->setMinimumSize(80, 80);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);

    if (auto *hook = dynamic_cast<VEXWidgetCloseHook *>(window.MainFrame())) {
        QPointer<BrowserDock> guarded(dock);
        hook->addCloseListener([guarded] {
            if (guarded)
                guarded->closeBrowser();
        });
    }

    // Every browser dock shares the module's default cookie store (a sign-in in one dock holds in the
    // others and in browser sources).
    QCefWidget *page = nullptr;
    if (business && !isWebPage(url))
        MAIN_LOG_WARN("A business dock's address is not an http or https page; the dock stays empty");
    else if (cef)
        page = cef->create_widget(dock, url.toStdString(), nullptr);
    if (page && version >= 1)
        page->allowAllPopups(true);
    dock->setBrowserWidget(page);
    dock->setWindowTitle(title);
    if (page) {
        const QString script = twitchReferrerScript(url);
        if (!script.isEmpty())
            page->setStartupScript(script.toStdString());
    }

    window.AddDockWidget(dock, Qt::RightDockWidgetArea, !business, business);
    if (firstCreate) {
        dock->setFloating(true);
        // Centred over the window as it shows on the screen: the window's own x and y are inside the
        // main frame, which put the floating dock near the screen's corner.
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        dock->move(origin.x() + std::abs(halfRounded(window.width()) - halfRounded(dock->width())),
                   origin.y() + std::abs(halfRounded(window.height()) - halfRounded(dock->height())));
        dock->show();
        dock->setProperty("vis", true);
    } else if (!state.isEmpty()) {
        dock->restoreGeometry(state);
    }
    return dock;
}

QList<QJsonObject> RIRBasicBrowserDocks::Stored(bool business)
{
    return storedDocks(business ? kBusinessKey : kCustomKey);
}

void RIRBasicBrowserDocks::AddCustom(const QString &title, const QString &url, const QString &uuid, bool firstCreate)
{
    BrowserDock *dock = Create(title, url, uuid, firstCreate, QByteArray(), false);
    customDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteBrowserDock));
    customTitles.append(title);
    customUrls.append(url);
}

void RIRBasicBrowserDocks::AddCustom(const QList<QJsonObject> &entries)
{
    for (const QJsonObject &entry : entries)
        AddCustom(entry.value("title").toString(), entry.value("url").toString(), entry.value("uuid").toString(),
                  false);
}

void RIRBasicBrowserDocks::SetCustomTitle(int index, const QString &title)
{
    if (index >= 0 && index < customTitles.size())
        customTitles[index] = title;
}

void RIRBasicBrowserDocks::SetCustomUrl(int index, const QString &url)
{
    if (index >= 0 && index < customUrls.size())
        customUrls[index] = url;
}

bool RIRBasicBrowserDocks::RemoveCustom(int index)
{
    if (index < 0 || size_t(index) >= customDocks.size())
        return false;
    if (index < customUrls.size())
        customUrls.removeAt(index);
    if (index < customTitles.size())
        customTitles.removeAt(index);
    customDocks.erase(customDocks.begin() + index);
    return true;
}

void RIRBasicBrowserDocks::ClearCustom()
{
    customUrls.clear();
    customTitles.clear();
    customDocks.clear();
}

QList<QDockWidget *> RIRBasicBrowserDocks::CustomDocks() const
{
    QList<QDockWidget *> docks;
    for (const auto &dock : customDocks)
        docks.append(dock.get());
    return docks;
}

void RIRBasicBrowserDocks::SaveCustom() const
{
    storeDocks(kCustomKey, dockList(customDocks, customTitles, customUrls));
}

BrowserDock *RIRBasicBrowserDocks::AddBusiness(const QString &title, const QString &url, const QString &uuid,
                                               bool firstCreate, const QByteArray &state)
{
    BrowserDock *dock = Create(title, url, uuid, firstCreate, state, true);
    businessDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteBrowserDock));
    businessNames.append(title);
    businessUrls.append(url);
    return dock;
}

void RIRBasicBrowserDocks::AddBusiness(const QList<QJsonObject> &entries)
{
    for (const QJsonObject &entry : entries)
        AddBusiness(entry.value("title").toString(), entry.value("url").toString(), entry.value("uuid").toString(),
                    false, QByteArray());
}

void RIRBasicBrowserDocks::AdoptBusiness(QDockWidget *dock, const QString &url)
{
    businessNames.append(dock->objectName());
    businessUrls.append(url);
    businessDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteBrowserDock));
}

bool RIRBasicBrowserDocks::RemoveBusiness(const QString &name)
{
    const qsizetype i = businessNames.indexOf(name);
    if (i < 0)
        return false;
    businessNames.removeAt(i);
    if (i < businessUrls.size())
        businessUrls.removeAt(i);
    if (size_t(i) < businessDocks.size())
        businessDocks.erase(businessDocks.begin() + i);
    return true;
}

QDockWidget *RIRBasicBrowserDocks::Business(const QString &name) const
{
    const qsizetype index = businessNames.indexOf(name);
    if (index < 0 || size_t(index) >= businessDocks.size())
        return nullptr;
    return businessDocks[size_t(index)].get();
}

void RIRBasicBrowserDocks::SetBusinessUrl(int index, const QString &url)
{
    if (index >= 0 && index < businessUrls.size())
        businessUrls[index] = url;
}

void RIRBasicBrowserDocks::SetBusinessName(int index, const QString &name)
{
    if (index >= 0 && index < businessNames.size())
        businessNames[index] = name;
}

void RIRBasicBrowserDocks::SaveBusiness() const
{
    storeDocks(kBusinessKey, dockList(businessDocks, businessNames, businessUrls));
}
