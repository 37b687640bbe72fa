#pragma once
// Qt helpers of the frontend (main thread unless a function says otherwise):
// message boxes, blocking work on a worker thread with the event loop kept
// alive, modifier translation, stream operators of core handles, file
// pickers that lock global hotkeys, and small widget utilities.
#include "rir-metatypes.h"

#include <rir/rir.hpp>

#include <QDataStream>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

typedef struct config_data config_t;
class QComboBox;
class QEvent;
class QLabel;
class QLayout;
class QToolBar;
class QWidget;

class RIRMessageBox : public QObject
{
    Q_OBJECT
public:
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                       QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text, bool enableRichText = false);
    static void critical(QWidget *parent, const QString &title, const QString &text);
};

// printf into at most 8191 bytes, shown in a critical box titled "Error".
void RIRErrorBox(QWidget *parent, const char *msg, ...) __attribute__((format(printf, 2, 3)));

// Runs its function once on the thread; the creator owns and deletes it after wait().
class QuickThread : public QThread
{
    Q_OBJECT
public:
    explicit QuickThread(std::function<void()> func) : func(std::move(func)) {}

private:
    void run() override { func(); }
    std::function<void()> func;
};

// Blocking helpers waiting in a nested event loop right now.
extern std::atomic<int64_t> insideEventLoop;

QThread *CreateQThread(std::function<void()> func);
// Runs func on a new thread; the calling thread keeps handling events until
// it has returned. When the application quits during the wait, the thread
// gets kBlockingShutdownWaitMs to end, then the process ends rather than hang.
void ExecuteFuncSafeBlock(std::function<void()> func);
// The same with a box that cannot be closed on screen during the wait.
void ExecuteFuncSafeBlockMsgBox(std::function<void()> func, const QString &title, const QString &text);
void EnableThreadedMessageBoxes(bool enable);
void ExecThreadedWithoutBlocking(std::function<void()> func, const QString &title, const QString &text);
constexpr int kBlockingShutdownWaitMs = 10000;

uint32_t TranslateQtKeyboardEventModifiers(Qt::KeyboardModifiers mods);
// Hotkeys stored while the hotkey field read the Ctrl key as Command carry the command bit for the
// Ctrl the user typed. Once per profile (marked with "General"/"HotkeyCtrlMapped"), every [Hotkeys]
// binding with command and without control becomes a control binding; a profile made or
// migrated since keeps its Super bindings. Returns the number of bindings changed (-1: no profile).
int MigrateStoredCtrlHotkeys(config_t *profile);
bool LineEditCanceled(QEvent *event);
bool LineEditChanged(QEvent *event);

// The scene and source operators are declared with their meta types (rir-metatypes.h).
QDataStream &operator<<(QDataStream &out, const std::vector<std::shared_ptr<RIRSignal>> &holders);
QDataStream &operator>>(QDataStream &in, std::vector<std::shared_ptr<RIRSignal>> &holders);
// Registers the stream operators with the meta-type system (once).
void RegisterStreamOperators();

QString SelectDirectory(QWidget *parent, QString title, QString path);
QString SaveFile(QWidget *parent, QString title, QString path, QString extensions);
QString OpenFile(QWidget *parent, QString title, QString path, QString extensions);
QStringList OpenFiles(QWidget *parent, QString title, QString path, QString extensions);

void DeleteLayout(QLayout *layout);
void SetComboItemEnabled(QComboBox *combo, int index, bool enabled);
void setClasses(QWidget *widget, const QString &newClasses);
void TruncateLabel(QLabel *label, QString newText, int length = 80);
void RefreshToolBarStyling(QToolBar *toolBar);
// A left click on the help mark shows its tool tip just under it, as hovering does (a click alone
// showed nothing, and the hover tip is easily missed on a small mark).
void ShowToolTipOnClick(QWidget *mark);
