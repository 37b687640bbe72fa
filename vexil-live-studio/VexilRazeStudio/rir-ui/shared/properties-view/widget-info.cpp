/*
 * Carries an edit made in a row of the properties form into the view's settings and on to the
 * edited object. ControlChanged picks a handler by property kind, and ControlChangedToRefresh then
 * runs the view's immediate reactions and restarts a 500 ms timer, after which deferredUpdate
 * hands the owner the old and the new settings. The old settings live in oldSettingsCache and must
 * be copied before the first write of a burst, while updatePending is still false. Dialogs and
 * callbacks can outlast the row that started them, so those paths guard the view and look up the
 * row's successor by setting name.
 */
#include "widget-info.hpp"

#include "font-name-label.h"
#include "frame-rate-widget.hpp"
#include "properties-view-log.h"
#include "properties-view.hpp"
#include "qt-wrappers.h"
#include "rir-app-text.h"

#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXFontDialogView.h>
#include <VEXRadioButton.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-mac-wrappers.h>
#include <vex-qobject-id.h>

#include <rir/base.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QUrl>
#include <vex-async.h>

#include <algorithm>

// Keeps plain pointers to the view, the property and the widget. The widget must be of the type
// that goes with the property's kind, because most handlers cast it without a check.
WidgetInfo::WidgetInfo(RIRPropertiesView *view_, rir_property_t *property_, QWidget *widget_)
    : view(view_), property(property_), widget(widget_)
{
}

WidgetInfo::~WidgetInfo()
{
    // A burst still pending reaches the owner now, before the row goes.
    settlePendingUpdate();
}

// Delivers a waiting update at once instead of when its timer runs out. Stopping the timer first
// keeps it from firing a second time for the same burst. Without a timer there is nothing to
// deliver and the call does nothing.
void WidgetInfo::settlePendingUpdate()
{
    if (deferredUpdateTimer) {
        deferredUpdateTimer->stop();
        deferredUpdate();
        deferredUpdateTimer->deleteLater();
        deferredUpdateTimer = nullptr;
    }
}

// The flag belongs to the view, so a change made through one row applies to the whole form.
void WidgetInfo::setIsControlChanging(bool changing)
{
    view->isControlChanging = changing;
}

void WidgetInfo::BoolChanged(const char *setting)
{
    auto *box = static_cast<VEXCheckBox *>(widget);
    rir_data_set_bool(view->settings, setting, box->isChecked());
    // The value is already stored at this point; this branch merely logs it.
    if (std::strcmp(setting, "use_custom_audio_device") == 0 && view->isVexilLensOrMobileSource()) {
        RIRSource source = view->editedSource();
        PROPERTY_LOG_INFO("source [%s] use_custom_audio_device value changed to : %d", rir_source_get_name(source),
                          int(box->isChecked()));
    }
}

void WidgetInfo::IntChanged(const char *setting)
{
    rir_data_set_int(view->settings, setting, static_cast<QSpinBox *>(widget)->value());
}

void WidgetInfo::FloatChanged(const char *setting)
{
    rir_data_set_double(view->settings, setting, static_cast<QDoubleSpinBox *>(widget)->value());
}

// Multi-line text is stored as typed. The length limit is applied to single-line fields alone.
void WidgetInfo::TextChanged(const char *setting)
{
    if (rir_property_text_type(property) == RIR_TEXT_MULTILINE) {
        auto *edit = static_cast<QPlainTextEdit *>(widget);
        rir_data_set_string(view->settings, setting, edit->toPlainText().toUtf8().constData());
        return;
    }
    auto *edit = static_cast<QLineEdit *>(widget);
    QString text = edit->text();
    const int limit = vex_property_get_length_limit(property);
    // A limit below 1 means no limit. With a limit of 5, "abcdefg" is cut to "abcde" in the field
    // as well as in the settings.
    if (limit >= 1 && text.size() > limit) {
        text.truncate(limit);
        // Without the blocker, setText would emit the edit's change signal again from inside the
        // handling of that same signal.
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    rir_data_set_string(view->settings, setting, edit->text().toUtf8().constData());
}

// Lets the user choose a file or folder, starting from the current text, then the property's
// default path, then the home folder. It returns true just when this row took the path itself and
// the caller still has to run the refresh; a cancelled dialog and a path handed to another row
// both give false.
bool WidgetInfo::PathChanged(const char *setting)
{
    const char *desc = rir_property_description(property);
    const QString title = QString::fromUtf8(desc ? desc : "");
    const char *filter = rir_property_path_filter(property);
    const char *defaultPath = rir_property_path_default_path(property);
    auto *edit = static_cast<QLineEdit *>(widget);
    QString start = edit->text();
    if (start.isEmpty())
        start = QString::fromUtf8(defaultPath ? defaultPath : "");
    // With no start at all the dialog would open in the working folder, the program's own: the home instead.
    if (start.isEmpty())
        start = QDir::homePath();
    QPointer<QLineEdit> guard(edit);
    QPointer<RIRPropertiesView> viewGuard(view);
    // The view may rebuild its rows while the dialog is open, deleting this one and its property.
    QPointer<WidgetInfo> self(this);
    // The name and the filter are copied before the dialog opens, since the raw strings may vanish
    // together with a reloaded property.
    const QByteArray name(setting);
    const QString filterText = QString::fromUtf8(filter ? filter : "");

    QString path;
    switch (rir_property_path_type(property)) {
    case RIR_PATH_FILE:
        path = OpenFile(view, title, start, filterText);
        break;
    case RIR_PATH_FILE_SAVE:
        path = SaveFile(view, title, start, filterText);
        break;
    case RIR_PATH_DIRECTORY:
        path = SelectDirectory(view, title, start);
        break;
    default:
        break;
    }
    // This comes before any use of the view's members: the view may have been destroyed while the
    // dialog was open, and nothing is written once the program is exiting.
    if (vex_get_app_exiting() || !viewGuard)
        return false;
    if (viewGuard->widget)
        viewGuard->widget->window()->raise();
    if (path.isEmpty())
        return false;
    // A rebuilt form no longer shows this row, even while its caller keeps it alive.
    if (!self || !isShown()) {
        // The choice goes to the row that now shows the same setting: a source's form may rebuild
        // itself while the file dialog is open (a template check, a device list), and dropping the
        // file the user just chose would lose it without a word.
        WidgetInfo *current = viewGuard->findBinding(name.constData());
        auto *currentEdit = current ? qobject_cast<QLineEdit *>(current->widget) : nullptr;
        if (!currentEdit)
            return false;
        // The successor needs its own snapshot from before the path is written. If it already has
        // an update pending, its older snapshot marks the start of that burst and must stay.
        if (!current->updatePending) {
            current->oldSettingsCache = RIRDataAutoRelease(rir_data_create());
            rir_data_apply(current->oldSettingsCache, viewGuard->settings);
        }
        currentEdit->setText(path);
        rir_data_set_string(viewGuard->settings, name.constData(), path.toUtf8().constData());
        current->ControlChangedToRefresh(name.constData());
        // The successor has already run the refresh; true would make ControlChanged run it again.
        return false;
    }
    if (!guard)
        return false;
    // The chosen path is only text for the object's settings: it is never opened or run here.
    edit->setText(path);
    rir_data_set_string(view->settings, name.constData(), path.toUtf8().constData());
    return true;
}

// Reads the chosen value from an editable combo's text, from the checked radio button or from the
// item data of a plain combo, then stores it in the property's format. With nothing selected, the
// setting keeps its old value.
void WidgetInfo::ListChanged(const char *setting)
{
    const rir_combo_format format = rir_property_list_format(property);
    const rir_combo_type kind = rir_property_list_type(property);
    QVariant data;
    QComboBox *combo = nullptr;
    if (kind == RIR_COMBO_TYPE_EDITABLE) {
        combo = static_cast<QComboBox *>(widget);
        data = combo->currentText().toUtf8();
    } else if (kind == RIR_COMBO_TYPE_RADIO) {
        auto *button = static_cast<VEXRadioButton *>(widget);
        // The value comes from the group's checked button, which need not be the button this row
        // holds.
        VEXRadioButton *checked = button->group() ? button->group()->checkedButton() : nullptr;
        if (!checked)
            return;
        data = checked->property("value");
    } else {
        combo = static_cast<QComboBox *>(widget);
        const int index = combo->currentIndex();
        if (index < 0)
            return;
        data = combo->itemData(index);
    }

    switch (format) {
    case RIR_COMBO_FORMAT_INT:
        // Typed text arrives as a byte array and is converted here: "48000" is stored as 48000,
        // while text that is no number gives 0.
        rir_data_set_int(view->settings, setting, data.value<long long>());
        break;
    case RIR_COMBO_FORMAT_FLOAT:
        rir_data_set_double(view->settings, setting, data.toDouble());
        break;
    case RIR_COMBO_FORMAT_STRING: {
        rir_data_set_string(view->settings, setting, data.toByteArray().constData());
        // Runs after the new device is stored. Radio lists leave combo null and editable lists are
        // excluded, so only a plain combo reaches DeviceChanged.
        if (std::strcmp(setting, "device") == 0 && combo && kind != RIR_COMBO_TYPE_EDITABLE) {
            const std::string id = view->sourceId();
            const bool isAvCapture = id == "av_capture_input_v2" || id == "av_capture_input";
            const bool lens = view->isVexilLensOrMobileSource();
            if (lens || isAvCapture)
                DeviceChanged(-1, combo->currentText(), isAvCapture, id == "vexil_lens_mobile");
        }
        break;
    }
    case RIR_COMBO_FORMAT_BOOL:
        // Goes through a number, so item data of true or 1 gives 1.0 and is stored as true, and 0
        // is stored as false.
        rir_data_set_bool(view->settings, setting, data.toDouble() != 0.0);
        break;
    default:
        break;
    }
}

// Returns false on every path: after a valid choice textColorChanged stores the value and starts
// the refresh itself, so the caller has nothing left to do. It needs a row owned by a shared_ptr,
// as shared_from_this throws otherwise.
bool WidgetInfo::ColorChangedInternal(const char *setting, bool alpha)
{
    std::shared_ptr<WidgetInfo> self = shared_from_this();
    QPointer<RIRPropertiesView> viewGuard(view);
    const bool nested = uint32_t(rir_property_get_type(property)) == VEX_PROPERTY_COLOR_CHECKBOX;
    long long value;
    if (nested) {
        // The colour-with-checkbox kind keeps its colour inside an object under the setting's
        // name, while the other kinds store the number directly.
        RIRDataAutoRelease obj = rir_data_get_obj(view->settings, setting);
        value = rir_data_get_int(obj.Get(), "color_val");
    } else {
        value = rir_data_get_int(view->settings, setting);
    }
    const QColor initial = color_from_int(value);
    const char *desc = rir_property_description(property);
    const QColorDialog::ColorDialogOptions options =
        alpha ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions();
    // The property set may be reloaded while the dialog is open: the name is kept apart.
    const QByteArray name(setting);
    QColor color = VEXColorDialogView::getColor(initial, view, QString::fromUtf8(desc ? desc : ""), options);
    if (!viewGuard)
        return false;
    if (view->widget)
        view->widget->window()->raise();
    // A cancelled dialog yields an invalid colour, and the setting stays as it was.
    if (!color.isValid())
        return false;
    QColor::NameFormat format = QColor::HexArgb;
    if (!alpha) {
        // Without an alpha channel the colour is made fully opaque and shown as #rrggbb; with one
        // it is shown as #aarrggbb.
        color.setAlpha(255);
        format = QColor::HexRgb;
    }
    setIsControlChanging(false);
    // A row rebuilt while the dialog was open takes over the settings from before this edit.
    WidgetInfo *row = view->findBinding(name.constData());
    if (row && row != this && !row->updatePending)
        row->oldSettingsCache = oldSettingsCache;
    view->textColorChanged(name, color, format);
    return false;
}

// Stores the chosen font as an object and shows it in the label of the row that holds the setting
// now. True asks ControlChanged to run the refresh; false means the dialog was cancelled, no label
// was found, or a successor row has already run it.
bool WidgetInfo::FontChanged(const char *setting)
{
    // The form may be rebuilt, or the property set reloaded, while the dialog is open: this
    // binding stays alive through the call, and the setting's name is kept apart from the property.
    std::shared_ptr<WidgetInfo> self = shared_from_this();
    QPointer<RIRPropertiesView> viewGuard(view);
    const QByteArray name(setting);
    RIRDataAutoRelease current = rir_data_get_obj(view->settings, setting);
    QFont font;
    const QString title = QString::fromUtf8(Str("Basic.PropertiesWindow.SelectFont.WindowTitle"));
    bool ok = false;
    if (current.Get()) {
        MakeQFont(current.Get(), font);
    }
    font = VEXFontDialogView::getFont(&ok, font, view, title, QFontDialog::DontUseNativeDialog);
    if (!viewGuard || !ok)
        return false;

    RIRDataAutoRelease obj = rir_data_create();
    rir_data_set_string(obj.Get(), "face", font.family().toUtf8().constData());
    rir_data_set_string(obj.Get(), "style", font.styleName().toUtf8().constData());
    rir_data_set_int(obj.Get(), "size", font.pointSize());
    // The style is packed into bits: 1 for weights above Medium, 2 for italic or oblique, 4 for
    // underline, 8 for strike-out. A bold, underlined font gives 1 + 4 = 5.
    int flags = font.weight() > QFont::Medium ? 1 : 0;
    flags |= font.style() != QFont::StyleNormal ? 2 : 0;
    flags |= font.underline() ? 4 : 0;
    flags |= font.strikeOut() ? 8 : 0;
    rir_data_set_int(obj.Get(), "flags", flags);

    // The row that shows the setting now: this one, or its successor after a rebuild.
    WidgetInfo *row = isShown() ? this : view->findBinding(name.constData());
    auto *label = row ? qobject_cast<QLabel *>(row->widget) : nullptr;
    // Leaves before the settings are touched, so a form without a label for this setting drops the
    // choice.
    if (!label)
        return false;
    auto *nameLabel = qobject_cast<FontNameLabel *>(label);
    QFont shown = nameLabel ? nameLabel->wantedFont() : label->font();
    MakeQFont(obj.Get(), shown, true);
    const QString shownName = QString("%1 %2").arg(font.family(), font.styleName());
    if (nameLabel) {
        nameLabel->showName(shown, shownName);
    } else {
        label->setFont(shown);
        label->setText(shownName);
    }
    if (row != this && !row->updatePending)
        row->oldSettingsCache = oldSettingsCache; // taken before this edit
    rir_data_set_obj(view->settings, name.constData(), obj.Get());
    if (row != this) {
        // The refresh may rebuild the form and drop this row from the view; the extra reference
        // keeps it alive until the call is over.
        std::shared_ptr<WidgetInfo> keep = row->shared_from_this();
        keep->ControlChangedToRefresh(name.constData());
        return false;
    }
    return true;
}

void WidgetInfo::GroupChanged(const char *setting)
{
    auto *box = static_cast<QGroupBox *>(widget);
    // A group without a check box cannot be switched off and is stored as true.
    rir_data_set_bool(view->settings, setting, box->isCheckable() ? box->isChecked() : true);
}

// Changes just how the field is drawn; its text and the stored setting stay the same.
void WidgetInfo::TogglePasswordText(bool show)
{
    static_cast<QLineEdit *>(widget)->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

// Opens a link after asking, or runs the property's button callback. It writes no setting, so it
// never goes through ControlChangedToRefresh.
void WidgetInfo::ButtonClicked()
{
    if (rir_property_button_type(property) == RIR_BUTTON_URL) {
        const char *url = rir_property_button_url(property);
        if (url && *url) {
            const QUrl parsed(QString::fromUtf8(url), QUrl::StrictMode);
            // Other schemes, such as file, open nothing and ask nothing.
            if (parsed.isValid() && (parsed.scheme() == "http" || parsed.scheme() == "https")) {
                const QString text =
                    QString::fromUtf8(Str("Basic.PropertiesView.UrlButton.Text")) + "\n\n" +
                    QString::fromUtf8(Str("Basic.PropertiesView.UrlButton.Text.Url")).arg(QString::fromUtf8(url));
                const auto answer = RIRMessageBox::question(
                    view->window(), QString::fromUtf8(Str("Basic.PropertiesView.UrlButton.OpenUrl")), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
                if (answer == QMessageBox::Yes)
                    QDesktopServices::openUrl(parsed);
            }
            // A link button with an address ends here whatever the answer was. One without an
            // address goes on to the callback below.
            return;
        }
    }

    if (view->sourceId() == "vexil_bgm_source")
        vex_set_bgm_visible(true);

    // The callback may destroy this row or the whole view; only these guards are read afterwards.
    std::weak_ptr<WidgetInfo> self = weak_from_this();
    QPointer<RIRPropertiesView> viewGuard(view);
    const char *name = rir_property_name(property);
    if (name && std::strcmp(name, "openVexilLens") == 0) {
        view->OnOpenVexilLensClicked();
        if (self.expired() || !viewGuard || !isShown())
            return;
    }
    rir_property_t *p = property;
    void *obj = view->editedObject();
    const bool refresh = rir_property_button_clicked(p, obj);
    // The order matters: isShown reads this row's members, so it may run only after the checks
    // that the row and the view still exist.
    if (!refresh || self.expired() || !viewGuard || !isShown())
        return;
    setIsControlChanging(false);
    // The lambda captures the view and not this row, because the refresh replaces the rows.
    vex_async_call(view, [target = view] { target->RefreshProperties(); });
}

// Records the text a combo list currently shows under the property's name plus a fixed suffix,
// beside the value itself. With no item selected the text is empty; lists without a combo box,
// such as radio buttons, are skipped.
void WidgetInfo::CheckValue()
{
    if (rir_property_get_type(property) != RIR_PROPERTY_LIST)
        return;
    auto *combo = qobject_cast<QComboBox *>(widget);
    if (!combo)
        return;
    const std::string key = std::string(rir_property_name(property)) + PROPERTY_LIST_SELECTED_KEY;
    const QString text = combo->currentIndex() >= 0 ? combo->currentText() : QString();
    rir_data_set_string(view->settings, key.c_str(), text.toUtf8().constData());
}

// Asks whether the view still lists this very object. A shared_ptr can keep a row alive after a
// rebuild has removed it from the form, so being alive does not mean being shown.
bool WidgetInfo::isShown() const
{
    if (!vex_object_is_valid(view))
        return false;
    return std::any_of(view->children.begin(), view->children.end(),
                       [this](const std::shared_ptr<WidgetInfo> &info) { return info.get() == this; });
}

// Entry point for an edit in the row's widget: it takes the snapshot, lets the handler for the
// property's kind write the settings, and passes the change on. Handlers that run the refresh
// themselves either return early here or report false.
void WidgetInfo::ControlChanged()
{
    // A handler may show a modal box (the lens install hint after a device change) while the
    // property set is reloaded: this binding lives through the call, the name is kept apart.
    const std::shared_ptr<WidgetInfo> self = weak_from_this().lock();
    const QPointer<RIRPropertiesView> viewGuard(view);
    const char *setting = rir_property_name(property);
    const QByteArray name(setting ? setting : "");
    const rir_property_type kind = rir_property_get_type(property);

    // The snapshot is a separate copy taken before the handler writes. During a burst it is left
    // alone: for a value going 1, 2, 3 within half a second, the owner later gets 1 as old and 3
    // as new.
    if (!updatePending) {
        oldSettingsCache = RIRDataAutoRelease(rir_data_create());
        rir_data_apply(oldSettingsCache, view->settings);
    }

    bool refresh = true;
    switch (kind) {
    case RIR_PROPERTY_INVALID:
        return;
    case RIR_PROPERTY_BOOL:
        BoolChanged(setting);
        break;
    case RIR_PROPERTY_INT:
        IntChanged(setting);
        break;
    case RIR_PROPERTY_FLOAT:
        FloatChanged(setting);
        break;
    case RIR_PROPERTY_TEXT:
        TextChanged(setting);
        break;
    case RIR_PROPERTY_PATH: {
        const QPointer<WidgetInfo> self(this);
        refresh = PathChanged(setting) && self;
        break;
    }
    case RIR_PROPERTY_LIST:
        ListChanged(setting);
        break;
    case RIR_PROPERTY_COLOR:
        ColorChangedInternal(setting, false);
        return;
    case RIR_PROPERTY_COLOR_ALPHA:
        ColorChangedInternal(setting, true);
        return;
    case RIR_PROPERTY_BUTTON:
        ButtonClicked();
        return;
    case RIR_PROPERTY_FONT:
        refresh = FontChanged(setting);
        break;
    case RIR_PROPERTY_EDITABLE_LIST:
        break;
    case RIR_PROPERTY_FRAME_RATE:
        setIsControlChanging(false);
        refresh = RIRFrameRatePropertyWidget::HandleChange(this, setting);
        break;
    case RIR_PROPERTY_GROUP:
        GroupChanged(setting);
        break;
    // Kinds without a case write nothing here but still start the deferred update and the refresh.
    default:
        break;
    }
    if (!refresh || !viewGuard)
        return;
    // A row still in the form carries the change itself. If self is null there is no successor to
    // look for either.
    if (!self || isShown()) {
        ControlChangedToRefresh(name.constData());
        return;
    }
    // The form was rebuilt meanwhile: the row that shows the setting now carries the update.
    WidgetInfo *row = view->findBinding(name.constData());
    // Holds the successor through its refresh, which may rebuild the form once more. If no row
    // shows the setting any longer, the value remains in the settings but no update is started.
    const std::shared_ptr<WidgetInfo> successor = row ? row->weak_from_this().lock() : nullptr;
    if (!successor)
        return;
    if (!successor->updatePending)
        successor->oldSettingsCache = oldSettingsCache; // taken before this edit
    successor->ControlChangedToRefresh(name.constData());
}

// Ends a burst by passing the owner the settings from before it and the current ones. The pending
// flag is cleared even if there is no object or callback or the view defers its updates, so the
// next edit takes a new snapshot.
void WidgetInfo::deferredUpdate()
{
    if (!vex_object_is_valid(view))
        return;
    void *obj = view->editedObject();
    if (obj && view->callback && !view->deferUpdate)
        view->callback(obj, oldSettingsCache, view->settings);
    updatePending = false;
}

// The owner's update waits for a pause in the edits, while the view's own reaction runs at once on
// each call. Edits at 0, 200 and 400 ms thus give three refreshes but one owner update, at about
// 900 ms.
void WidgetInfo::ControlChangedToRefresh(const char *setting)
{
    if (!updatePending) {
        updatePending = true;
        auto *timer = new QTimer;
        deferredUpdateTimer = timer;
        vex_connect(timer, &QTimer::timeout, this, [this]() { deferredUpdate(); }, {vex::QObjectPtr<QObject>(timer)});
        // The timer has no parent and removes itself after firing; settlePendingUpdate does so
        // when it ends the wait early.
        connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        timer->setSingleShot(true);
    }
    if (deferredUpdateTimer) {
        // Restarting pushes the deadline back, so the 500 ms count from the latest edit.
        deferredUpdateTimer->stop();
        deferredUpdateTimer->start(500);
    } else {
        blog(LOG_DEBUG, "No update timer or no callback!");
    }

    if (!vex_object_is_valid(view)) {
        PROPERTY_LOG_INFO("ControlChangedToRefresh view is invalid");
        return;
    }
    view->controlChangedToRefresh(property, setting);
    PROPERTY_LOG_INFO("properties control changed to refresh view");
}

// Runs the view's side of an edit in a fixed order: the visual update, the Changed signal, then
// the property's modified callback, which decides whether the form has to be rebuilt.
void RIRPropertiesView::controlChangedToRefresh(rir_property_t *property, const char *setting)
{
    if (visUpdateCb && !deferUpdate) {
        RIRSource source = editedSource();
        const char *id = source ? rir_source_get_id(source) : nullptr;
        // This one source type on macOS gets its visual update directly; the others go through
        // vex_async_invoke.
        if (vex_is_os_sys_macos() && id && std::strcmp(id, "coreaudio_input_capture") == 0) {
            if (void *obj = editedObject())
                visUpdateCb(obj, settings);
        } else {
            QObject *app = QCoreApplication::instance();
            const vex::QObjectPtr<QObject> appPtr(app);
            const vex::QObjectPtr<QObject> viewPtr(this);
            vex_async_invoke(app, [appPtr, viewPtr, this]() {
                // The view can be destroyed before the lambda runs, so this test must precede any
                // use of its members. The edited object is then fetched anew, not carried over
                // from the time of the edit.
                if (!appPtr.isValid() || !viewPtr.isValid())
                    return;
                if (void *obj = editedObject())
                    visUpdateCb(obj, settings);
            });
        }
    }

    emit Changed();

    // The modified callback may destroy this view; the guard is all that is read afterwards.
    QPointer<RIRPropertiesView> guard(this);
    // The settings and the name are held locally because the callback below may destroy the view,
    // and with it the row and the property the name came from.
    RIRData keep = settings;
    std::string key = setting ? setting : "";
    updateTimerUiClickStatus(true);
    const bool rebuild = rir_property_modified(property, keep);
    if (!guard) {
        // With the view gone its method can no longer be called, so the flag is cleared directly
        // in the settings that keep holds.
        rir_data_set_bool(keep, "is_ui_click_cb", false);
        return;
    }
    if (rebuild) {
        // Remembered by name, not by pointer, since the rebuild replaces the rows.
        lastFocused = key;
        vex_async_call(this, [this] { RefreshProperties(); });
    }
    updateTimerUiClickStatus(false);
}

// Shows the new colour in the row with this setting name, stores it, and starts that row's
// refresh. Rows without a name are passed over; if no row matches, or the matching one has no
// label, nothing is stored.
void RIRPropertiesView::textColorChanged(const QByteArray &setting, const QColor &color, QColor::NameFormat format)
{
    for (const std::shared_ptr<WidgetInfo> &info : children) {
        const char *name = rir_property_name(info->property);
        if (!name || !*name || setting != name)
            continue;
        auto *label = qobject_cast<QLabel *>(info->widget);
        if (!label)
            return;
        label->setText(color.name(format));
        // Qt derives the remaining colours from this one, including a text colour that contrasts
        // with it: yellow, for example, gets black text.
        const QPalette palette(color);
        label->setPalette(palette);
        label->setStyleSheet(QString("background-color :%1; color: %2;")
                                 .arg(palette.color(QPalette::Window).name(format))
                                 .arg(palette.color(QPalette::WindowText).name(format)));
        const long long value = color_to_int(color);
        if (uint32_t(rir_property_get_type(info->property)) == VEX_PROPERTY_COLOR_CHECKBOX) {
            RIRDataAutoRelease obj = rir_data_get_obj(settings, setting.constData());
            // An existing object is reused so that its other fields survive; a new one is made
            // only if the setting has none yet.
            if (!obj.Get()) {
                obj = rir_data_create();
                rir_data_set_obj(settings, setting.constData(), obj.Get());
            }
            rir_data_set_int(obj.Get(), "color_val", value);
        } else {
            rir_data_set_int(settings, setting.constData(), value);
        }
        // A copy, not the loop's reference: the refresh may rebuild the list of rows and destroy
        // the element referred to. For the same reason the loop is left right after the call.
        std::shared_ptr<WidgetInfo> keep = info;
        keep->ControlChangedToRefresh(setting.constData());
        return;
    }
}
