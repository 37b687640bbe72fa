/*
 * Wraps Qt for the frontend: message boxes, file pickers, blocking work, hotkey migration, handle
 * streaming and widget styling. The blocking calls all end in runBlocking, which starts a worker,
 * turns a nested event loop on the calling thread and joins the worker before its stack frame goes
 * away. Because events are still handled during that wait, callers can be re-entered, and
 * insideEventLoop tells other code that such a wait is running. The hotkey migration finds key
 * names in the profile's file but reads and writes their values through the configuration. Scenes
 * and sources are streamed as UUIDs and looked up again on reading.
 */
#include "qt-wrappers.h"

#include "VEXMessageBox.h"
#include "app-log.h"

#include <platform-signals.h>

#include <vex-async.h>
#include <vex-ui-geometry.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>
#include <rir/rir-interaction.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QMouseEvent>

#include <cstdarg>
#include <memory>

std::atomic<int64_t> insideEventLoop{0};

namespace {

// Starts out false, so ExecThreadedWithoutBlocking waits without a box until
// EnableThreadedMessageBoxes(true) is called.
std::atomic<bool> enable_message_boxes{false};

// The wait ended before the function did: only an application exit ends the
// nested loop early. The worker may still write into its caller's frame, so
// the helper cannot return before it has ended; a worker that does not end
// in time ends the process, as the exit watchdog would.
void joinWorker(QThread &thread, const std::atomic<bool> &finished)
{
    // The worker sets the flag after its function has returned, so all that is left for it is
    // posting the end of the loop, and an unlimited wait is short.
    if (finished) {
        thread.wait();
        return;
    }
    APP_LOG_WARN("blocking worker still running while the application quits; waiting %d ms", kBlockingShutdownWaitMs);
    if (thread.wait(QDeadlineTimer(kBlockingShutdownWaitMs)))
        return;
    APP_LOG_ERROR("blocking worker did not end during shut-down; ending the process");
    vex_kill_current_process();
}

// Runs func on a worker while the waiter's loop turns; done ends the loop (on the waiter's thread).
template <typename Waiter, typename Done> void runBlocking(std::function<void()> func, Waiter &waiter, Done done)
{
    // The worker reaches this flag, func and the waiter by reference in this frame, which is why
    // every return path must go through joinWorker first.
    std::atomic<bool> finished{false};
    // A counter rather than a flag, because an event handled during the wait may start another
    // blocking call; two nested waits give 2.
    ++insideEventLoop;
    auto wrapper = [&] {
        func();
        // Set before the loop is told to end: when exec returns through done, joinWorker then sees
        // true and does not take the shut-down path.
        finished = true;
        Waiter *target = &waiter;
        // The call is queued to the waiter's thread, so a function that ends before exec has
        // started still ends the loop once it turns. The target and done are copied because the
        // wrapper may have returned by then.
        vex_async_call(target, [target, done] { done(*target); });
    };
    std::unique_ptr<QThread> thread(CreateQThread(wrapper));
    thread->start(QThread::InheritPriority);
    waiter.exec();
    // Must come before the thread object is destroyed, since Qt aborts the process when a running
    // QThread is deleted.
    joinWorker(*thread, finished);
    --insideEventLoop;
}

} // namespace

QMessageBox::StandardButton RIRMessageBox::question(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    // The product's box works with QDialogButtonBox values, so the buttons are converted on the
    // way in and the pressed one on the way back.
    const QDialogButtonBox::StandardButton pressed = VEXMessageBox::question(
        parent, title, text, vex_to_standard_buttons(buttons), vex_to_standard_button(defaultButton));
    return vex_to_standard_button(pressed);
}

void RIRMessageBox::information(QWidget *parent, const QString &title, const QString &text)
{
    VEXMessageBox::information(parent, title, text);
}

void RIRMessageBox::warning(QWidget *parent, const QString &title, const QString &text, bool enableRichText)
{
    VEXMessageBox::warning(parent, title, text, enableRichText);
}

void RIRMessageBox::critical(QWidget *parent, const QString &title, const QString &text)
{
    VEXMessageBox::critical(parent, title, text);
}

void RIRErrorBox(QWidget *parent, const char *msg, ...)
{
    char text[8192];
    va_list args;
    va_start(args, msg);
    // Longer text is cut and still terminated; a cut inside a UTF-8 character shows as a
    // replacement character.
    vsnprintf(text, sizeof(text), msg, args);
    va_end(args);
    VEXMessageBox::critical(parent, QStringLiteral("Error"), QString::fromUtf8(text));
}

QThread *CreateQThread(std::function<void()> func)
{
    // The caller receives a thread that is not started and has no parent, and must delete it after
    // it has ended.
    return new QuickThread(std::move(func));
}

void ExecuteFuncSafeBlock(std::function<void()> func)
{
    QEventLoop eventLoop;
    runBlocking(std::move(func), eventLoop, [](QEventLoop &loop) { loop.quit(); });
}

void ExecuteFuncSafeBlockMsgBox(std::function<void()> func, const QString &title, const QString &text)
{
    QMessageBox dialog;
    // Without the close button the user cannot dismiss the box while the worker runs.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(title);
    dialog.setText(text);
    // The explicit empty set matters: a message box whose buttons were never set adds an OK button
    // when it is shown.
    dialog.setStandardButtons(QMessageBox::StandardButtons());
    runBlocking(std::move(func), dialog, [](QMessageBox &box) { box.accept(); });
}

void EnableThreadedMessageBoxes(bool enable)
{
    enable_message_boxes = enable;
}

void ExecThreadedWithoutBlocking(std::function<void()> func, const QString &title, const QString &text)
{
    if (enable_message_boxes)
        ExecuteFuncSafeBlockMsgBox(std::move(func), title, text);
    else
        ExecuteFuncSafeBlock(std::move(func));
}

uint32_t TranslateQtKeyboardEventModifiers(Qt::KeyboardModifiers mods)
{
    // Each modifier adds its own bit, so Shift with Ctrl gives INTERACT_SHIFT_KEY |
    // INTERACT_CONTROL_KEY.
    uint32_t flags = INTERACT_NONE;
    if (mods.testFlag(Qt::ShiftModifier))
        flags |= INTERACT_SHIFT_KEY;
    if (mods.testFlag(Qt::AltModifier))
        flags |= INTERACT_ALT_KEY;
    // Qt swaps Control and Meta on macOS only: here Control is the Ctrl key and Meta the Super key.
    if (mods.testFlag(Qt::ControlModifier))
        flags |= INTERACT_CONTROL_KEY;
    if (mods.testFlag(Qt::MetaModifier))
        flags |= INTERACT_COMMAND_KEY;
    return flags;
}

namespace {

// The key names of the file's [Hotkeys] section (the configuration lists no keys itself).
QStringList storedHotkeyNames(config_t *profile)
{
    QStringList names;
    // Reads the file on disk, so a key that so far exists only in memory is not listed. A file
    // that cannot be opened gives an empty list.
    const char *path = config_get_file(profile);
    QFile file(QString::fromUtf8(path ? path : ""));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    bool inHotkeys = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Every section header sets the state anew, so keys after the next header are left
            // out.
            inHotkeys = line == "[Hotkeys]";
            continue;
        }
        // Splits at the first equals sign, so one inside the value does no harm; lines without a
        // sign or without a name before it are skipped.
        const qsizetype equals = line.indexOf('=');
        if (inHotkeys && equals > 0)
            names.append(QString::fromUtf8(line.left(equals).trimmed()));
    }
    return names;
}

// Turns command-only bindings (objects with a "key") into control bindings, at any depth.
int mapCommandToControl(QJsonValue &value)
{
    // Counts the bindings changed in this value and below it. Qt's JSON values are copies, so a
    // changed child has to be written back into its parent at each level, and value itself is only
    // replaced when the count is not zero.
    int changed = 0;
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue item = array.at(i);
            if (const int n = mapCommandToControl(item)) {
                changed += n;
                array.replace(i, item);
            }
        }
        if (changed)
            value = array;
    } else if (value.isObject()) {
        QJsonObject object = value.toObject();
        // For example {"key":"X","command":true} becomes {"key":"X","control":true} and counts 1.
        // A binding that already has control set keeps its command bit.
        if (object.contains(QLatin1String("key")) && object.value(QLatin1String("command")).toBool() &&
            !object.value(QLatin1String("control")).toBool()) {
            object.remove(QLatin1String("command"));
            object.insert(QLatin1String("control"), true);
            ++changed;
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue item = it.value();
            if (const int n = mapCommandToControl(item)) {
                changed += n;
                // Assigning through the iterator changes no key, so the loop stays valid.
                it.value() = item;
            }
        }
        if (changed)
            value = object;
    }
    return changed;
}

} // namespace

int MigrateStoredCtrlHotkeys(config_t *profile)
{
    if (!profile)
        return -1;
    // Running twice would also turn Super bindings made after the first run into Ctrl, so the
    // marker ends the call with 0.
    if (config_get_bool(profile, "General", "HotkeyCtrlMapped"))
        return 0;
    int changed = 0;
    for (const QString &name : storedHotkeyNames(profile)) {
        const QByteArray key = name.toUtf8();
        const char *text = config_get_string(profile, "Hotkeys", key.constData());
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text ? text : ""), &error);
        // A value that is not valid JSON stays as it is and does not stop the others.
        if (error.error != QJsonParseError::NoError)
            continue;
        QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        const int n = mapCommandToControl(value);
        if (!n)
            continue;
        changed += n;
        const QJsonDocument out = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        config_set_string(profile, "Hotkeys", key.constData(), out.toJson(QJsonDocument::Compact).constData());
    }
    // Set even when nothing was changed, so that command bindings stored later are kept.
    config_set_bool(profile, "General", "HotkeyCtrlMapped", true);
    if (config_save_safe(profile, "tmp", nullptr) != CONFIG_SUCCESS)
        APP_LOG_WARN("the profile's hotkeys could not be saved after Ctrl was mapped");
    if (changed)
        APP_LOG_INFO("%d stored hotkey bindings read as Ctrl", changed);
    return changed;
}

bool LineEditCanceled(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

bool LineEditChanged(QEvent *event)
{
    // Answers true for the keys that finish an edit and for loss of focus. Press and release both
    // count, so one Tab stroke can answer true twice if the caller passes both events.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return false;
        }
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

QDataStream &operator<<(QDataStream &out, const RIRScene &scene)
{
    // An empty holder is written as an empty string, so the stream always holds one string per
    // scene and the reader stays in step.
    rir_source_t *source = scene.Get() ? rir_scene_get_source(scene.Get()) : nullptr;
    const char *uuid = source ? rir_source_get_uuid(source) : nullptr;
    return out << QString::fromUtf8(uuid ? uuid : "");
}

QDataStream &operator>>(QDataStream &in, RIRScene &scene)
{
    QString uuid;
    in >> uuid;
    rir_source_t *source = rir_get_source_by_uuid(uuid.toUtf8().constData());
    // A UUID that is unknown or belongs to a source that is no scene leaves the holder empty.
    rir_scene_t *found = source ? rir_scene_from_source(source) : nullptr;
    // The holder takes its own reference; the looked-up one is ours to drop.
    scene = found;
    rir_source_release(source);
    return in;
}

QDataStream &operator<<(QDataStream &out, const RIRSource &source)
{
    const char *uuid = source.Get() ? rir_source_get_uuid(source.Get()) : nullptr;
    return out << QString::fromUtf8(uuid ? uuid : "");
}

QDataStream &operator>>(QDataStream &in, RIRSource &source)
{
    QString uuid;
    in >> uuid;
    rir_source_t *found = rir_get_source_by_uuid(uuid.toUtf8().constData());
    source = found;
    // Released only after the holder has taken its reference; the other order could free the
    // source in between.
    rir_source_release(found);
    return in;
}

QDataStream &operator<<(QDataStream &out, const std::vector<std::shared_ptr<RIRSignal>> &)
{
    // Nothing is written for signal connections, and the reader below likewise takes nothing, so
    // the two must change together.
    return out;
}

QDataStream &operator>>(QDataStream &in, std::vector<std::shared_ptr<RIRSignal>> &)
{
    return in;
}

void RegisterStreamOperators()
{
    qRegisterMetaType<RIRScene>();
    qRegisterMetaType<RIRSource>();
}

QString SelectDirectory(QWidget *parent, QString title, QString path)
{
    // The locker is a local, so it lasts until the dialog has returned; the same holds for the
    // three pickers below. A cancelled dialog gives an empty result.
    vex::HotKeyLocker locker;
    return QFileDialog::getExistingDirectory(parent, title, path,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString SaveFile(QWidget *parent, QString title, QString path, QString extensions)
{
    vex::HotKeyLocker locker;
    return QFileDialog::getSaveFileName(parent, title, path, extensions);
}

QString OpenFile(QWidget *parent, QString title, QString path, QString extensions)
{
    vex::HotKeyLocker locker;
    return QFileDialog::getOpenFileName(parent, title, path, extensions);
}

QStringList OpenFiles(QWidget *parent, QString title, QString path, QString extensions)
{
    vex::HotKeyLocker locker;
    return QFileDialog::getOpenFileNames(parent, title, path, extensions);
}

void DeleteLayout(QLayout *layout)
{
    if (!layout)
        return;
    // takeAt(0) hands over the item and moves the rest up, so the loop ends when the layout is
    // empty.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *child = item->layout()) {
            // A nested layout is its own layout item, so the recursive call already deletes the
            // item; going on to the deletes below would free it twice.
            DeleteLayout(child);
            continue;
        }
        // Spacer items have no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    delete layout;
}

void SetComboItemEnabled(QComboBox *combo, int index, bool enabled)
{
    // Only a standard item model allows flags to be set per item; with another model the call has
    // no effect.
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model)
        return;
    if (QStandardItem *item = model->item(index, 0))
        item->setFlags(enabled ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags);
}

void setClasses(QWidget *widget, const QString &newClasses)
{
    if (widget->property("class").toString() == newClasses)
        return;
    widget->setProperty("class", newClasses);
    const QString sheet = widget->styleSheet();
    // Changing the property does not restyle the widget by itself. Putting in a different sheet
    // and then the old one makes Qt evaluate the class selectors again.
    widget->setStyleSheet(QStringLiteral("/* */"));
    widget->setStyleSheet(sheet);
}

void TruncateLabel(QLabel *label, QString newText, int length)
{
    if (newText.length() < length) {
        label->setToolTip(QString());
        if (label->text() != newText)
            label->setText(newText);
        return;
    }
    // With the default length of 80, a text of 100 characters shows its first 80 and "...", and
    // the tool tip carries all 100. The short branch above clears the tool tip, so none is left
    // from an earlier long text.
    label->setToolTip(newText);
    const QString shown = newText.left(length) + QStringLiteral("...");
    if (label->text() != shown)
        label->setText(shown);
}

void RefreshToolBarStyling(QToolBar *toolBar)
{
    for (QAction *action : toolBar->actions()) {
        QWidget *widget = toolBar->widgetForAction(action);
        if (!widget)
            continue;
        // Removing and reapplying the style makes selectors that depend on changed properties take
        // effect.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

namespace {

// Event filter that shows the watched widget's own tool tip on a left button release. Other
// events, and clicks while the tip is empty, go on to the widget as usual.
class ToolTipOnClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *mark = qobject_cast<QWidget *>(watched);
        if (mark && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !mark->toolTip().isEmpty()) {
            // The point is the mark's lower left corner in global coordinates; the tip hides once
            // the cursor leaves the mark's rectangle.
            QToolTip::showText(mark->mapToGlobal(QPoint(0, mark->height())), mark->toolTip(), mark, mark->rect());
            // Consumes the release, so the mark itself does not see it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ShowToolTipOnClick(QWidget *mark)
{
    // The mark is the filter's parent, so the filter is deleted with it.
    if (mark)
        mark->installEventFilter(new ToolTipOnClick(mark));
}
