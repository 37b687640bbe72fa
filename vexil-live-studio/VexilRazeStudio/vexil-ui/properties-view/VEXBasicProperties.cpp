/*
 * Runs the dialog in which a source's properties are edited: the constructor prepares preview,
 * form and buttons, with branches chosen by the source id, and passes the form's signals on. Work
 * such as loading templates or asking for permissions is queued for a later turn and guarded
 * against the dialog's destruction. Accept and reject share one closing path, which ends the edit
 * session before it cleans up; the destructor then reports a confirmed edit. Questions about the
 * main window go to a host found through the parent widget. The loading overlay and the toast are
 * made on demand.
 */
#include "VEXBasicProperties.h"

#include "IPropertiesHost.h"
#include <vex-text-motion-template-helper.h>
#include "VEXPropertiesView.h"
#include "properties-log.h"
#include "properties-view-resources.h"
#include <CategoryVirtualTemplate.h>

#include <RIRQTDisplay.h>
#include <VEXAlertView.h>
#include <VEXCustomMacWindow.h>
#include <VEXDialogButtonBox.h>
#include <VEXLoadingEvent.h>
#include <VEXMotionFileManager.h>
#include <VEXPermissionHelper.h>
#include <VEXPreviewMaskWidget.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/rir-source-info.h>
#include <rir-frontend-api.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

// The main window's answers; neutral ones when the dialog has no host.
static QString mainWindowFailedText(QWidget *dialog, int code)
{
    // The host is looked up from the dialog's parent and may be null. An empty text makes the
    // constructor leave the failure text off the preview.
    IPropertiesHost *host = propertiesHostOf(dialog->parentWidget());
    return host ? host->propertiesFailedGuideText(code) : QString();
}

// True unless the main window knows that the camera-effects application is missing.
static bool kamvioInstalled(QWidget *dialog)
{
    IPropertiesHost *host = propertiesHostOf(dialog->parentWidget());
    // With no host the short circuit gives true, so startLens goes on to start the application
    // instead of offering its installation.
    return !host || host->propertiesCameraEffectsInstalled();
}

VEXBasicProperties::VEXBasicProperties(QWidget *parent, RIRSource source_, unsigned operationCode_)
    : RIRBasicProperties(parent, source_), operationCode(operationCode_)
{
    // The id may be null, and a std::string must not be built from a null pointer. An empty id
    // stands in for it and matches none of the source types compared below.
    const char *id = rir_source_get_id(source);
    sourceId = id ? id : "";

    // A raw pointer cannot tell whether the dialog still exists when the queued call runs, so the
    // object's id is taken now and compared again there.
    const quint64 selfId = vex_get_qobject_id(this);
    if (vex_check_qobject_id(this, selfId)) {
        // Captured by value, so the queued call works with its own copy of the handle and not with
        // a member of the dialog.
        RIRSource keep = source;
        vex_async_invoke(this, [this, selfId, keep] {
            if (vex_check_qobject_id(this, selfId))
                vex_source_properties_edit_start(keep);
        });
    }

    QSplitter *splitter = ui->windowSplitter;
    splitter->setObjectName("propertyWindowSplitter");
    splitter->setAttribute(Qt::WA_MouseTracking);
    splitter->setContentsMargins(0, 0, 0, 0);
    splitter->setStretchFactor(1, -1);
    // With collapsing off, dragging the handle cannot shrink a pane to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 1);
    ui->buttonBox->setContentsMargins(30, 0, 30, 0);
    ui->buttonBox->setProperty("owner", "VEXBasicProperties");
    ui->preview->setCursor(Qt::ArrowCursor);
    ui->preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->preview->setObjectName("propertyPreview");
    ui->preview->setAttribute(Qt::WA_MouseTracking);

    failedCode = vex_source_get_failed_status_sub_code(source);
    const QString failedText = mainWindowFailedText(this, failedCode);
    if (!failedText.isEmpty())
        ui->preview->showFailedText(failedText);

    if (!sourceId.empty()) {
        VEX_PROP_INFO("Property window for %s is openned", sourceId.c_str());
        setProperty("sourceId", QString::fromStdString(sourceId));
    }
    // Three source types get 10 pixels above the form; every other id gets 0.
    const int top =
        (sourceId == "vexil_mobile" || sourceId == "vexil_chat_source" || sourceId == "vexil_bgm_source") ? 10 : 0;
    ui->propertiesLayout->setContentsMargins(15, top, 6, 0);
    setWidthResizeEnabled(false);

    // The view's signal is passed on with the dialog's own source added, and the direct connection
    // sends it out before the view's emit returns.
    connect(
        propertiesView, &VEXPropertiesView::OpenFilters, this, [this] { emit OpenFilters(source); },
        Qt::DirectConnection);
    connect(
        propertiesView, &VEXPropertiesView::OpenStickers, this, [this] { emit OpenStickers(source); },
        Qt::DirectConnection);
    connect(
        propertiesView, &VEXPropertiesView::OpenMusicButtonClicked, this,
        [this](RIRSource) { emit OpenMusicButtonClicked(); }, Qt::DirectConnection);
    // button() gives null when the box has no Ok button, and the connection is then left out.
    // UpdatePropertiesOkButtonEnable emits the same okButtonControl signal, so both routes to the
    // button meet here.
    if (QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        connect(propertiesView, &VEXPropertiesView::okButtonControl, ok, &QPushButton::setEnabled,
                Qt::DirectConnection);
    // Direct delivery means that onReloadOldSettings has finished amending openingSettings by the
    // time the emitter goes on.
    connect(propertiesView, &RIRPropertiesView::reloadOldSettings, this, &VEXBasicProperties::onReloadOldSettings,
            Qt::DirectConnection);

    okButtonSignal.Disconnect();
    // The handler receives the raw this pointer, so the destructor has to disconnect it while the
    // dialog is still whole.
    okButtonSignal = RIRSignal(rir_source_get_signal_handler(source), "update_properties_ok_button_enable",
                               VEXBasicProperties::UpdatePropertiesOkButtonEnable, this);

    // The module's resources are registered before any style sheet or picture in them is asked
    // for.
    vex_properties_view_init_resources();
    vex_set_css(this, {"VEXBasicProperties", "VEXLoadingBtn"});
    const QSize size = calcSize(QSize(720, 710));
    initSize(size);
    resize(size);

    // Both loaders are put off, so that the constructor has returned before the page is built
    // again. The zero timer has the dialog as its receiver and is dropped with it; the other path
    // compares the object id instead.
    if (sourceId == "vexil_text_motion_source") {
        QTimer::singleShot(0, this, &VEXBasicProperties::AsyncLoadTextmotionProperties);
    } else if (sourceId == "vexil_chatv2_source") {
        const quint64 self = vex_get_qobject_id(this);
        vex_async_invoke(this, [this, self] {
            if (vex_check_qobject_id(this, self))
                asyncLoadChatWidgetproperties();
        });
    }

    // For this source the fixed 720 by 250 area is shared by the preview and a label for a stored
    // picture, of which updatePreview shows one at a time. For other sources customPreviewLabel
    // stays null, and that is how updatePreview knows to do nothing.
    if (sourceId == "vexil_mobile") {
        ui->preview->setFixedSize(720, 250);
        customPreviewLabel = new QLabel;
        customPreviewLabel->setFixedSize(720, 250);
        customPreviewLabel->setScaledContents(true);
        customPreviewLabel->setAlignment(Qt::AlignCenter);
        customPreviewLabel->setStyleSheet("QLabel { background-color : #151515; color : blue; }");
        ui->verticalLayout_7->addWidget(customPreviewLabel);
        ui->verticalLayout_7->setContentsMargins(0, 0, 0, 0);
        ui->preview->setVisible(true);
        customPreviewLabel->setVisible(false);
    } else {
        // The two numbers act as a ratio: QSplitter scales them to the space it really has.
        splitter->setSizes({211, 404});
    }
    installEventFilter(this);

    // The guide text appears just while streaming is active and no chat channel is; a missing host
    // counts as no channel.
    if (sourceId == "vexil_chat_source" || sourceId == "vexil_chatv2_source") {
        IPropertiesHost *host = propertiesHostOf(parentWidget());
        if (rir_frontend_streaming_active() && !(host && host->propertiesChatChannelActive()))
            ui->preview->showGuideText(tr("Chat.Property.ChatSource.NoSupportChannel.InStreaming"));
    } else if (sourceId == "vexil_viewer_count_source") {
        IPropertiesHost *host = propertiesHostOf(parentWidget());
        // The answer has two forms. A plain 2, 4 or 6 puts its text over the preview, while the
        // same value with 0x2000 added goes to the toast: 0x2004 masked with 0xFF is 4 and picks
        // the same message as 4. With 0, or any other code, nothing is shown.
        const int code = host ? host->propertiesViewerCountCheck() : 0;
        const auto text = [](int which) -> QString {
            switch (which) {
            case 2:
                return QObject::tr("ViewerCountSource.Property.SinglePlatform.NoSupportChannel.Tribu");
            case 4:
                return QObject::tr("ViewerCountSource.Property.SinglePlatform.NoSupportChannel.RTMP");
            case 6:
                return QObject::tr("ViewerCountSource.Property.SinglePlatform.NoSupportChannel.TribuRTMP");
            default:
                return QString();
            }
        };
        if (code == 2 || code == 4 || code == 6)
            ui->preview->showGuideText(text(code));
        else if (code == 0x2002 || code == 0x2004 || code == 0x2006)
            showToast(text(code & 0xFF));
    } else if (sourceId == "av_capture_input") {
        ui->preview->showGuideText(QString());
    }

    VEXPermissionHelper::AVType type{};
    // The permission is read now, but the alert is queued, so it opens after the constructor has
    // returned.
    const VEXPermissionHelper::AVStatus status = VEXPermissionHelper::checkPermissionWithSource(source, type);
    QPointer<VEXBasicProperties> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard, type, status] {
            if (!guard)
                return;
            VEXPermissionHelper::showPermissionAlertIfNeeded(type, status, guard, [guard] {
                if (!guard)
                    return;
                // With userConfirmed set, dialogClosedToSendNoti skips the settings check and the
                // question to the user. The reject is queued, so it runs after the alert's
                // callback has returned.
                guard->userConfirmed = true;
                QMetaObject::invokeMethod(guard, &VEXBasicProperties::reject, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

VEXBasicProperties::~VEXBasicProperties()
{
    vex_notify_close_modal_views_with_parent(this);
    // The lists' shown names follow the form only when its edits were kept: after Cancel or
    // Discard the combo boxes still show the dropped choice.
    if (propertiesView && saveOnEditEnd)
        propertiesView->CheckValues();
    if (userConfirmed) {
        // The settings as they stand now go out beside those kept from the opening, so that the
        // receiver has both the before and the after.
        RIRDataAutoRelease current = rir_source_get_settings(source);
        // The analytics records of a confirmed edit.
        if (IPropertiesHost *host = propertiesHostOf(parentWidget()))
            host->sendPropertyAnalytics(source, openingSettings, RIRData(current.Get()), operationCode);
    }
    okButtonSignal.Disconnect();
    HideLoading();
    // Deleting the toast takes it off this dialog's list of children, so the base destructor does
    // not delete it a second time. When no toast was made, delete on null does nothing.
    delete toast;
}

// Callback of the source's signal; data is the dialog given at registration. A call without a
// source is ignored. The change is posted to the view instead of being applied here, and reaches
// the Ok button through okButtonControl.
void VEXBasicProperties::UpdatePropertiesOkButtonEnable(void *data, calldata_t *params)
{
    auto *dialog = static_cast<VEXBasicProperties *>(data);
    if (!calldata_ptr(params, "source"))
        return;
    const bool enable = calldata_bool(params, "enable");
    if (VEXPropertiesView *view = dialog->propertiesView)
        vex_async_call(view, [view, enable] { emit view->okButtonControl(enable); });
}

// Accept and reject do the same thing. What happens to the edits depends on userConfirmed and
// saveOnEditEnd at that moment, not on which of the two was called.
void VEXBasicProperties::accept()
{
    dialogClosedToSendNoti();
}

void VEXBasicProperties::reject()
{
    dialogClosedToSendNoti();
}

// The one closing path. A refusal in ConfirmQuit returns early with the dialog open and nothing
// torn down. After that the order counts: the edit session ends while source and form are still in
// place, then the modal children close, the toast is detached, and Cleanup and the AboutToClose
// signal come before done.
void VEXBasicProperties::dialogClosedToSendNoti()
{
    VEX_PROP_INFO("Property window will close to send notifications");
    // The tests run from left to right: a confirmed edit never reaches ConfirmQuit, and neither
    // does one for which CheckSettings gives 0.
    if (!userConfirmed && CheckSettings() != 0 && !ConfirmQuit())
        return;
    vex_source_properties_edit_end(source, saveOnEditEnd);
    vex_notify_close_modal_views_with_parent(this);
    // showToast attached the toast's window to this one, so it is detached before this window
    // goes.
    if (toast)
        VEXCustomMacWindow::removeCurrentWindowFromParentWindow(toast);
    Cleanup();
    emit AboutToClose();
    // The result is 0 for accept and reject alike, so a caller cannot tell from it how the dialog
    // ended.
    done(0);
}

// This method and the three after it do nothing when the form or its preview is missing, so
// callers need no check of their own.
void VEXBasicProperties::showGuideText(const QString &text)
{
    if (ui && ui->preview)
        ui->preview->showGuideText(text);
}

void VEXBasicProperties::hideGuideText()
{
    if (ui && ui->preview)
        ui->preview->hideGuideText();
}

void VEXBasicProperties::showFailedText(const QString &text)
{
    if (ui && ui->preview)
        ui->preview->showFailedText(text);
}

void VEXBasicProperties::hideFailedText()
{
    if (ui && ui->preview)
        ui->preview->hideFailedText();
}

// Covers the content with a spinner. A second call is allowed: HideLoading removes the earlier
// overlay first, so there is at most one background and one running timer. Once closing is set,
// nothing is shown.
void VEXBasicProperties::ShowLoading()
{
    if (closing)
        return;
    HideLoading();
    QWidget *host = content();
    loadingBackground = new QWidget(host);
    loadingBackground->setObjectName("loadingBG");
    loadingBackground->resize(host->frameSize());
    // Set before WA_NativeWindow, because the overlay would otherwise turn its ancestors into
    // native windows as well.
    loadingBackground->setAttribute(Qt::WA_DontCreateNativeAncestors);
    loadingBackground->setAttribute(Qt::WA_NativeWindow);
    loadingBackground->show();
    loadingSpinner = std::make_unique<VEXLoadingEvent>();
    auto *box = new QVBoxLayout(loadingBackground);
    box->addStretch();
    loadingButton = new QPushButton(loadingBackground);
    loadingButton->setObjectName("loadingBtn");
    box->addWidget(loadingButton, 0, Qt::AlignHCenter);
    // The camera source alone shows a text here; for the others the label stays empty.
    auto *tips = new QLabel(sourceId == "av_capture_input" ? QString::fromUtf8(Str("main.camera.loading.devicelist"))
                                                           : QString());
    tips->setObjectName("loadingTipsLabel");
    tips->setWordWrap(true);
    tips->setAlignment(Qt::AlignCenter);
    tips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box->addWidget(tips);
    box->addStretch();
    loadingButton->show();
    loadingSpinner->startLoadingTimer(loadingButton, 100);
}

// May be called with nothing shown, as ShowLoading and the destructor do. The timer stops before
// the button it drives is deleted. That button is a child of the background and goes with it, so
// its pointer is just cleared.
void VEXBasicProperties::HideLoading()
{
    if (loadingSpinner)
        loadingSpinner->stopLoadingTimer();
    loadingSpinner.reset();
    loadingButton = nullptr;
    if (loadingBackground) {
        loadingBackground->hide();
        delete loadingBackground;
    }
    loadingBackground = nullptr;
}

namespace {
// The template check's answer: templates that are not ready show the loading until their download ends.
// Fixes templates lost at opening: a download that ends while the window is being built announces its end
// before the window listens, so templates found in place build the page again; else it kept the buttons
// it was built without.
std::function<void(bool)> templateCheckAnswer(QPointer<VEXBasicProperties> guard, std::function<void()> rebuild)
{
    // Three outcomes: a dialog that is gone gets nothing, a false answer shows the loading until
    // the download's callback hides it, and a true answer queues one rebuild. The timer has the
    // dialog as its context, so the rebuild is dropped if the dialog goes first.
    return [guard, rebuild](bool ready) {
        if (!guard)
            return;
        if (!ready)
            guard->ShowLoading();
        else if (rebuild)
            QTimer::singleShot(0, guard.data(), rebuild);
    };
}
} // namespace

void VEXBasicProperties::AsyncLoadTextmotionProperties()
{
    // The text-motion resources come with their helper; without one the form is used as it is.
    ITextMotionTemplateHelper *helper = vex_get_text_motion_template_helper_instance();
    if (!helper)
        return;
    QPointer<VEXBasicProperties> guard(this);
    // The buttons are made before RefreshProperties, so that the new page finds them at the
    // helper. The source is then updated with its own settings. Without a view those steps are
    // left out and the preview is still shown.
    const auto refresh = [guard, helper] {
        if (!guard)
            return;
        if (guard->propertiesView) {
            helper->initTemplateButtons();
            guard->propertiesView->RefreshProperties();
            RIRDataAutoRelease settings = rir_source_get_settings(guard->source);
            rir_source_update(guard->source, settings);
        }
        guard->ui->preview->show();
    };
    // The templates that are missing are downloaded with the loading shown; a finished and succeeded
    // download builds the page again.
    bool checking = false;
    // When the host answers true, its two callbacks bring about the refresh. With no host, or with
    // a false answer, checking stays false and the refresh is queued once at the end of this
    // method.
    if (IPropertiesHost *host = propertiesHostOf(parentWidget()))
        checking = host->propertiesLoadTemplateResources(sourceId, this, templateCheckAnswer(guard, refresh),
                                                         [guard, refresh](bool finished, bool succeeded) {
                                                             if (!guard)
                                                                 return;
                                                             // The loading goes away whatever the result was.
                                                             // After a failed or unfinished download the page
                                                             // stays as it was built.
                                                             guard->HideLoading();
                                                             if (finished && succeeded && guard->propertiesView)
                                                                 QTimer::singleShot(0, guard.data(), refresh);
                                                         });
    if (!checking)
        QTimer::singleShot(0, this, refresh);
}

// Works like the text-motion loader, but ends early without a view and has two kinds of rebuild.
// One has the host make the frames again, for files that have just been checked or downloaded; the
// other uses the frames there are.
void VEXBasicProperties::asyncLoadChatWidgetproperties()
{
    ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance();
    if (!helper || !propertiesView)
        return;
    QPointer<VEXBasicProperties> guard(this);
    QPointer<VEXPropertiesView> shownView(propertiesView);
    // Rebuilds the form with the frames in place.
    const auto refreshAtOnce = [guard, shownView] {
        // The view has a weak pointer of its own, so a view that goes before the dialog stops the
        // refresh too.
        if (!guard || !shownView)
            return;
        shownView->RefreshProperties();
        guard->ui->preview->show();
    };
    // Builds the frames from the files in place, then the form with them.
    const auto rebuild = [guard] {
        if (!guard || !guard->propertiesView)
            return;
        QPointer<VEXPropertiesView> view(guard->propertiesView);
        vex_async_invoke(view, [guard, view] {
            if (!guard || !view)
                return;
            // The frames are made before the form is refreshed, because the refreshed form is to
            // show the new ones.
            if (IPropertiesHost *owner = propertiesHostOf(guard->parentWidget()))
                owner->propertiesRebuildTemplateButtons(guard->sourceId);
            view->RefreshProperties();
            guard->ui->preview->show();
        });
    };
    // The frames that are missing are downloaded with the loading shown; a finished and succeeded
    // download builds them again.
    bool checking = false;
    if (IPropertiesHost *host = propertiesHostOf(parentWidget()))
        checking = host->propertiesLoadTemplateResources(sourceId, this, templateCheckAnswer(guard, rebuild),
                                                         [guard, rebuild](bool finished, bool succeeded) {
                                                             if (!guard)
                                                                 return;
                                                             guard->HideLoading();
                                                             if (finished && succeeded)
                                                                 rebuild();
                                                         });
    if (!checking)
        vex_async_invoke(propertiesView, refreshAtOnce);
}

void VEXBasicProperties::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    if (sourceId == "av_capture_input" || sourceId == "av_capture_input_v2") {
        // Here -1 stands for no output, also when there is no view, and nothing is started.
        // Otherwise the application gets the index as its argument: 1 becomes --output_cam=1. This
        // runs at every show, not just the first.
        const int index = propertiesView ? propertiesView->getVexilLensOutputIndex() : -1;
        if (index == -1 || !kamvioInstalled(this))
            return;
        vex_open_kam_vio({"--display_control=keep", QString("--output_cam=%1").arg(index)}, this, false);
        vex_set_current_lens(index);
    } else if (sourceId == "vexil_lens" || sourceId == "vexil_lens_mobile") {
        // The start is put off by one turn, as startLens can open a modal alert, which would
        // otherwise run inside the show event. The id is copied for that later call.
        const std::string id = sourceId;
        QTimer::singleShot(0, this, [this, id] { startLens(id); });
    }
}

// Takes the first case that applies: a missing application leads to the offer to install it, a
// source that had its notice or an application that has run before leads to a direct start, and
// the rest get the launch notice.
void VEXBasicProperties::startLens(const std::string &id)
{
    const bool mobile = id == "vexil_lens_mobile";
    if (!kamvioInstalled(this)) {
        if (IPropertiesHost *host = propertiesHostOf(parentWidget()))
            host->propertiesOfferCameraEffectsInstall(
                this, QString::fromUtf8(Str("Alert.Title")),
                QString::fromUtf8(Str(mobile ? "main.property.mobile.install" : "main.property.lens.install")),
                QString::fromUtf8(Str("Main.cam.install.now")), QString::fromUtf8(Str("main.property.lens.later")));
        return;
    }
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    const bool noticeShown = rir_data_get_bool(priv, "showLensRunNotice");
    if (noticeShown || vex_libutil_api_mac::vex_is_lens_has_run()) {
        const int index = propertiesView ? propertiesView->getVexilLensOutputIndex() : -1;
        QList<QString> arguments{"--display_control=keep"};
        // An unknown output just drops this argument and the application starts all the same,
        // unlike in showEvent, where it prevents the start.
        if (index != -1)
            arguments << QString("--output_cam=%1").arg(index);
        vex_open_kam_vio(arguments, propertiesView, mobile);
        vex_set_current_lens(index);
        return;
    }
    ShowVexilLensOrbinRunNotice(mobile);
    // Set once the notice has closed, whatever the answer was, so a user who declined is not asked
    // again for this source.
    rir_data_set_bool(priv, "showLensRunNotice", true);
}

// Waits for the answer in a modal alert. Open starts the application with a fixed output, 2 for
// mobile and 0 otherwise, whatever the form has chosen, and then closes this dialog. Any other
// answer changes nothing here.
void VEXBasicProperties::ShowVexilLensOrbinRunNotice(bool mobile)
{
    const QString text = QString::fromUtf8(Str(mobile ? "main.property.mobile.launch" : "main.property.lens.launch"));
    VEXAlertView::NamedButtons buttons;
    buttons.insert(QDialogButtonBox::Open, QString::fromUtf8(Str("main.property.vexil.mobile.open")));
    buttons.insert(QDialogButtonBox::No, QString::fromUtf8(Str("Close")));
    const auto answer = VEXAlertView::information(this, QString::fromUtf8(Str("Confirm")), text, buttons);
    if (answer != QDialogButtonBox::Open)
        return;
    const int output = mobile ? 2 : 0;
    vex_open_kam_vio({"--display_control=top", QString("--output_cam=%1").arg(output)}, propertiesView, mobile);
    vex_set_current_lens(output);
    // Queued, so that startLens can return and store its flag before the dialog closes.
    QMetaObject::invokeMethod(this, &VEXBasicProperties::accept, Qt::QueuedConnection);
}

void VEXBasicProperties::updatePreview()
{
    if (!customPreviewLabel)
        return;
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    const bool show = rir_data_get_bool(priv, "isPreviewImagePathInProperty");
    ui->preview->setVisible(!show);
    customPreviewLabel->setVisible(show);
    if (!show)
        return;
    // A path that cannot be loaded gives a null image, and the label is then left without a
    // picture.
    const QImage image(QString::fromUtf8(rir_data_get_string(priv, "previewImagePathInProperty")));
    customPreviewLabel->setScaledContents(rir_data_get_bool(priv, "isPreviewImageScaled"));
    customPreviewLabel->setPixmap(QPixmap::fromImage(image));
    customPreviewLabel->show();
}

// Amends the settings remembered from the opening when the background item they name can no longer
// be used, so that going back to them does not bring in a missing file. The method is const for
// the dialog; the data object behind openingSettings does change.
void VEXBasicProperties::onReloadOldSettings() const
{
    if (sourceId != "vexil_background_template_source")
        return;
    const QString item = QString::fromUtf8(rir_data_get_string(openingSettings, "item_id"));
    // An empty item id skips the check and goes straight to the clearing below.
    if (!item.isEmpty()) {
        // The catalogue's record when it knows the item, else the stored file; a product
        // background's paths are kept relative to the configuration folder.
        const MotionData data = CategoryVirtualTemplate::instance()->getMotionDataById(item);
        const QString file = QString::fromUtf8(rir_data_get_string(openingSettings, "file_path"));
        // A known item is judged by its catalogue record alone. An unknown one needs a stored path
        // that leads to an existing file; an empty path fails before it is resolved.
        const bool usable = !data.itemId.isEmpty()
                                ? VEXMotionFileManager::instance()->isValidMotionData(data, true)
                                : !file.isEmpty() && QFileInfo(vex_get_absolute_config_path(file)).isFile();
        if (usable)
            return;
    }
    rir_data_set_bool(openingSettings, "vexil_resource", false);
    rir_data_set_string(openingSettings, "item_id", "");
    rir_data_set_int(openingSettings, "item_type", 0);
    rir_data_set_string(openingSettings, "file_path", "");
    rir_data_set_string(openingSettings, "image_file_path", "");
    rir_data_set_string(openingSettings, "thumbnail_file_path", "");
}

void VEXBasicProperties::showToast(const QString &text)
{
    if (!toastExists()) {
        // A tool window is a window of its own although the dialog owns it. It is therefore placed
        // in the coordinates of the dialog's geometry, and moveEvent and resizeEvent have to take
        // it along.
        toast = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        toast->setAttribute(Qt::WA_TranslucentBackground);
        auto *outer = new QHBoxLayout(toast);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *frame = new QFrame;
        frame->setObjectName("toastFrame");
        outer->addWidget(frame);
        auto *inner = new QHBoxLayout(frame);
        inner->setContentsMargins(32, 11, 32, 12);
        toastLabel = new QLabel;
        toastLabel->setObjectName("toastLabel");
        inner->addWidget(toastLabel);
        toastButton = new QPushButton(frame);
        toastButton->setObjectName("toastButton");
        connect(toastButton, &QPushButton::clicked, frame, &QWidget::hide);
        toastLabel->setText(text);
        toast->show();
        updateToastGeometry();
        VEXCustomMacWindow::addCurrentWindowToParentWindow(toast);
        // Measures and places the toast once more on a later turn, as its size can still change
        // after the first show.
        QMetaObject::invokeMethod(this, &VEXBasicProperties::updateToastGeometry, Qt::QueuedConnection);
        return;
    }
    toastLabel->setText(text);
    toast->show();
    updateToastGeometry();
}

void VEXBasicProperties::setToastMessage(const QString &text)
{
    showToast(text);
}

void VEXBasicProperties::updateToastGeometry()
{
    if (!toastExists())
        return;
    // The order matters: the style decides the size, and centring needs the final width.
    vex_flush_style_recursive(toast, -1);
    toast->adjustSize();
    updateToastPosition(geometry());
}

void VEXBasicProperties::updateToastPosition(const QRect &rect)
{
    if (!toastExists())
        return;
    // The button sits 5 pixels from the toast's right and top edges. The toast is centred on the
    // dialog, 9 pixels below its top: for a dialog at x 100 that is 720 wide, a toast of 300 goes
    // to 100 + (720 - 300) / 2 = 310.
    toastButton->move(toast->width() - toastButton->width() - 5, 5);
    toast->move(rect.x() + (rect.width() - toast->width()) / 2, rect.y() + 9);
}

bool VEXBasicProperties::eventFilter(QObject *object, QEvent *event)
{
    return VEXDialogView::eventFilter(object, event);
}

void VEXBasicProperties::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (toastExists())
        updateToastGeometry();
}

void VEXBasicProperties::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    if (toastExists())
        updateToastGeometry();
}
