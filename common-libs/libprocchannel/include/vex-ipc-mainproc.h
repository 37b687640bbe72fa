#pragma once

// The main process's half of the channel: one process-wide server on the
// loopback address, a registry of named sub-processes, their child programs
// and the events they raise. The child gets "--libipc-subproc-name=",
// "--libipc-mainproc-server-port=" and "--libipc-mainproc-process-id="
// appended behind its own arguments.
//
// A connection may speak for a sub-process only when its peer end belongs to
// the child process started under that name and no other live connection
// holds the name.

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

namespace vex::ipc::mainproc {

enum class CloseWay {
    Close = 0,
    Kill = 1,
};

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
    QString program() const;
    const Params &program(const QString &program) const;
    QStringList args() const;
    const Params &args(const QStringList &args) const;
    const Params &arg(const QString &arg) const;
    QHash<QString, QVariant> attrs() const;
    const Params &attrs(const QHash<QString, QVariant> &attrs) const;
    QVariant attr(const QString &key) const;
    const Params &attr(const QString &key, const QVariant &value) const;
    bool autoClose() const;
    const Params &autoClose(bool autoClose, CloseWay closeWay, int closeTimeout, int killExitCode) const;
    CloseWay closeWay() const;
    int closeTimeout() const;
    int killExitCode() const;
    const Params &listen(QObject *receiver, const Listener &listener) const;

    explicit Params(std::shared_ptr<ParamsImpl> impl) : d(std::move(impl)) {}
    std::shared_ptr<ParamsImpl> impl() const { return d; }

private:
    std::shared_ptr<ParamsImpl> d;
};

class Subproc
{
public:
    Subproc() = default;
    explicit Subproc(std::shared_ptr<SubprocImpl> impl) : d(std::move(impl)) {}

    explicit operator bool() const { return d != nullptr; }
    bool operator==(const Subproc &other) const { return d == other.d; }
    bool operator!=(const Subproc &other) const { return d != other.d; }
    bool operator==(const QString &name) const;
    bool operator!=(const QString &name) const { return !(*this == name); }

    Params params() const;
    void saveDefaultProgram() const;
    void resetProgram() const;
    void saveDefaultArgs() const;
    void resetArgs() const;
    void saveDefaultAttrs() const;
    void resetAttrs() const;

    vex::ipc::Status status() const;
    QString errors() const;
    QHash<QString, QVariant> exitAttrs() const;
    QVariant exitAttr(const QString &key) const;
    int exitCode() const;
    QString exitMsg() const;

    bool open() const;
    bool close() const;
    void kill(int exitCode) const;
    // Must not be called on the channel thread. Negative: no limit; 0: no waiting.
    bool wait(int timeoutMs) const;
    void allowClose(bool allow) const;
    bool send(int customType, const QJsonObject &msg) const;

    // The process id of the running child, 0 when there is none.
    uint32_t processId() const;

    std::shared_ptr<SubprocImpl> impl() const { return d; }

private:
    std::shared_ptr<SubprocImpl> d;
};

// Main thread only; an empty handle off it or for an empty name.
Subproc create(const Params &params);
// Main thread only (else 0): starts the server when needed.
uint16_t listenPort();
// 0 while there is no server.
uint16_t getServerPort();
void asyncCallInMain(const std::function<void()> &function);
void closeAll();
void killAll(int exitCode);
void waitAll(int timeoutMs);
// The application teardown step, also callable directly: closes or kills the
// sub-processes marked for it, waits for them and stops the channel thread.
void shutdown();

} // namespace vex::ipc::mainproc

VEX_PROCCHANNEL_END_EXPORTS
