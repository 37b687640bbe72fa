#pragma once

// Shared pieces of the task runner: its events and the typed readers of the
// task list. A value of the wrong JSON type reads as the default.

#include <vex-ipc-mainproc.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "vex-taskrunner-export.h"

VEX_TASKRUNNER_BEGIN_EXPORTS

namespace vex::task {

enum class Event {
    ProgressChanged = 0,
    TaskFinished = 1,
    AllTasksFinished = 2,
    RequireClose = 3,
};

// Result codes of the runner itself, in a task's "exitCode".
constexpr int kOpenFailedCode = 20000;
constexpr int kFailedWithDepsCode = 20001;

bool getBool(const QJsonObject &object, const QString &key, bool defaultValue);
int getInt(const QJsonObject &object, const QString &key, int defaultValue);
// A key path descends into the objects under all keys but the last.
int getInt(const QJsonObject &object, const QStringList &keys, int defaultValue);
// "kill" or "close", exact match.
vex::ipc::mainproc::CloseWay getCloseWay(const QString &text, vex::ipc::mainproc::CloseWay defaultValue);
// A JSON string, compared in lower case.
vex::ipc::mainproc::CloseWay getCloseWay(const QJsonObject &object, const QString &key,
                                         vex::ipc::mainproc::CloseWay defaultValue);
vex::ipc::mainproc::CloseWay getCloseWay(const QJsonObject &object, const QStringList &keys,
                                         vex::ipc::mainproc::CloseWay defaultValue);

} // namespace vex::task

VEX_TASKRUNNER_END_EXPORTS
