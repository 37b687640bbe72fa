#pragma once

// The sub-process's half of the channel: joins the main process that started
// this program (name, port and process id from the command line), fetches its
// attributes, reports progress and the exit, and watches the main process.

#include "vex-ipc.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

#include "vex-procchannel-export.h"

VEX_PROCCHANNEL_BEGIN_EXPORTS

namespace vex::ipc::subproc {

class Subproc;
class SubprocImpl;
struct ParamsImpl;

using Listener = std::function<void(Subproc, vex::ipc::Event, const QHash<QString, QVariant> &)>;

class Params
{
public:
    Params();

    QString name() const;
    const Params &name(const QString &name) const;
    uint16_t serverPort() const;
    const Params &serverPort(uint16_t port) const;
    const Params &listen(QObject *receiver, const Listener &listener) const;

    std::shared_ptr<ParamsImpl> impl() const { return d; }

private:
    std::shared_ptr<ParamsImpl> d;
};

class Subproc
{
public:
    Subproc() = default;
    explicit Subproc(std::shared_ptr<SubprocImpl> impl) : d(std::move(impl)) {}

    // Name, port and main process id known, and the status Running or CloseRequested.
    explicit operator bool() const;
    vex::ipc::Status status() const;
    QStringList args() const;
    QString env(const char *name, const QString &defaultValue = QString()) const;
    QHash<QString, QVariant> attrs() const;
    QVariant attr(const QString &key, const QVariant &defaultValue = QVariant()) const;
    QString errors() const;

    bool progress(int type, int percent, const QString &msg) const;
    void exit(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg) const;
    bool send(int type, const QJsonObject &msg) const;
    bool allowClose(bool allow) const;

    bool isMainClosed(int timeoutMs) const;
    bool closeMain(int timeoutMs, vex::ipc::WaitWay way) const;
    bool killMain() const;
    bool reopen(int mainProcessId, uint16_t serverPort) const;

    bool isNull() const { return d == nullptr; }

private:
    std::shared_ptr<SubprocImpl> d;
};

// On the application object's thread only (else a null handle). The first
// call joins the channel and returns when the handshake has ended; later
// calls return the same instance.
Subproc init(const Params &params);

// The application teardown step, also callable directly.
void cleanup();

} // namespace vex::ipc::subproc

VEX_PROCCHANNEL_END_EXPORTS
