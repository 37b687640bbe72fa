#pragma once
// The product's main window inside the main frame (main thread). Not built
// yet: no side bar, settings view or product docks. A collection file handed
// over by a second start or the system becomes the current collection.
#include <RIRBasic.h>

#include <memory>

class VEXMainView;

class VEXBasic : public RIRBasic
{
    Q_OBJECT
public:
    explicit VEXBasic(VEXMainView *mainView);
    ~VEXBasic() override;

    static VEXBasic *instance();
    // Removes the user caches and configuration, then restores global.ini
    // from global.bak.
    static void clearVexilConfigInfo();

    VEXMainView *getMainView() const;
    RIRStudioAPI *getApi() const { return GetApi(); }
    void initSideBarWindowVisible();

public slots:
    void onPopupSettingView(const QString &page, const QString &item);
    void OnSideBarButtonClicked(int id);
    // Takes over the collection file the application object holds.
    void singletonWakeup();

signals:
    void collectionFileHandedOver(const QString &path);

protected:
    bool IsProductWindowReady() const override { return instance() != nullptr; }
    bool LaunchFileHeld() const override;
    // The main window's new and duplicated collections join the product's list.
    void productCollectionAdded(const QString &name, const QString &path, bool current) override;
    QString productCollectionPath(const QString &name) override;
    // Sources are edited in the product's properties dialog.
    QWidget *createPropertiesDialog(rir_source_t *source, uint operationFlags) override;
    // Filters are listed and edited with the product's rows and forms.
    QDialog *createFiltersDialog(rir_source_t *source) override;

private:
    VEXMainView *m_mainView = nullptr;
};
