// The chat source's size window: a free dialog showing the selected chat
// source at its stored pixel size; the user's resizes are written back.
#include "RIRBasic.h"

#include <RIRProjector.h>
#include <VEXDialogView.h>
#include <vex-async.h>

#include <rir/rir-source-info.h>

#include <cstring>

namespace {

constexpr const char *kChatSourceId = "vexil_chatv2_source";
// A requested size outside these bounds is held to them: a stored 2000 x 900 comes out as 1024 x
// 768.
const QSize kChatWindowMinimum(150, 70);
const QSize kChatWindowMaximum(1024, 768);

// The top selected item's source when it is a chat source.
RIRSource selectedChatSource(rir_sceneitem_t *item)
{
    rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
    const char *id = source ? rir_source_get_id(source) : nullptr;
    // The test of id comes first because strcmp must not get null. No item, no id or another kind
    // of source all give an empty RIRSource, on which the callers return early.
    return id && std::strcmp(id, kChatSourceId) == 0 ? RIRSource(source) : RIRSource();
}

QSize storedChatSize(rir_source_t *source)
{
    // The keys "width" and "height" must stay the same as those ChatSizeWindowResized writes.
    RIRDataAutoRelease data = rir_data_create();
    vex_source_get_private_data(source, data);
    return QSize(int(rir_data_get_int(data, "width")), int(rir_data_get_int(data, "height")));
}

} // namespace

QWidget *RIRBasic::ChatSizeWindow() const
{
    return chatSizeWindow.data();
}

RIRProjector *RIRBasic::ChatSizeProjector() const
{
    return qobject_cast<RIRProjector *>(chatSizeProjector.data());
}

// The window is built on the first call and reused later, when only its size and projector change.
// Without a selected chat source an open window stays as it is.
void RIRBasic::OnResizeCTClicked()
{
    RIRSource source = selectedChatSource(GetCurrentSceneItem());
    if (!source)
        return;
    const QSize size = storedChatSize(source);

    auto *window = qobject_cast<VEXDialogView *>(chatSizeWindow.data());
    if (window) {
        if (window->size() != size)
            window->resize(size);
    } else {
        window = new VEXDialogView(MainFrame(), Qt::Window);
        window->setMinimumSize(kChatWindowMinimum);
        window->setMaximumSize(kChatWindowMaximum);
        window->initSize(size);
        window->resize(size);
        chatSizeWindow = window;
        // The size set here comes from the store, not from the user, so ChatSizeWindowResized is
        // told to drop one report.
        ignoreNextChatResize = true;
        // Queued: the handler runs after the resize, and only while both still live.
        const QSet<vex::QObjectPtr<QObject>> alive{vex::QObjectPtr<QObject>(this), vex::QObjectPtr<QObject>(window)};
        // Connected only where the window is created; connecting on each opening would handle one
        // resize several times.
        connect(window, &VEXDialogView::resizing, this,
                vex_wrapper_cb(alive, [this](const QSize &resized) { ChatSizeWindowResized(resized); }),
                Qt::QueuedConnection);
    }

    // Each opening shows the chat source selected now; setWidget destroys the last projector.
    auto *projector = new RIRProjector(nullptr, source, -1, ProjectorType::ChatSize);
    chatSizeProjector = projector;
    window->setWidget(projector);
    window->content()->setStyleSheet(QStringLiteral("background-color: #000000"));
    // A reused window may be minimised or behind others: showNormal restores it, raise brings it
    // to the front.
    window->showNormal();
    window->raise();
}

void RIRBasic::ChatSizeWindowResized(const QSize &size)
{
    if (ignoreNextChatResize) {
        ignoreNextChatResize = false;
        return;
    }
    // The call is queued, so the selection may have changed since the resize and is read again.
    RIRSource source = selectedChatSource(GetCurrentSceneItem());
    if (!source)
        return;
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_int(data, "width", size.width());
    rir_data_set_int(data, "height", size.height());
    vex_source_set_private_data(source, data);
    emit updateChatV2PropertBrowserSize(size);
}

// The opposite direction of ChatSizeWindowResized: the stored size goes to the window. A hidden
// window can be skipped because OnResizeCTClicked applies the stored size when it opens.
void RIRBasic::resizeCTView()
{
    QWidget *window = chatSizeWindow.data();
    if (!window || !window->isVisible())
        return;
    RIRSource source = selectedChatSource(GetCurrentSceneItem());
    if (!source)
        return;
    const QSize size = storedChatSize(source);
    {
        const QSignalBlocker block(window);
        window->resize(size);
    }
    ignoreNextChatResize = true;
}
