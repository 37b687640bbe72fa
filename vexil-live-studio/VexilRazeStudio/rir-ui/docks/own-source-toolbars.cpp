/*
 * Builds three button rows for sources and carries their clicks onward. The region toolbar opens a
 * capture tool and writes the chosen rectangle into the source's settings. The timer toolbar keeps
 * no timer state of its own: a click sends a method name through the source's private data, and
 * the buttons are then redrawn from what the source answers, as they are when a matching core
 * signal arrives. The chat template toolbar only forwards its click to the host. Sources are
 * resolved again at each use, since one may vanish while its toolbar is still shown.
 */
#include "own-source-toolbars.h"

#include "VEXRegionCapture.h"
#include "scene-dock-main.h"

#include <vex-async.h>
#include <vex-ui-css.h>

#include <rir/rir-core.h>
#include <rir/rir-source-info.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>

namespace {

// The "message" value of a source_notify signal that makes the timer toolbar refresh; other values
// are ignored.
constexpr int kTimerStateChanged = 26;

// The toolbars' texts; the class name would be the context of a Qt translation.
QString Tr(const char *, const char *key)
{
    // The first argument is ignored; only the key selects the text.
    return vex::scenedock::Text(key);
}

} // namespace

RegionCaptureToolbar::RegionCaptureToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    VEXInitSceneDockResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    selectButton = new QPushButton(Tr("RegionCaptureToolbar", "Basic.PropertiesView.Capture.selectRegion"), this);
    selectButton->setObjectName(QStringLiteral("regionCaptureToolbarBtn"));
    connect(selectButton, &QPushButton::clicked, this, &RegionCaptureToolbar::OnSelectRegionClicked);
    layout->addWidget(selectButton);
    layout->addStretch();
    vex_add_css(this, {QStringLiteral("VEXSourceToolbar")});
}

void RegionCaptureToolbar::OnSelectRegionClicked()
{
    const int maximum = vex_texture_get_max_size();
    auto *capture = new VEXRegionCapture(this);
    // The toolbar is the connection's context, so no region is delivered once it is gone. The tool
    // is emitting its own signal when the lambda runs, hence deleteLater instead of a direct
    // delete.
    connect(capture, &VEXRegionCapture::selectedRegion, this, [this, capture](const QRect &region) {
        ApplyRegion(region);
        capture->deleteLater();
    });
    // One texture limit bounds both width and height, as a larger region would not fit a single
    // texture.
    capture->StartCapture(uint64_t(maximum), uint64_t(maximum));
}

void RegionCaptureToolbar::ApplyRegion(const QRect &region)
{
    rir_data_t *settings = nullptr;
    if (const RIRSource source = GetSource())
        settings = rir_source_get_settings(source);
    qInfo() << "user selected a new region=" << region;
    // A QRect without positive width and height is invalid, so an empty selection ends here.
    // Settings already fetched must still be released on this path.
    if (!region.isValid() || !settings) {
        if (settings)
            rir_data_release(settings);
        return;
    }
    rir_data_t *select = rir_data_create();
    rir_data_set_int(select, "left", region.left());
    rir_data_set_int(select, "top", region.top());
    // QRect's right() is left + width - 1, so the 1 is added back: left 100 and right 399 give
    // 300. The height follows the same rule.
    rir_data_set_int(select, "width", region.right() - region.left() + 1);
    rir_data_set_int(select, "height", region.bottom() - region.top() + 1);
    rir_data_set_obj(settings, "region_select", select);
    rir_data_release(select);
    // The source is looked up a second time because the first reference ended with its if
    // statement.
    if (const RIRSource source = GetSource())
        rir_source_update(source, settings);
    rir_data_release(settings);
}

TimerSourceToolbar::TimerSourceToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    VEXInitSceneDockResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    startButton = new QPushButton(this);
    startButton->setObjectName(QStringLiteral("toolBarBtn"));
    // Placeholder texts: updateBtnState below replaces them with the source's own when the source
    // can be resolved.
    startButton->setText(Tr("TimerSourceToolbar", "timer.btn.start"));
    startButton->setToolTip(startButton->text());
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("toolBarBtn"));
    cancelButton->setText(Tr("TimerSourceToolbar", "timer.btn.cancel"));
    cancelButton->setToolTip(cancelButton->text());
    connect(startButton, &QPushButton::clicked, this, &TimerSourceToolbar::OnStartClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TimerSourceToolbar::OnStopClicked);
    layout->addWidget(startButton);
    layout->addWidget(cancelButton);
    layout->addStretch();
    vex_set_css(this, {QStringLiteral("VEXSourceToolbar")});
    updateBtnState();
    // Connected last, so that the buttons exist before a callback can ask for a refresh. This is
    // the core's global handler, so notifications of other sources arrive too and the callback has
    // to filter them.
    signal_handler_connect_ref(rir_get_signal_handler(), "source_notify", updatePropertiesButtonState, this);
}

TimerSourceToolbar::~TimerSourceToolbar()
{
    // Handler, signal name, callback and data must match the connect call, or the core would keep
    // calling with a dead toolbar.
    signal_handler_disconnect(rir_get_signal_handler(), "source_notify", updatePropertiesButtonState, this);
}

void TimerSourceToolbar::SendMethod(const char *method)
{
    const RIRSource source = GetSource();
    if (!source)
        return;
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "method", method);
    vex_source_set_private_data(source, data);
    rir_data_release(data);
    // Reads the state back at once, so the buttons show the effect of the click without waiting
    // for a notification.
    updateBtnState();
}

void TimerSourceToolbar::OnStartClicked()
{
    SendMethod("start_clicked");
}

void TimerSourceToolbar::OnStopClicked()
{
    SendMethod("cancel_clicked");
}

// Asks the source for its timer state and copies the answer to both buttons. One data object
// serves as request and reply: "method" goes in, and the texts and flags are read from the same
// object afterwards.
void TimerSourceToolbar::updateBtnState()
{
    const RIRSource source = GetSource();
    if (!source)
        return;
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "method", "get_timer_state");
    vex_source_get_private_data(source, data);
    const QString startText = QString::fromUtf8(rir_data_get_string(data, "start_text"));
    const QString cancelText = QString::fromUtf8(rir_data_get_string(data, "cancel_text"));
    startButton->setText(startText);
    startButton->setToolTip(startText);
    startButton->setEnabled(rir_data_get_bool(data, "start_state"));
    // Must come before setChecked, which Qt ignores on a button that is not checkable. A click
    // also toggles a checkable button by itself; the refresh after SendMethod puts the highlight
    // back to what the source reports.
    startButton->setCheckable(true);
    startButton->setChecked(rir_data_get_bool(data, "start_highlight"));
    cancelButton->setEnabled(rir_data_get_bool(data, "cancel_state"));
    cancelButton->setText(cancelText);
    cancelButton->setToolTip(cancelText);
    cancelButton->setCheckable(true);
    cancelButton->setChecked(rir_data_get_bool(data, "cancel_highlight"));
    rir_data_release(data);
}

void TimerSourceToolbar::updatePropertiesButtonState(void *data, calldata_t *params)
{
    auto *toolbar = static_cast<TimerSourceToolbar *>(data);
    if (!toolbar || calldata_int(params, "message") != kTimerStateChanged)
        return;
    auto *notifying = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    if (!notifying)
        return;
    // Only identity matters here: the notifying pointer is compared with this toolbar's source and
    // not used further.
    if (RIRGetStrongRef(toolbar->weakSource).Get() != notifying)
        return;
    // Core signals may come from another thread, where widgets must not be touched, so the refresh
    // is handed over instead of run here.
    vex_async_call(toolbar, [toolbar] { toolbar->updateBtnState(); });
}

ChatTemplateSourceToolbar::ChatTemplateSourceToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    VEXInitSceneDockResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("ResizeCT"));
    button->setText(Tr("ChatTemplateSourceToolbar", "ChatTemplate.ResizeCT.Button"));
    button->setToolTip(Tr("ChatTemplateSourceToolbar", "ChatTemplate.ResizeCT.ToolTip"));
    // The source plays no part in the click; without an installed host it does nothing.
    connect(button, &QPushButton::clicked, this,
            [] { vex::scenedock::WithHost([](ISceneDockHost &main) { main.OnResizeCTClicked(); }); });
    layout->addWidget(button);
    layout->addStretch();
    vex_add_css(this, {QStringLiteral("VEXSourceToolbar")});
}
