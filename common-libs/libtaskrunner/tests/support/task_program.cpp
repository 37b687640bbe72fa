// A task program for the runner tests. Its first argument picks what it does:
//   ok        exits with 0 and {"from": its name, "seen": the attributes it got}
//   fail      exits with 3
//   progress  reports 40 % "working", then exits with 0
//   sleep     runs until asked to close (then exits with 9 "closed") or killed
//   crash     ends with status 6 without exit information
//   texts     exits with 0 and its texts: {"own": tr("hello"), "qt": Qt's translation, "none": tr("absent"),
//             "comma": tr("wait"), "qtComma": Qt's translation of "wait"}
// Run arguments follow the task's own parameters.

#include "vex-task-subproc.h"

#include <vex-ipc-subproc.h>

#include <vex-cmdline.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <unistd.h>

using namespace vex::task;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);
    const QString mode = app.arguments().value(1);

    subproc::Params params;
    params.listen([](subproc::Task task, Event event, const QHash<QString, QVariant> &) {
        if (event == Event::RequireClose)
            task.exit(9, {{QStringLiteral("closed"), true}}, QStringLiteral("closed"));
    });
    const subproc::Task task = subproc::init(params);
    QTimer::singleShot(0, [&] {
        QHash<QString, QVariant> seen = task.attrs();
        seen.insert(QStringLiteral("args"), task.args().mid(1));
        if (mode == QLatin1String("ok")) {
            task.exit(0, {{QStringLiteral("seen"), seen}, {QStringLiteral("from"), task.attr("tag")}}, "fine");
        } else if (mode == QLatin1String("fail")) {
            task.exit(3, {}, QStringLiteral("failed on purpose"));
        } else if (mode == QLatin1String("progress")) {
            task.progress(40, QStringLiteral("working"));
            task.exit(0, {}, QString());
        } else if (mode == QLatin1String("crash")) {
            ::_exit(6);
        } else if (mode == QLatin1String("texts")) {
            task.exit(0,
                      {{QStringLiteral("own"), task.tr("hello")},
                       {QStringLiteral("qt"), QCoreApplication::translate("any", "hello")},
                       {QStringLiteral("untranslated"), QCoreApplication::translate("any", "absent")},
                       {QStringLiteral("none"), task.tr(QStringLiteral("absent"))},
                       {QStringLiteral("comma"), task.tr("wait")},
                       {QStringLiteral("qtComma"), QCoreApplication::translate("any", "wait")},
                       {QStringLiteral("installed"), task.hasTranslator()}},
                      QString());
        }
    });
    const int code = app.exec();
    vex::ipc::subproc::cleanup();
    return code;
}
