#pragma once
// The error every step of multitrack video preparation throws (by value; it
// has no base class, so handlers of other exceptions let it pass), and how it
// is shown to the user.
#include <QString>

#include <cstdint>

class QObject;
class QWidget;

struct MultitrackVideoError
{
    enum struct Type : int32_t {
        Critical = 0,
        Warning = 1,
        Cancel = 2,
    };

    static MultitrackVideoError critical(QString error);
    static MultitrackVideoError warning(QString error);
    static MultitrackVideoError cancel();

    // True when the user chose to go live without multitrack video.
    bool ShowDialog(QWidget *parent, const QString &multitrack_video_name) const;

    Type type = Type::Critical;
    QString error;
};

// Direct when the object lives on the calling thread, else blocking queued: a
// dialog invoked on its parent's thread with it is always waited for.
int BlockingConnectionTypeFor(QObject *object);
