#pragma once
// What the own live service's client needs of the platform manager and the
// main window beyond the platforms' host (main thread). The manager's library
// implements it and installs it, so this folder never links the manager.
#include <VEXErrorHandler.h>
#include <vex-platform-types.h>

#include <QMap>
#include <QString>
#include <QVariant>

#include <list>

class VEXPlatformBase;

class IVEXOwnServiceHost
{
public:
    virtual ~IVEXOwnServiceHost() = default;

    // Whether an output side streams through the service's relay: either side
    // (with dual output on, else the horizontal one), a platform's side, a side.
    virtual bool isVexilRaze() const = 0;
    virtual bool isVexilRaze(const VEXPlatformBase *platform) const = 0;
    virtual bool isVexilRaze(DualOutputType output) const = 0;

    // The output format of one side: its size and the frame rate as a fraction.
    struct OutputFormat
    {
        quint64 width = 0;
        quint64 height = 0;
        quint32 fpsNum = 30;
        quint32 fpsDen = 1;
    };
    virtual OutputFormat outputFormat(DualOutputType output) const = 0;
    // The current profile's file of that name (empty without a profile).
    virtual QString profileFile(const QString &name) const = 0;

    // The manager's records of a failed start.
    virtual void addFailedPlatform(const std::list<VEXPlatformBase *> &platforms) = 0;
    // stage: the abort reason's number, detailStage: its detail's (the
    // manager's abort tables).
    virtual void sendRazeAbort(int stage, int detailStage, const QMap<QString, QVariant> &info, int code) = 0;
    virtual QString getRazeEndReason() const = 0;
    virtual void stopMqtt(DualOutputType output) = 0;
    // Stops the streaming output of one side.
    virtual void stopStreaming(DualOutputType output) = 0;
    // The product session expired while talking to the service.
    virtual void reloginVexilExpired(const VEXErrorHandler::RetData &record) = 0;
    // The development server's tray notice of a request address.
    virtual void notifyDevServer(const QString &url) = 0;
    // After the start log of a started go-live: the notice of YouTube
    // broadcasts that do not start by themselves.
    virtual void showAutoStartNotices() {}
};
