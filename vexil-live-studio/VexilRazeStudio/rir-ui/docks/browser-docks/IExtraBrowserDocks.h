#pragma once
// What the custom browser docks dialog needs of the main window: its three
// parallel lists of custom docks (index i: dock, title and URL of one dock).
// The main window implements it; the dialog never owns a dock.
#include <QString>

class BrowserDock;

class IExtraBrowserDocks
{
public:
    virtual ~IExtraBrowserDocks() = default;

    virtual int ExtraDockCount() const = 0;
    virtual QString ExtraDockTitle(int index) const = 0;
    virtual QString ExtraDockUrl(int index) const = 0;
    // Null when the dock at that index is not a browser dock.
    virtual BrowserDock *ExtraDock(int index) const = 0;

    // A new dock, shown floating over the main window.
    virtual void AddExtraDock(const QString &title, const QString &url, const QString &uuid) = 0;
    virtual void SetExtraDockTitle(int index, const QString &title) = 0;
    virtual void SetExtraDockUrl(int index, const QString &url) = 0;
    // Removes the URL, the title and the dock (which is deleted) at that index;
    // once the list is empty the main window lets go of its menu separator.
    virtual void RemoveExtraDock(int index) = 0;
};
