#pragma once
// The main window's projectors (main thread): each open projector in a
// frameless dialog of its own, the list of them (an emptied place is reused),
// and the projectors saved with the scene collection, opened again when a
// collection loads.
#include "collection-file.h"

#include <rir/rir.hpp>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class QWidget;
class RIRProjector;

class RIRBasicProjectors : public QObject
{
    Q_OBJECT
public:
    // window: the main window (the parent, and the size a restored window
    // without a valid place is centred with).
    explicit RIRBasicProjectors(QWidget *window);
    ~RIRBasicProjectors() override;

    // The window's shortcuts also work in the projectors opened from now on.
    void SetShortcutFilter(QObject *filter) { shortcutFilter = filter; }

    // "name: WxH @ x,y" of each screen, in screen order.
    static QStringList MonitorsFormatted();

    // The host dialog, none when the monitor (above 9 or past the last screen)
    // has no place; monitor -1 opens a window. With [BasicWindow]
    // "CloseExistingProjectors" a full-screen projector replaces the others
    // on its monitor.
    QWidget *Open(RIRSource source, int monitor, int type, bool vertical);
    void Delete(RIRProjector *projector);
    void Clear();
    // Closes every projector window as the user would; the entries keep no projector.
    void CloseAll();
    std::vector<RIRProjector *> OpenOnes() const;
    void UpdateHideCursor();
    void UpdateAlwaysOnTop(bool top);

    // The records of the open projectors, and their "saved_projectors" array (new reference).
    std::vector<SavedProjectorInfo> Records() const;
    rir_data_array_t *Save() const;
    // Keeps a collection's saved projectors; OpenSaved opens them.
    void LoadSaved(rir_data_array_t *array);
    void SetSaved(std::vector<SavedProjectorInfo> records) { saved = std::move(records); }
    const std::vector<SavedProjectorInfo> &Saved() const { return saved; }
    void OpenSaved();
    void OpenSaved(const SavedProjectorInfo &info);
    // Closes every projector and opens the same ones again.
    void Reset();

private:
    struct Entry
    {
        QPointer<QWidget> dialog;
        RIRProjector *projector = nullptr;
    };
    QWidget *window = nullptr;
    QPointer<QObject> shortcutFilter;
    std::vector<Entry> entries;
    std::vector<SavedProjectorInfo> saved;
};
