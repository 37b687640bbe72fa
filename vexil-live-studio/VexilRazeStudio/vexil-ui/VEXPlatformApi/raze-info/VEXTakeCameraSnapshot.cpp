/*
 * Shows a live camera preview and returns the path of one saved frame. The constructor queues
 * InitCameraList; its answer fills the list and calls init, which opens the device, waits in a
 * nested event loop for a frame check and enables OK. OK runs a countdown, onTimerEnd starts a
 * screenshot job and onCaptureEnded accepts the dialog. The preview's draw callback shares
 * m_source with the UI code, so m_sourceLock guards its replacement and m_sourceValid switches
 * drawing off. ClearSource undoes what init set up and must run before a source is replaced or the
 * dialog goes.
 */
#include "VEXTakeCameraSnapshot.h"
#include "VEXFrameCheck.h"
#include "VEXTakeCameraSnapshotTakeTimerMask.h"
#include "raze-info-constants.h"
#include "raze-info-log.h"

#include <RIRQTDisplay.h>
#include <VEXComboBox.h>
#include <VEXGetPropertiesThread.h>
#include <VEXLoadingEvent.h>
#include <VEXPermissionHelper.h>
#include <rir-app-text.h>
#include <screenshot-obj.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QUuid>
#include <QVBoxLayout>

#include <utility>
#include <vector>

using namespace raze_info_constants;

namespace {

constexpr char kCameraSourceId[] = "av_capture_input";

// Empty until setMainWindowSource is called; the screenshot job then gets a null window.
std::function<RIRBasic *()> g_mainWindowSource;

QString localText(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Returns pairs of name and id, and an empty list when there are no properties or no device list.
// The strings are copied, so the caller, who still owns the properties, may destroy them right
// after.
std::vector<std::pair<QString, QString>> cameraDevices(rir_properties_t *properties)
{
    std::vector<std::pair<QString, QString>> devices;
    rir_property_t *list = properties ? rir_properties_get(properties, "device") : nullptr;
    if (!list)
        return devices;
    for (size_t i = 0; i < rir_property_list_item_count(list); ++i) {
        const char *name = rir_property_list_item_name(list, i);
        const char *id = rir_property_list_item_string(list, i);
        // An entry without an id (the module's "not available" placeholder) is no camera.
        if (name && *name && id && *id)
            devices.emplace_back(QString::fromUtf8(name), QString::fromUtf8(id));
    }
    return devices;
}

} // namespace

// Looks for an active camera source on the same device and shares it; only without one is a
// private source created. The result may thus be in use elsewhere, so a user must take back
// exactly the connections and showing counts it added. It can also be null, which init checks.
RIRSource takephoto::createSource(const char *deviceId, const char *name)
{
    struct Find
    {
        const char *device;
        RIRSource found;
    } find{deviceId, RIRSource()};
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            auto *state = static_cast<Find *>(param);
            const char *id = rir_source_get_unversioned_id(source);
            if (!id || strcmp(id, kCameraSourceId) != 0)
                return true;
            rir_data_t *settings = rir_source_get_settings(source);
            // The device string belongs to the settings, so the comparison has to be finished
            // before they are released.
            const bool match = rir_data_get_bool(settings, "active") &&
                               strcmp(rir_data_get_string(settings, "device"), state->device) == 0;
            rir_data_release(settings);
            if (match) {
                state->found = source;
                // Returning false ends the enumeration at the first match; true goes on to the
                // next source.
                return false;
            }
            return true;
        },
        &find);
    if (find.found)
        return find.found;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "device", deviceId);
    RIRSource created = RIRSourceAutoRelease(rir_source_create_private(kCameraSourceId, name, settings));
    rir_data_release(settings);
    return created;
}

VEXTakeCameraSnapshot::VEXTakeCameraSnapshot(QString &cameraId, QWidget *parent)
    : VEXDialogView(parent), m_cameraId(cameraId)
{
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXLoadingBtn"), QStringLiteral("VEXTakeCameraSnapshot")});
    setResizeEnabled(false);
    m_countdown = new VEXTakeCameraSnapshotTakeTimerMask(this);
    connect(m_countdown, &VEXTakeCameraSnapshotTakeTimerMask::timeout, this, &VEXTakeCameraSnapshot::onTimerEnd);

    setObjectName(QStringLiteral("VEXTakeCameraSnapshot"));
    setWindowTitle(localText("TakeCameraSnapshot.Title"));
    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *descriptionRow = new QHBoxLayout;
    descriptionRow->setContentsMargins(0, 30, 0, 0);
    m_description = new QLabel(localText("TakeCameraSnapshot.Description"), body);
    m_description->setObjectName(QStringLiteral("descriptionLabel"));
    m_description->setAlignment(Qt::AlignCenter);
    descriptionRow->addWidget(m_description);
    column->addLayout(descriptionRow);
    auto *previewRow = new QHBoxLayout;
    previewRow->setContentsMargins(30, 20, 30, 10);
    m_preview = new RIRQTDisplay(body);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(20, 150);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    previewRow->addWidget(m_preview);
    column->addLayout(previewRow, 1);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(30, 0, 30, 30);
    listRow->setSpacing(10);
    m_cameraList = new VEXComboBox(body);
    m_cameraList->setObjectName(QStringLiteral("cameraList"));
    m_settingButton = new QPushButton(body);
    m_settingButton->setObjectName(QStringLiteral("cameraSettingButton"));
    listRow->addWidget(m_cameraList, 1);
    listRow->addWidget(m_settingButton);
    column->addLayout(listRow);
    auto *line = new QWidget(body);
    line->setObjectName(QStringLiteral("lineWidget"));
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 19, 0, 19);
    m_okButton = new QPushButton(localText("TakeCameraSnapshot.Title"), body);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(localText("Cancel"), body);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    column->addLayout(buttons);

    m_preview->installEventFilter(this);
    initSize(calcSize(kSnapshotDialogSize));
    resize(initialSize());

    // The mask is in no layout: it lies over the preview, and showMask and eventFilter keep it at
    // the preview's place.
    m_mask = new QFrame(body);
    m_mask->setObjectName(QStringLiteral("cameraUninitMask"));
    auto *maskLayout = new QVBoxLayout(m_mask);
    maskLayout->setContentsMargins(0, 0, 0, 0);
    maskLayout->setSpacing(15);
    auto *maskIcon = new QLabel(m_mask);
    maskIcon->setObjectName(QStringLiteral("cameraUninitMaskIcon"));
    m_maskText = new QLabel(m_mask);
    m_maskText->setObjectName(QStringLiteral("cameraUninitMaskText"));
    m_maskText->setAlignment(Qt::AlignCenter);
    m_maskText->setWordWrap(true);
    maskLayout->addStretch();
    maskLayout->addWidget(maskIcon, 0, Qt::AlignHCenter);
    maskLayout->addWidget(m_maskText);
    maskLayout->addStretch();
    auto *settingIcon = new QLabel(m_settingButton);
    settingIcon->setObjectName(QStringLiteral("cameraSettingButtonIcon"));
    auto *settingLayout = new QHBoxLayout(m_settingButton);
    settingLayout->setContentsMargins(0, 0, 0, 0);
    settingLayout->addWidget(settingIcon, 0, Qt::AlignCenter);

    // The display handle exists only once the display has been created, so the draw callback is
    // added from this signal.
    connect(
        m_preview, &RIRQTDisplay::DisplayCreated, this,
        [this](RIRQTDisplay *display) {
            rir_display_add_draw_callback(display->GetDisplayHandle(), &VEXTakeCameraSnapshot::drawPreview, this);
        },
        Qt::DirectConnection);

    // The dialog starts in the state for no camera and leaves it when the device list arrives.
    m_maskText->setText(localText("TakeCameraSnapshot.NoDevice"));
    m_cameraList->addItem(localText("TakeCameraSnapshot.NoDevice"));
    m_cameraList->setEnabled(false);
    m_settingButton->setEnabled(false);
    m_okButton->setEnabled(false);
    m_settingButton->hide();

    // Connected after the placeholder row is added, whose arrival already changes the current
    // index.
    connect(m_cameraList, &QComboBox::currentIndexChanged, this,
            &VEXTakeCameraSnapshot::on_cameraList_currentIndexChanged);
    connect(m_settingButton, &QPushButton::clicked, this, &VEXTakeCameraSnapshot::on_cameraSettingButton_clicked);
    connect(m_okButton, &QPushButton::clicked, this, &VEXTakeCameraSnapshot::on_okButton_clicked);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Queued, so the device query starts from the event loop once the constructor is done.
    vex_async_call(this, [this] { InitCameraList(); });
}

// The source goes first, so that a draw still to come finds nothing to render, and the draw
// callback is removed after it.
VEXTakeCameraSnapshot::~VEXTakeCameraSnapshot()
{
    HideLoading();
    ClearSource();
    if (rir_display_t *display = m_preview->GetDisplayHandle())
        rir_display_remove_draw_callback(display, &VEXTakeCameraSnapshot::drawPreview, this);
    m_countdown->stop();
    if (m_screenshot) {
        // Without this, deleting the job would emit destroyed and call onCaptureEnded on a dialog
        // that is being torn down.
        disconnect(m_screenshot, nullptr, this, nullptr);
        delete m_screenshot.data();
    }
}

void VEXTakeCameraSnapshot::setMainWindowSource(std::function<RIRBasic *()> source)
{
    g_mainWindowSource = std::move(source);
}

QString VEXTakeCameraSnapshot::getSnapshot()
{
    // After a failed init the dialog is not opened at all; the empty path reads like a cancel to
    // the caller.
    if (m_unusable)
        return {};
    return exec() == QDialog::Accepted ? m_snapshotPath : QString();
}

// Accepting and rejecting both pass through here, so closing the dialog by either way ends a
// running countdown.
void VEXTakeCameraSnapshot::done(int result)
{
    m_countdown->stop();
    VEXDialogView::done(result);
}

void VEXTakeCameraSnapshot::ShowLoading()
{
    // Removes an earlier view, so there is at most one loading view and one running timer for it.
    HideLoading();
    auto *view = new QWidget(content());
    view->setObjectName(QString::fromLatin1(kLoadingBackground));
    view->setGeometry(m_preview->geometry());
    auto *layout = new QVBoxLayout(view);
    auto *button = new QPushButton(view);
    button->setObjectName(QString::fromLatin1(kLoadingButton));
    auto *tip = new QLabel(localText("main.camera.loading.devicelist"), view);
    tip->setObjectName(QStringLiteral("loadingTipsLabel"));
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(tip);
    layout->addStretch();
    view->show();
    view->raise();
    m_loadingView = view;
    VEXLoadingEvent::instance()->startLoadingTimer(button, kLoadingIntervalMs);
}

void VEXTakeCameraSnapshot::HideLoading()
{
    if (!m_loadingView)
        return;
    // The timer was started with the button inside this view, so it is stopped before the view and
    // its button are deleted.
    VEXLoadingEvent::instance()->stopLoadingTimer();
    m_loadingView->hide();
    delete m_loadingView.data();
}

void VEXTakeCameraSnapshot::InitCameraList()
{
    ShowLoading();
    // The properties thread is shared and its signal reaches every listener. The dialog's own
    // address serves as the id that tells its answer from those meant for others.
    const auto requestId = static_cast<quint64>(reinterpret_cast<quintptr>(this));
    connect(
        VEXGetPropertiesThread::Instance(), &VEXGetPropertiesThread::OnProperties, this,
        [this, requestId](PropertiesParam_t result) {
            if (result.id != requestId || !result.properties)
                return;
            // From here the dialog owns the properties, and initCameraListLambda destroys them.
            rir_properties_t *properties = result.claim();
            if (properties)
                initCameraListLambda(properties);
        },
        Qt::QueuedConnection);
    VEXGetPropertiesThread::Instance()->GetPropertiesBySourceId(kCameraSourceId, requestId);

    const VEXPermissionHelper::AVStatus status =
        VEXPermissionHelper::getVideoPermissonStatus(this, &VEXTakeCameraSnapshot::permissionCallback);
    vex_async_call(this, [status] {
        VEXPermissionHelper::showPermissionAlertIfNeeded(VEXPermissionHelper::Video, status, nullptr, nullptr);
    });
}

// The answer lands in m_sourceValid: a refusal makes drawPreview return at once, until init sets
// the flag again. A grant that comes before there is a source draws nothing, because drawPreview
// tests the source as well.
void VEXTakeCameraSnapshot::permissionCallback(void *data, bool granted)
{
    auto *dialog = static_cast<VEXTakeCameraSnapshot *>(data);
    if (vex::QObjectPtr<VEXTakeCameraSnapshot>(dialog).isValid())
        dialog->m_sourceValid = granted;
}

// Takes ownership of the properties. Without a camera it stops at the mask; otherwise it fills the
// list and opens one device.
void VEXTakeCameraSnapshot::initCameraListLambda(rir_properties_t *properties)
{
    HideLoading();
    const auto devices = cameraDevices(properties);
    rir_properties_destroy(properties);
    if (devices.empty()) {
        showMask(localText("TakeCameraSnapshot.NoDevice"));
        m_cameraList->clear();
        m_cameraList->addItem(localText("TakeCameraSnapshot.NoDevice"));
        m_cameraList->setEnabled(false);
        m_settingButton->setEnabled(false);
        m_okButton->setEnabled(false);
        return;
    }
    QString open = devices.front().second;
    {
        // Clearing, filling and selecting would each report an index change and call init. The
        // signals are blocked and init is called once at the end.
        const QSignalBlocker blocker(m_cameraList);
        m_cameraList->clear();
        int selected = -1;
        for (const auto &[name, id] : devices) {
            m_cameraList->addItem(name, id);
            if (id == m_cameraId)
                selected = m_cameraList->count() - 1;
        }
        // The camera used before is opened again if it is still listed. With devices A, B, C and B
        // as the former id, selected is 1 and B is opened; if B is gone, the first device is
        // opened, which is also the row the combo box shows by itself.
        if (selected >= 0) {
            m_cameraList->setCurrentIndex(selected);
            open = m_cameraId;
        }
        m_cameraList->setEnabled(true);
        m_settingButton->setEnabled(true);
    }
    init(open);
}

void VEXTakeCameraSnapshot::on_cameraList_currentIndexChanged(int index)
{
    const QString id = m_cameraList->itemData(index).toString();
    // The placeholder row carries no id, and neither does an emptied list, so both are ignored.
    if (!id.isEmpty())
        init(id);
}

void VEXTakeCameraSnapshot::showMask(const QString &message)
{
    m_maskText->setText(message);
    m_mask->setGeometry(m_preview->geometry());
    m_mask->show();
    m_mask->raise();
}

void VEXTakeCameraSnapshot::init(const QString &deviceId)
{
    // The nested event loop below still delivers events, so init could be entered again while it
    // waits. The flag turns such a call away.
    if (m_busy)
        return;
    m_busy = true;
    m_unusable = false;
    m_cameraList->setEnabled(false);
    m_cameraId = deviceId;
    showMask(localText("TakeCameraSnapshot.Wait"));
    m_okButton->setEnabled(false);

    ClearSource();
    const QByteArray name =
        QStringLiteral("take-camera-snapshot-%1").arg(QUuid::createUuid().toString(QUuid::WithBraces)).toUtf8();
    m_sourceValid = false;
    RIRSource source = takephoto::createSource(deviceId.toUtf8().constData(), name.constData());
    if (!source) {
        m_cameraList->setEnabled(true);
        m_unusable = true;
        m_busy = false;
        return;
    }
    {
        // The lock covers only the assignment, so drawPreview is not held up while a camera opens.
        const std::lock_guard<std::mutex> lock(m_sourceLock);
        m_source = source;
    }
    signal_handler_connect(rir_source_get_signal_handler(source), "update_properties",
                           &VEXTakeCameraSnapshot::updatePropertiesSignal, this);
    // Set before the wait, so the preview already renders during the check, while the mask still
    // shows the wait text.
    m_sourceValid = true;

    // The dialog can be destroyed while the nested loop runs. The destroyed signal then ends the
    // loop, and the check on self returns before any member is touched.
    const vex::QObjectPtr<VEXTakeCameraSnapshot> self(this);
    bool valid = false;
    {
        QEventLoop wait;
        VEXFrameCheck check(source);
        connect(&check, &VEXFrameCheck::finished, &wait, [&wait, &valid](bool ok) {
            valid = ok;
            wait.quit();
        });
        connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!self.isValid())
        return;
    m_busy = false;
    m_cameraList->setEnabled(true);
    rir_data_t *settings = rir_source_get_settings(source);
    const bool noHdr = rir_data_get_bool(settings, "not_support_hdr");
    rir_data_release(settings);
    // A failed check and a camera in an unsupported HDR mode end alike: drawing is off, the mask
    // tells the reason and OK stays disabled. The list is enabled again, so the user can choose
    // another camera.
    if (!valid || noHdr) {
        m_unusable = true;
        m_sourceValid = false;
        showMask(localText(!valid ? "TakeCameraSnapshot.DeviceError" : "source.camera.snapshot.notsupport.hdr"));
        m_okButton->setEnabled(false);
        return;
    }
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    // These two handlers can hide the mask and enable OK, so they are connected only after the
    // check has passed.
    signal_handler_connect(handler, "capture_state", &VEXTakeCameraSnapshot::captureStateSignal, this);
    signal_handler_connect(handler, "source_image_status", &VEXTakeCameraSnapshot::imageStatusSignal, this);
    m_mask->hide();
    m_okButton->setEnabled(true);
    // Must be matched by one rir_source_dec_showing. m_showing records that, because a source that
    // failed the check was not counted.
    rir_source_inc_showing(source);
    m_showing = true;
}

void VEXTakeCameraSnapshot::ClearSource()
{
    RIRSource source;
    {
        // The source is taken out under the lock and handled through the local reference
        // afterwards. Disconnecting is done without the lock, so a draw going on at the same time
        // does not have to wait for it.
        const std::lock_guard<std::mutex> lock(m_sourceLock);
        source = m_source;
        m_source = RIRSource();
    }
    m_sourceValid = false;
    if (!source)
        return;
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    signal_handler_disconnect(handler, "capture_state", &VEXTakeCameraSnapshot::captureStateSignal, this);
    signal_handler_disconnect(handler, "source_image_status", &VEXTakeCameraSnapshot::imageStatusSignal, this);
    signal_handler_disconnect(handler, "update_properties", &VEXTakeCameraSnapshot::updatePropertiesSignal, this);
    if (m_showing)
        rir_source_dec_showing(source);
    m_showing = false;
}

void VEXTakeCameraSnapshot::drawPreview(void *data, uint32_t cx, uint32_t cy)
{
    auto *dialog = static_cast<VEXTakeCameraSnapshot *>(data);
    if (!dialog->m_sourceValid.load())
        return;
    RIRSource source;
    {
        // The local copy keeps the source alive for this frame even if the UI replaces it during
        // the draw.
        const std::lock_guard<std::mutex> lock(dialog->m_sourceLock);
        source = dialog->m_source;
    }
    if (!source)
        return;
    // A source that has no frame yet may report a size of 0; 1 keeps the divisions below defined.
    const double w = std::max<uint32_t>(rir_source_get_width(source), 1);
    const double h = std::max<uint32_t>(rir_source_get_height(source), 1);
    int width = 0;
    int height = 0;
    double scale = 0;
    // Fits the whole picture into the display and centres it. A 1920 x 1080 source on an 800 x 600
    // display has 1.33 < 1.78, so the width is 800, the height 450 and the scale 0.417, and the
    // viewport starts at x = 0, y = 300 - 225 = 75.
    if (static_cast<double>(cx) / cy > w / h) {
        height = static_cast<int>(cy);
        width = static_cast<int>(w / h * cy);
        scale = cy / h;
    } else {
        width = static_cast<int>(cx);
        height = static_cast<int>(cx / (w / h));
        scale = cx / w;
    }
    gs_viewport_push();
    gs_projection_push();
    // The projection spans the source's own size and the viewport does the scaling, so the source
    // renders in its own pixels.
    gs_ortho(0.0f, float(w), 0.0f, float(h), -100.0f, 100.0f);
    gs_set_viewport(static_cast<int>(cx / 2) - width / 2, static_cast<int>(cy / 2) - height / 2,
                    static_cast<int>(scale * w), static_cast<int>(scale * h));
    rir_source_video_render(source);
    gs_projection_pop();
    gs_viewport_pop();
}

// The three signal handlers touch no widget. A source may raise its signals outside the UI thread,
// so they only post the work to the dialog.
void VEXTakeCameraSnapshot::captureStateSignal(void *data, calldata_t *)
{
    auto *dialog = static_cast<VEXTakeCameraSnapshot *>(data);
    vex_async_call(dialog, [dialog] { dialog->onSourceCaptureState(); });
}

void VEXTakeCameraSnapshot::imageStatusSignal(void *data, calldata_t *params)
{
    auto *dialog = static_cast<VEXTakeCameraSnapshot *>(data);
    // Read before posting: the lambda takes the value along, since params belongs to the caller of
    // the signal.
    const bool present = calldata_bool(params, "image_status");
    vex_async_call(dialog, [dialog, present] { dialog->onSourceImageStatus(present); });
}

void VEXTakeCameraSnapshot::updatePropertiesSignal(void *data, calldata_t *)
{
    auto *dialog = static_cast<VEXTakeCameraSnapshot *>(data);
    vex_async_call(dialog, [dialog] { dialog->updateProperties(); });
}

void VEXTakeCameraSnapshot::onSourceCaptureState()
{
    m_mask->hide();
    m_okButton->setEnabled(true);
}

void VEXTakeCameraSnapshot::onSourceImageStatus(bool present)
{
    // The mask returns with its last text, which after a successful init is the wait message.
    m_mask->setVisible(!present);
    m_okButton->setEnabled(present);
}

// Queries the devices afresh. If the current camera is still listed nothing happens; if it is
// gone, its row is greyed out so that it cannot be chosen again, while the source stays as it is.
void VEXTakeCameraSnapshot::updateProperties()
{
    rir_properties_t *properties = rir_get_source_properties(kCameraSourceId);
    const auto devices = cameraDevices(properties);
    rir_properties_destroy(properties);
    for (const auto &device : devices) {
        if (device.second == m_cameraId)
            return;
    }
    auto *model = qobject_cast<QStandardItemModel *>(m_cameraList->model());
    for (int i = 0; model && i < m_cameraList->count(); ++i) {
        if (m_cameraList->itemData(i).toString() == m_cameraId)
            model->item(i)->setFlags(Qt::NoItemFlags);
    }
}

void VEXTakeCameraSnapshot::on_cameraSettingButton_clicked()
{
    // Read without the lock, because init and ClearSource, which write it, run on the UI thread
    // like this slot.
    RIRSource source = m_source;
    if (!source)
        return;
    rir_properties_t *properties = rir_source_properties(source);
    if (rir_property_t *button = properties ? rir_properties_get(properties, "video_config") : nullptr)
        rir_property_button_clicked(button, source);
    rir_properties_destroy(properties);
}

void VEXTakeCameraSnapshot::on_okButton_clicked()
{
    // No control may change the camera during the countdown. They come back in onTimerEnd, except
    // OK.
    m_cameraList->setEnabled(false);
    m_settingButton->setEnabled(false);
    m_okButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_countdown->start(m_preview->GetDisplayHandle(), 3);
}

void VEXTakeCameraSnapshot::onTimerEnd()
{
    m_cameraList->setEnabled(true);
    m_settingButton->setEnabled(true);
    m_cancelButton->setEnabled(true);
    // The pointer clears itself when a job is deleted, so this holds off a second capture only
    // while one exists.
    if (m_screenshot) {
        VEX_LOG_INFO("VEXTakeCameraSnapshot", "Cannot take new screenshot, screenshot currently in progress");
        return;
    }
    auto *job = new ScreenshotObj(m_source, g_mainWindowSource ? g_mainWindowSource() : nullptr);
    m_screenshot = job;
    // A job that ends without a file (or without telling) must not leave the
    // dialog waiting with OK disabled.
    auto told = std::make_shared<bool>(false);
    // Both lambdas share told and outlive this method, hence the shared pointer. A job deleted
    // after Finished finds it set, so the end is reported once.
    connect(job, &ScreenshotObj::Finished, this, [this, told](const QString &path) {
        *told = true;
        onCaptureEnded(path);
    });
    connect(job, &QObject::destroyed, this, [this, told] {
        if (!*told)
            onCaptureEnded(QString());
    });
    job->Start(false);
}

void VEXTakeCameraSnapshot::onCaptureEnded(const QString &path)
{
    if (!path.isEmpty()) {
        m_snapshotPath = path;
        // Queued, so the job finishes emitting Finished before the dialog closes; the destructor
        // deletes a job that still exists, which must not happen inside that job's own signal.
        vex_async_call(this, [this] { accept(); });
        return;
    }
    // No message: OK stays disabled until another camera is chosen or the user cancels.
    RAZE_INFO_LOG_WARN("the camera snapshot could not be saved");
}

bool VEXTakeCameraSnapshot::eventFilter(QObject *watched, QEvent *event)
{
    // The mask follows the preview, with the changed part taken from the event and the other from
    // the widget. The event is passed on, so the preview still handles it.
    if (watched == m_preview) {
        if (event->type() == QEvent::Move)
            m_mask->setGeometry(QRect(static_cast<QMoveEvent *>(event)->pos(), m_preview->size()));
        else if (event->type() == QEvent::Resize)
            m_mask->setGeometry(QRect(m_preview->pos(), static_cast<QResizeEvent *>(event)->size()));
    }
    return VEXDialogView::eventFilter(watched, event);
}
