#pragma once
// The main window's browser docks (main thread): the user's custom docks and
// the business platform's docks, each list with its titles and page addresses
// by index, and their JSON lists in [BasicWindow] "ExtraBrowserDocks" and
// "Ocb2bBrowserDocks". The Docks menu's separators stay with the window.
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class BrowserDock;
class QDockWidget;
class RIRBasic;

class RIRBasicBrowserDocks
{
public:
    using Docks = std::vector<std::shared_ptr<QDockWidget>>;

    // window: the docks' place and the product's title-bar button; it outlives this.
    explicit RIRBasicBrowserDocks(RIRBasic &window);
    ~RIRBasicBrowserDocks();
    RIRBasicBrowserDocks(const RIRBasicBrowserDocks &) = delete;
    RIRBasicBrowserDocks &operator=(const RIRBasicBrowserDocks &) = delete;

    // A dock showing the page; floating over the window and shown on first
    // creation, else placed by the saved geometry. A business page that is
    // not http or https stays empty. Needs the browser module for a page.
    BrowserDock *Create(const QString &title, const QString &url, const QString &uuid, bool firstCreate,
                        const QByteArray &state, bool business);

    // The stored entries of either list; none for a missing value or one that
    // is not a JSON array.
    static QList<QJsonObject> Stored(bool business);

    // Custom docks.
    void AddCustom(const QString &title, const QString &url, const QString &uuid, bool firstCreate);
    void AddCustom(const QList<QJsonObject> &entries);
    // Edits by list index; out of range does nothing.
    void SetCustomTitle(int index, const QString &title);
    void SetCustomUrl(int index, const QString &url);
    // Removes the address, the title and the dock (deleted); false when out of range.
    bool RemoveCustom(int index);
    void ClearCustom();
    QList<QDockWidget *> CustomDocks() const;
    QStringList CustomTitles() const { return customTitles; }
    QStringList CustomUrls() const { return customUrls; }
    void SaveCustom() const;

    // Business docks.
    BrowserDock *AddBusiness(const QString &title, const QString &url, const QString &uuid, bool firstCreate,
                             const QByteArray &state);
    void AddBusiness(const QList<QJsonObject> &entries);
    // A business dock made elsewhere, named by its object name; the window has placed it.
    void AdoptBusiness(QDockWidget *dock, const QString &url);
    // Removes the first business dock of that name; false for an unknown name.
    bool RemoveBusiness(const QString &name);
    // The first business dock of that name; null for an unknown name.
    QDockWidget *Business(const QString &name) const;
    const Docks &BusinessDocks() const { return businessDocks; }
    QStringList BusinessNames() const { return businessNames; }
    QStringList BusinessUrls() const { return businessUrls; }
    void SetBusinessUrl(int index, const QString &url);
    void SetBusinessName(int index, const QString &name);
    void SaveBusiness() const;

private:
    RIRBasic &window;
    Docks businessDocks;
    QStringList businessNames;
    QStringList businessUrls;
    // The custom docks go first.
    Docks customDocks;
    QStringList customTitles;
    QStringList customUrls;
};
