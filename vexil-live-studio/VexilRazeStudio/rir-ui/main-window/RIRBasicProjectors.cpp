/*
 * Opens projectors in host dialogs and tracks them in a list of entries, each pairing a dialog
 * with its projector. Open fills an entry, and the dialog's destroyed signal, Delete and Clear
 * empty it again; emptied entries stay in the list for reuse, so walking the list while a dialog
 * is deleted remains valid. An entry with a dialog but no projector is a window on its way out,
 * and the methods that act on open projectors skip it. Records turns the live projectors into
 * plain data and OpenSaved turns such data back into dialogs; Reset chains the two.
 */
#include "RIRBasicProjectors.h"
#include "main-window-text.h"

#include <RIRApp.h>
#include <RIRProjector.h>
#include <VEXDialogView.h>
#include <file-naming.h>
#include <platform.h>
#include <vex-qobject-id.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

// Without a global configuration the setting counts as off.
bool globalBool(const char *name)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", name);
}

} // namespace

RIRBasicProjectors::RIRBasicProjectors(QWidget *window) : QObject(window), window(window) {}

RIRBasicProjectors::~RIRBasicProjectors() = default;

QStringList RIRBasicProjectors::MonitorsFormatted()
{
    return RIRProjector::MonitorsFormatted();
}

QWidget *RIRBasicProjectors::Open(RIRSource source, int monitor, int type, bool vertical)
{
    // A negative monitor passes both tests and opens a normal window. With two screens, monitors 0
    // and 1 are accepted and 2 gives no dialog.
    if (monitor > 9 || monitor >= QGuiApplication::screens().size())
        return nullptr;

    auto *dialog = new VEXDialogView(nullptr, Qt::Window);
    dialog->setMinimumSize(10, 10);
    auto *projector = new RIRProjector(nullptr, source, monitor, ProjectorType(type));
    // The close listener lives in the dialog and may run after the projector is gone, so it holds
    // a guarded pointer and checks it.
    QPointer<RIRProjector> guardedProjector(projector);
    dialog->addCloseListener([guardedProjector] {
        if (guardedProjector)
            guardedProjector->notifyClose();
    });
    dialog->setWidget(projector);
    dialog->content()->setStyleSheet(QStringLiteral("background-color: #000000"));
    // The queued connection runs the handler from the event loop, after the show call below has
    // returned. With the dialog as its context, the call is dropped if the dialog dies first.
    connect(
        dialog, &VEXDialogView::shown, dialog,
        [dialog] {
            // The property marks the first showing. Later showings leave the window as it is, so a
            // state set since then, for example by UpdateAlwaysOnTop, is not overwritten by the
            // global setting.
            if (dialog->property("isAlwaysOnTopFirstSetted").toBool())
                return;
            dialog->setProperty("isAlwaysOnTopFirstSetted", true);
            SetAlwaysOnTop(dialog, globalBool("ProjectorAlwaysOnTop"));
        },
        Qt::QueuedConnection);
    RIRProjector::setParentDialogTitleBarButtons(dialog, true);

    RIRSource shown = projector->GetSource();
    projector->UpdateProjectorTitle(shown ? QString::fromUtf8(rir_source_get_name(shown)) : QString());
    if (monitor < 0) {
        dialog->initSize(QSize(480, 320));
        dialog->resize(480, 320);
        dialog->show();
    } else {
        // The dialog is moved onto the target screen before it goes full screen, since a window
        // fills the screen it is on.
        dialog->setGeometry(QGuiApplication::screens().at(monitor)->geometry());
        dialog->show();
        dialog->showFullScreen();
    }
    projector->isVertical = vertical;
    // Closing destroys the dialog, which in turn empties its entry through the destroyed signal.
    // With WA_QuitOnClose off, an open projector does not keep the application running once the
    // other windows are closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    if (shortcutFilter)
        dialog->installEventFilter(shortcutFilter);

    // A widget tells of its destruction before its guarded pointers empty.
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        for (Entry &entry : entries)
            if (!entry.dialog || entry.dialog.data() == dialog) {
                entry.dialog = nullptr;
                entry.projector = nullptr;
            }
    });

    // Runs before the new projector is entered in the list; afterwards the loop would find it on
    // the same monitor and delete it too. Projectors opened as windows have a negative monitor and
    // are not touched.
    if (monitor >= 0 && globalBool("CloseExistingProjectors")) {
        for (int i = int(entries.size()) - 1; i >= 0; --i) {
            Entry &entry = entries[size_t(i)];
            if (entry.dialog && vex_object_is_valid(entry.dialog) && entry.projector &&
                entry.projector->GetMonitor() == monitor)
                Delete(entry.projector);
        }
    }

    // Both fields must be empty: a dialog closed by CloseAll may still await its deletion and
    // keeps its entry until then.
    for (Entry &entry : entries)
        if (!entry.dialog && !entry.projector) {
            entry.dialog = dialog;
            entry.projector = projector;
            return dialog;
        }
    entries.push_back(Entry{dialog, projector});
    return dialog;
}

// Deletes the dialog at once instead of closing it. The entry is blanked but not erased, so the
// loops in Open and elsewhere keep valid indexes and references.
void RIRBasicProjectors::Delete(RIRProjector *projector)
{
    for (Entry &entry : entries) {
        if (entry.projector != projector)
            continue;
        if (entry.dialog)
            delete entry.dialog.data();
        entry.dialog = nullptr;
        entry.projector = nullptr;
        return;
    }
}

void RIRBasicProjectors::Clear()
{
    for (Entry &entry : entries) {
        if (entry.dialog)
            delete entry.dialog.data();
        entry.dialog = nullptr;
        entry.projector = nullptr;
    }
}

// Unlike Clear, this goes through close(), so the dialogs may outlive the call. Dropping the
// projector pointer right away makes OpenOnes, Records and the update methods ignore them
// meanwhile.
void RIRBasicProjectors::CloseAll()
{
    for (Entry &entry : entries) {
        if (entry.dialog && vex_object_is_valid(entry.dialog)) {
            entry.dialog->close();
            entry.projector = nullptr;
        }
    }
}

std::vector<RIRProjector *> RIRBasicProjectors::OpenOnes() const
{
    std::vector<RIRProjector *> open;
    for (const Entry &entry : entries)
        if (entry.dialog && entry.projector)
            open.push_back(entry.projector);
    return open;
}

void RIRBasicProjectors::UpdateHideCursor()
{
    for (const Entry &entry : entries)
        if (entry.dialog && entry.projector)
            entry.projector->SetHideCursor();
}

void RIRBasicProjectors::UpdateAlwaysOnTop(bool top)
{
    // A closed window waiting for its deletion has no projector; it is not shown again.
    for (const Entry &entry : entries)
        if (entry.dialog && entry.projector)
            SetAlwaysOnTop(entry.dialog, top);
}

std::vector<SavedProjectorInfo> RIRBasicProjectors::Records() const
{
    std::vector<SavedProjectorInfo> records;
    for (const Entry &entry : entries) {
        if (!entry.projector)
            continue;
        SavedProjectorInfo info;
        info.type = int(entry.projector->GetProjectorType());
        info.monitor = entry.projector->GetMonitor();
        // Types below 2 are saved with the name of their source, by which OpenSaved finds it
        // again; for the others the name stays empty.
        if (info.type < 2)
            if (RIRSource source = entry.projector->GetSource()) {
                const char *name = rir_source_get_name(source);
                info.name = name ? name : "";
            }
        // Qt's geometry is binary, so it is stored as base64 text, which OpenSaved decodes.
        if (auto *dialog = qobject_cast<VEXDialogView *>(entry.dialog.data()))
            info.geometry = dialog->saveGeometry().toBase64().toStdString();
        info.alwaysOnTop = entry.projector->IsAlwaysOnTop();
        info.alwaysOnTopOverridden = entry.projector->IsAlwaysOnTopOverridden();
        records.push_back(std::move(info));
    }
    return records;
}

rir_data_array_t *RIRBasicProjectors::Save() const
{
    return vex_collection_save_projectors(Records());
}

void RIRBasicProjectors::LoadSaved(rir_data_array_t *array)
{
    saved = vex_collection_load_projectors(array);
}

void RIRBasicProjectors::OpenSaved()
{
    // A copy: opening may reach code that replaces the list.
    const std::vector<SavedProjectorInfo> records = saved;
    for (const SavedProjectorInfo &info : records)
        OpenSaved(info);
}

void RIRBasicProjectors::OpenSaved(const SavedProjectorInfo &info)
{
    QWidget *dialog = nullptr;
    if (info.type == int(ProjectorType::Source) || info.type == int(ProjectorType::Scene)) {
        // The reference is held until Open has returned. If no source has that name any more, the
        // record is skipped and the remaining ones still open.
        RIRSourceAutoRelease source(rir_get_source_by_name(info.name.c_str()));
        if (!source)
            return;
        dialog = Open(RIRSource(source.Get()), info.monitor, info.type, false);
    } else {
        dialog = Open(RIRSource(), info.monitor, info.type, false);
    }
    // The record's always-on-top values stay unused: the first showing takes the global setting.
    auto *view = qobject_cast<VEXDialogView *>(dialog);
    // A full-screen projector takes its place from the monitor, so the saved geometry matters for
    // windows alone. Open may also have returned no dialog, when the monitor is no longer
    // connected.
    if (!view || info.geometry.empty() || info.monitor >= 0)
        return;
    view->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(info.geometry)));
    // A window saved on a screen that has since gone would come back out of sight. It is centred
    // on the primary screen at the main window's size instead: 1280x720 on a 1920x1080 screen at
    // 0,0 lands at 320,180.
    if (!WindowPositionValid(view->normalGeometry())) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        view->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen));
    }
}

// The order matters: the records are read from live projectors, so they are saved before Clear
// deletes them. The kept list is replaced by what was open at this moment. Save hands over a
// reference, released here once LoadSaved has read the array.
void RIRBasicProjectors::Reset()
{
    rir_data_array_t *records = Save();
    Clear();
    LoadSaved(records);
    rir_data_array_release(records);
    OpenSaved();
}
