// Browser docks: one page of the browser module per dock. The user's custom
// docks and the business platform's docks are kept as JSON lists in
// [BasicWindow] "ExtraBrowserDocks" and "Ocb2bBrowserDocks".
#include "RIRBasic.h"
#include "browser-panel.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <BrowserDock.h>
#include <IExtraBrowserDocks.h>
#include <RIRApp.h>
#include <RIRExtraBrowsers.h>
#include <VEXToplevelView.h>

#include <rir-browser-qcef.h>
#include <vex-deployment.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// The stored entries; none for a missing value or one that is not a JSON array.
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

// The cookie store a custom dock keeps to itself, flushed and let go with the
// dock (after its page, which the dock destroys first).
class DockCookies : public QObject
{
public:
    DockCookies(QCefCookieManager *store, QObject *dock) : QObject(dock), store(store) {}
    ~DockCookies() override
    {
        store->FlushStore();
        delete store;
    }

private:
    QCefCookieManager *store;
};

QCefCookieManager *dockCookieStore(BrowserDock *dock, const QString &id)
{
    if (!cef)
        return nullptr;
    const std::string path = vex_browser_dock_cookie_path(id);
    if (path.empty()) {
        MAIN_LOG_WARN("A browser dock's id is not a plain name: its page uses the shared store");
        return nullptr;
    }
    QCefCookieManager *store = cef->create_cookie_manager(path);
    if (store)
        new DockCookies(store, dock);
    return store;
}

// The custom docks dialog's view of the window's lists.
class ExtraDocksOfWindow : public IExtraBrowserDocks
{
public:
    explicit ExtraDocksOfWindow(RIRBasic &main) : main(main) {}

    int ExtraDockCount() const override { return int(main.ExtraBrowserDocks().size()); }
    QString ExtraDockTitle(int index) const override { return main.ExtraBrowserDockTitles().value(index); }
    QString ExtraDockUrl(int index) const override { return main.ExtraBrowserDockUrls().value(index); }
    BrowserDock *ExtraDock(int index) const override
    {
        return qobject_cast<BrowserDock *>(main.ExtraBrowserDocks().value(index));
    }
    void AddExtraDock(const QString &title, const QString &url, const QString &uuid) override
    {
        main.AddExtraBrowserDock(title, url, uuid, true);
    }
    void SetExtraDockTitle(int index, const QString &title) override { main.SetExtraBrowserDockTitle(index, title); }
    void SetExtraDockUrl(int index, const QString &url) override { main.SetExtraBrowserDockUrl(index, url); }
    void RemoveExtraDock(int index) override { main.RemoveExtraBrowserDock(index); }

private:
    RIRBasic &main;
};

int halfRounded(int value)
{
    return int(std::lround(value / 2.0));
}

} // namespace

BrowserDock *RIRBasic::createBrowserDock(const QString &title, const QString &url, const QString &uuid,
                                         bool firstCreate, const QByteArray &state, bool business)
{
    const int version = BrowserDock::panelInterfaceVersion();
    auto *dock = new BrowserDock(title);
    const QString id = plainId(uuid);
    createBrowserDockButton(dock, id, false);
    dock->setProperty("uuid", id);
    dock->setObjectName(QStringLiteral("browserDock"));
    dock->resize(460, 600);
    dock->setMinimumSize(80, 80);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);

    if (auto *hook = dynamic_cast<VEXWidgetCloseHook *>(MainFrame())) {
        QPointer<BrowserDock> guarded(dock);
        hook->addCloseListener([guarded] {
            if (guarded)
                guarded->closeBrowser();
        });
    }

    // Custom docks keep their cookies in a store of their own.
    QCefCookieManager *cookies = business ? nullptr : dockCookieStore(dock, id);
    QCefWidget *page = nullptr;
    if (business && !isWebPage(url))
        MAIN_LOG_WARN("A business dock's address is not an http or https page; the dock stays empty");
    else if (cef)
        page = cef->create_widget(dock, url.toStdString(), cookies);
    if (page && version >= 1)
        page->allowAllPopups(true);
    dock->setBrowserWidget(page);
    dock->setWindowTitle(title);
    if (page) {
        const QString script = twitchReferrerScript(url);
        if (!script.isEmpty())
            page->setStartupScript(script.toStdString());
    }

    AddDockWidget(dock, Qt::RightDockWidgetArea, !business, business);
    if (firstCreate) {
        dock->setFloating(true);
        // Centred over the window as it shows on the screen.
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        dock->move(origin.x() + std::abs(halfRounded(width()) - halfRounded(dock->width())),
                   origin.y() + std::abs(halfRounded(height()) - halfRounded(dock->height())));
        dock->show();
        dock->setProperty("vis", true);
    } else if (!state.isEmpty()) {
        dock->restoreGeometry(state);
    }
    return dock;
}

void RIRBasic::AddExtraBrowserDock(const QString &title, const QString &url, const QString &uuid, bool firstCreate)
{
    BrowserDock *dock = createBrowserDock(title, url, uuid, firstCreate, QByteArray(), false);
    extraBrowserDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteBrowserDock));
    extraBrowserDockTitles.append(title);
    extraBrowserDockUrls.append(url);
}

void RIRBasic::SetExtraBrowserDockTitle(int index, const QString &title)
{
    if (index >= 0 && index < extraBrowserDockTitles.size())
        extraBrowserDockTitles[index] = title;
}

void RIRBasic::SetExtraBrowserDockUrl(int index, const QString &url)
{
    if (index >= 0 && index < extraBrowserDockUrls.size())
        extraBrowserDockUrls[index] = url;
}

void RIRBasic::RemoveExtraBrowserDock(int index)
{
    if (index < 0 || size_t(index) >= extraBrowserDocks.size())
        return;
    if (index < extraBrowserDockUrls.size())
        extraBrowserDockUrls.removeAt(index);
    if (index < extraBrowserDockTitles.size())
        extraBrowserDockTitles.removeAt(index);
    extraBrowserDocks.erase(extraBrowserDocks.begin() + index);
    // The separator stays in the menu; a later custom dock makes a new one.
    if (extraBrowserDocks.empty())
        extraBrowserSeparator.clear();
}

QWidget *RIRBasic::ExtraBrowsersDialog() const
{
    return findChild<RIRExtraBrowsers *>(QString(), Qt::FindDirectChildrenOnly);
}

void RIRBasic::ManageExtraBrowserDocks()
{
    if (QWidget *open = ExtraBrowsersDialog()) {
        open->show();
        open->raise();
        return;
    }
    auto *dialog = new RIRExtraBrowsers(this, std::make_unique<ExtraDocksOfWindow>(*this));
    dialog->show();
}

QList<QDockWidget *> RIRBasic::ExtraBrowserDocks() const
{
    QList<QDockWidget *> docks;
    for (const auto &dock : extraBrowserDocks)
        docks.append(dock.get());
    return docks;
}

void RIRBasic::LoadExtraBrowserDocks()
{
    const QList<QJsonObject> entries = storedDocks(kCustomKey);
    if (!entries.isEmpty() && !extraBrowserSeparator)
        extraBrowserSeparator = ui->menuDocks->addSeparator();
    for (const QJsonObject &entry : entries)
        AddExtraBrowserDock(entry.value("title").toString(), entry.value("url").toString(),
                            entry.value("uuid").toString(), false);
}

void RIRBasic::loadOcb2bBrowserSettingsDocks()
{
    const QList<QJsonObject> entries = storedDocks(kBusinessKey);
    if (!entries.isEmpty() && !businessSeparator)
        businessSeparator = ui->menuDocks->addSeparator();
    for (const QJsonObject &entry : entries)
        addOcb2bCustomDock(entry.value("title").toString(), entry.value("url").toString(),
                           entry.value("uuid").toString(), false, QByteArray());
}

void RIRBasic::InitBrowserDocks()
{
    if (!cef)
        return;
    QAction *before = ui->scenesDock->toggleViewAction();
    auto *browserDocks = new QAction(QTStr("Basic.MainMenu.Docks.CustomBrowserDocks"), this);
    browserDocks->setObjectName(QStringLiteral("customBrowserDocks"));
    ui->menuDocks->insertAction(before, browserDocks);
    connect(browserDocks, &QAction::triggered, this, &RIRBasic::ManageExtraBrowserDocks);
    ui->menuDocks->insertSeparator(before);
    LoadExtraBrowserDocks();
    loadOcb2bBrowserSettingsDocks();
}

void RIRBasic::LoadBrowserDocks()
{
    LoadExtraBrowserDocks();
    loadOcb2bBrowserSettingsDocks();
}

void RIRBasic::SaveExtraBrowserDocks()
{
    storeDocks(kCustomKey, dockList(extraBrowserDocks, extraBrowserDockTitles, extraBrowserDockUrls));
}

void RIRBasic::saveOcb2bBrowserSettingsDocks()
{
    storeDocks(kBusinessKey, dockList(businessDocks, businessDockNames, businessDockUrls));
}

void RIRBasic::ClearExtraBrowserDocks()
{
    extraBrowserDockUrls.clear();
    extraBrowserDockTitles.clear();
    extraBrowserDocks.clear();
}

BrowserDock *RIRBasic::addOcb2bCustomDock(const QString &title, const QString &url, const QString &uuid,
                                          bool firstCreate, QByteArray state)
{
    BrowserDock *dock = createBrowserDock(title, url, uuid, firstCreate, state, true);
    businessDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteBrowserDock));
    businessDockNames.append(title);
    businessDockUrls.append(url);
    return dock;
}

QDockWidget *RIRBasic::getOcb2bCustomDock(const QString &name) const
{
    const qsizetype index = businessDockNames.indexOf(name);
    if (index < 0 || size_t(index) >= businessDocks.size())
        return nullptr;
    return businessDocks[size_t(index)].get();
}

void RIRBasic::updateOcb2bDockUrl(int index, const QString &url)
{
    if (index >= 0 && index < businessDockUrls.size())
        businessDockUrls[index] = url;
}

void RIRBasic::updateOcb2bDockName(int index, const QString &name)
{
    if (index >= 0 && index < businessDockNames.size())
        businessDockNames[index] = name;
}
