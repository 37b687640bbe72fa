#pragma once
// Capture permissions of a source or a source type: which one it needs,
// whether this desktop grants it, and the alert that tells the user what to
// change when it does not. On Linux a permission is the access to the device
// nodes, the sound server's socket, or an X11 display to capture; a desktop
// that decides only when capture starts is answered as it stands now.
#include <rir/rir-source.h>

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

class VEXPermissionHelper
{
public:
    enum AVType : int {
        None = 0,
        Audio = 1,
        Video = 2,
        Lens = 3,
        LensMobile = 4,
        Screen = 5,
        ScreenAudio = 6,
    };
    enum AVStatus : int {
        Allowed = 0,
        NotDetermined = 1,
        Denied = 2,
        Restricted = 3,
    };

    static AVStatus checkPermissionWithSource(rir_source_t *source, AVType &type);
    static AVStatus checkPermissionWithSource(const QString &id, AVType &type);
    // The callback would report a started request; this desktop starts none.
    static AVStatus getVideoPermissonStatus(const QObject *receiver, void (*callback)(void *, bool));
    static AVStatus getAudioPermissonStatus(const QObject *receiver, void (*callback)(void *, bool));
    static AVStatus getScreenRecordPermissonStatus();
    // Shows the alert for a denied or restricted permission (modal, main
    // thread), then calls done; nothing at all for type None or a status
    // below Denied.
    static void showPermissionAlertIfNeeded(AVType type, AVStatus status, QWidget *parent,
                                            const std::function<void()> &done);

    // The permission a source type id needs.
    static AVType typeOfSourceId(const QString &id);
    // The alert text key of a type ("" for None).
    static const char *alertKey(AVType type);
    // Where device nodes are looked up ("/dev" unless a test points elsewhere).
    static void setDeviceFolder(const QString &folder);
};
