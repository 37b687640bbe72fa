#pragma once
// One capture of a source, a scene or a canvas's whole output into a PNG file of
// the recording folder. Rendered, downloaded and copied on three video ticks, the
// file written on a thread of its own; deleted when done (main thread).
#include <rir/rir.hpp>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <string>
#include <thread>

#include <rir/graphics.h>

class RIRBasic;

class ScreenshotObj : public QObject
{
    Q_OBJECT
public:
    // An empty source captures the whole output; owner is told of the result (the
    // application's main window when none is given).
    explicit ScreenshotObj(rir_source_t *source, RIRBasic *owner = nullptr);
    ~ScreenshotObj() override;

    // Registers the tick callback; notify chooses the toast, last path and event at the end.
    void Start(bool notify);
    void Screenshot();
    void Download();
    void Copy();
    void MuxAndFinish();

    gs_texrender_t *texrender = nullptr;
    gs_stagesurf_t *stagesurf = nullptr;
    RIRWeakSource weakSource;
    QPointer<RIRBasic> owner;
    std::string path;
    QImage image;
    uint32_t cx = 0;
    uint32_t cy = 0;
    std::thread thread;
    std::atomic<int> stage{0};
    bool notify = true;
    bool vertical = false;
    // Whether the file was written (read after the save thread has been joined).
    std::atomic<bool> written{false};

public slots:
    void Save();

signals:
    // The written file's path; empty when it could not be written.
    void Finished(const QString &path);
};
