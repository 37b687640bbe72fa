#pragma once
// The main window's screenshots (main thread): one capture at a time of a
// source, a scene or a canvas's whole output, and the path of the last file
// written.
#include <rir/rir.hpp>

#include <QObject>
#include <QPointer>
#include <QString>

class RIRBasic;

class RIRBasicScreenshots : public QObject
{
    Q_OBJECT
public:
    // window: the parent, told of each finished capture (toast, last path, event).
    explicit RIRBasicScreenshots(RIRBasic *window);
    ~RIRBasicScreenshots() override;

    // Starts a capture; an empty source captures the whole output of the canvas.
    // False (and a log line) while another one is in progress.
    bool Take(RIRSource source, bool vertical);
    bool InProgress() const { return !current.isNull(); }

    QString Last() const { return last; }
    void SetLast(const QString &path) { last = path; }

private:
    RIRBasic *window = nullptr;
    QPointer<QObject> current;
    QString last;
};
