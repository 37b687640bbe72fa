// The main window's browser-dock operations, forwarded to its RIRBasicBrowserDocks,
// the Docks menu's separators before them and the custom browser docks dialog.
#include "RIRBasic.h"
#include "RIRBasicBrowserDocks.h"
#include "browser-panel.h"
#include "ui_RIRBasic.h"

#include <BrowserDock.h>
#include <IExtraBrowserDocks.h>
#include <RIRExtraBrowsers.h>

#include <rir-browser-qcef.h>

namespace {

// The custom docks dialog's view of the window's lists.
class ExtraDocksOfWindow : public IExtraBrowserDocks
{
public:
    // Keeps a plain reference, so the adapter must not outlive the window.
    explicit ExtraDocksOfWindow(RIRBasic &main) : main(main) {}

    int ExtraDockCount() const override { return int(main.ExtraBrowserDocks().size()); }
    // Indexes are positions in the window's lists, which are fetched again at each call. One out
    // of range gives an empty text here and null in ExtraDock, not a failed access.
    QString ExtraDockTitle(int index) const override { return main.ExtraBrowserDockTitles().value(index); }
    QString ExtraDockUrl(int index) const override { return main.ExtraBrowserDockUrls().value(index); }
    BrowserDock *ExtraDock(int index) const override
    {
        return qobject_cast<BrowserDock *>(main.ExtraBrowserDocks().value(index));
    }
    void AddExtraDock(const QString &title, const QString &url, const QString &uuid) override
    {
        // The flag is firstCreate: a dock added through the dialog is new, not one restored from
        // the stored entries.
        main.AddExtraBrowserDock(title, url, uuid, true);
    }
    void SetExtraDockTitle(int index, const QString &title) override { main.SetExtraBrowserDockTitle(index, title); }
    void SetExtraDockUrl(int index, const QString &url) override { main.SetExtraBrowserDockUrl(index, url); }
    void RemoveExtraDock(int index) override { main.RemoveExtraBrowserDock(index); }

private:
    RIRBasic &main;
};

} // namespace

BrowserDock *RIRBasic::createBrowserDock(const QString &title, const QString &url, const QString &uuid,
                                         bool firstCreate, const QByteArray &state, bool business)
{
    return browserDocks->Create(title, url, uuid, firstCreate, state, business);
}

void RIRBasic::AddExtraBrowserDock(const QString &title, const QString &url, const QString &uuid, bool firstCreate)
{
    browserDocks->AddCustom(title, url, uuid, firstCreate);
}

void RIRBasic::SetExtraBrowserDockTitle(int index, const QString &title)
{
    browserDocks->SetCustomTitle(index, title);
}

void RIRBasic::SetExtraBrowserDockUrl(int index, const QString &url)
{
    browserDocks->SetCustomUrl(index, url);
}

void RIRBasic::RemoveExtraBrowserDock(int index)
{
    // The separator stays in the menu; a later custom dock makes a new one.
    if (browserDocks->RemoveCustom(index) && browserDocks->CustomDocks().isEmpty())
        extraBrowserSeparator.clear();
}

QWidget *RIRBasic::ExtraBrowsersDialog() const
{
    // Finds the dialog by its type among the window's direct children, so no member has to track
    // it; null means there is none.
    return findChild<RIRExtraBrowsers *>(QString(), Qt::FindDirectChildrenOnly);
}

void RIRBasic::ManageExtraBrowserDocks()
{
    // At most one dialog exists at a time. An existing one may be hidden, hence show before raise.
    if (QWidget *open = ExtraBrowsersDialog()) {
        open->show();
        open->raise();
        return;
    }
    // The dialog owns the adapter and has the window as its parent, so both go before the window
    // is gone, as the adapter's reference requires.
    auto *dialog = new RIRExtraBrowsers(this, std::make_unique<ExtraDocksOfWindow>(*this));
    dialog->show();
}

QList<QDockWidget *> RIRBasic::ExtraBrowserDocks() const
{
    return browserDocks->CustomDocks();
}

QStringList RIRBasic::ExtraBrowserDockTitles() const
{
    return browserDocks->CustomTitles();
}

QStringList RIRBasic::ExtraBrowserDockUrls() const
{
    return browserDocks->CustomUrls();
}

void RIRBasic::LoadExtraBrowserDocks()
{
    const QList<QJsonObject> entries = RIRBasicBrowserDocks::Stored(false);
    // The separator is appended before the docks are added, so that their entries follow it in the
    // menu. Without entries the menu gets no stray separator, and a second load keeps the one that
    // is there.
    if (!entries.isEmpty() && !extraBrowserSeparator)
        extraBrowserSeparator = ui->menuDocks->addSeparator();
    browserDocks->AddCustom(entries);
}

void RIRBasic::loadOcb2bBrowserSettingsDocks()
{
    // The argument true asks for the business entries, false for the custom ones. They have a
    // separator of their own, so the two groups stay apart.
    const QList<QJsonObject> entries = RIRBasicBrowserDocks::Stored(true);
    if (!entries.isEmpty() && !businessSeparator)
        businessSeparator = ui->menuDocks->addSeparator();
    browserDocks->AddBusiness(entries);
}

void RIRBasic::InitBrowserDocks()
{
    // Without the browser module there are no browser docks, and the menu entry to manage them is
    // left out too.
    if (!cef)
        return;
    // Both insertions go before the scene dock's entry, which gives the order: custom docks entry,
    // separator, scene dock.
    QAction *before = ui->scenesDock->toggleViewAction();
    auto *customDocks = new QAction(QTStr("Basic.MainMenu.Docks.CustomBrowserDocks"), this);
    customDocks->setObjectName(QStringLiteral("customBrowserDocks"));
    ui->menuDocks->insertAction(before, customDocks);
    connect(customDocks, &QAction::triggered, this, &RIRBasic::ManageExtraBrowserDocks);
    ui->menuDocks->insertSeparator(before);
    // The custom docks are loaded before the business docks; as both groups append to the menu,
    // this order is also the order of the groups.
    LoadExtraBrowserDocks();
    loadOcb2bBrowserSettingsDocks();
}

// Loads the stored docks without building the menu entry again, which InitBrowserDocks does. The
// separators guard themselves against being doubled.
void RIRBasic::LoadBrowserDocks()
{
    LoadExtraBrowserDocks();
    loadOcb2bBrowserSettingsDocks();
}

void RIRBasic::SaveExtraBrowserDocks()
{
    browserDocks->SaveCustom();
}

void RIRBasic::saveOcb2bBrowserSettingsDocks()
{
    browserDocks->SaveBusiness();
}

// Leaves extraBrowserSeparator set, unlike the removal of the last single dock, so a later load
// adds no second separator.
void RIRBasic::ClearExtraBrowserDocks()
{
    browserDocks->ClearCustom();
}

// The business counterpart of AddExtraBrowserDock; it also takes a saved state and returns the
// dock.
BrowserDock *RIRBasic::addOcb2bCustomDock(const QString &title, const QString &url, const QString &uuid,
                                          bool firstCreate, QByteArray state)
{
    return browserDocks->AddBusiness(title, url, uuid, firstCreate, state);
}

// The pointers share ownership: a caller that keeps one keeps the dock alive after the list has
// let it go.
std::vector<std::shared_ptr<QDockWidget>> RIRBasic::getOcb2bCustomDocks() const
{
    return browserDocks->BusinessDocks();
}

QStringList RIRBasic::getOcb2bCustomDocksUrls() const
{
    return browserDocks->BusinessUrls();
}

QStringList RIRBasic::getOcb2bCustomDocksNames() const
{
    return browserDocks->BusinessNames();
}

// A plain pointer without ownership, to be used at once and not kept; getOcb2bCustomDocks is the
// way to hold on to a dock.
QDockWidget *RIRBasic::getOcb2bCustomDock(const QString &name) const
{
    return browserDocks->Business(name);
}

void RIRBasic::updateOcb2bDockUrl(int index, const QString &url)
{
    browserDocks->SetBusinessUrl(index, url);
}

void RIRBasic::updateOcb2bDockName(int index, const QString &name)
{
    browserDocks->SetBusinessName(index, name);
}
