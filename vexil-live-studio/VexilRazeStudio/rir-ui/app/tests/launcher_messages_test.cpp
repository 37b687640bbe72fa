// Messages of a launcher: the logged line and the handlers of a type.
#include <launcher-messages.h>

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStringList>

namespace {

// Qt's message handler is a plain function pointer and can capture nothing, so the text reaches
// the test through this list at namespace scope. The test empties it before each case.
QStringList lines;

void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    lines.append(text);
}

} // namespace

TEST(LauncherMessages, TheLineShowsTypeAndBodyWithTheirDefaults)
{
    struct Case
    {
        const char *what;
        QHash<QString, QVariant> params;
        QString line;
    };
    // Only a body held as a QJsonObject is shown. A text, a QVariantMap or a QVariantHash gives
    // the same empty object as no body at all. The type goes through a number conversion, so the
    // text "8" gives 8 and "eight" gives 0.
    const Case cases[] = {
        {"running path",
         {{"type", 8}, {"msg", QJsonObject{{"runningPath", "/tmp/a.vsc"}}}},
         R"( proc   params  8  body  QJsonObject({"runningPath":"/tmp/a.vsc"}))"},
        {"no body", {{"type", 8}}, " proc   params  8  body  QJsonObject()"},
        {"a body of another type", {{"type", 8}, {"msg", "text"}}, " proc   params  8  body  QJsonObject()"},
        {"a body given as a variant map",
         {{"type", 8}, {"msg", QVariantMap{{"runningPath", "/tmp/a.vsc"}}}},
         " proc   params  8  body  QJsonObject()"},
        {"a body given as a variant hash",
         {{"type", 8}, {"msg", QVariantHash{{"runningPath", "/tmp/a.vsc"}}}},
         " proc   params  8  body  QJsonObject()"},
        {"a type that is no number", {{"type", "eight"}}, " proc   params  0  body  QJsonObject()"},
        {"a type given as text digits", {{"type", "8"}}, " proc   params  8  body  QJsonObject()"},
    };
    // The handler is global to the process, so the previous one is kept here and put back after
    // the last case.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    for (const Case &c : cases) {
        lines.clear();
        readMsgFun(vex::ipc::subproc::Subproc(), vex::ipc::Event::MsgReceived, c.params);
        // The line must have arrived by the time readMsgFun returns, as nothing here waits for it.
        ASSERT_EQ(lines.size(), 1) << c.what;
        EXPECT_EQ(lines.first(), c.line) << c.what;
    }
    qInstallMessageHandler(previous);
}

TEST(LauncherMessages, EveryHandlerOfTheTypeRunsInTheOrderAdded)
{
    VEXLauncherMsgRegistry *registry = VEXLauncherMsgRegistry::instance();
    EXPECT_EQ(registry, VEXLauncherMsgRegistry::instance());

    QStringList calls;
    registry->add(kLauncherRunningPathMsg, [&](auto, auto, const auto &) { calls << "first"; });
    registry->add(kLauncherRunningPathMsg, [&](auto, auto, const auto &) { calls << "second"; });
    // This handler is under type 9, so the dispatch of type 8 must pass it by.
    registry->add(9, [&](auto, auto, const auto &) { calls << "other type"; });

    // The type is written as the number 8 while the handlers were added under the constant, so
    // this also holds the constant to 8.
    registry->dispatch(vex::ipc::subproc::Subproc(), vex::ipc::Event::MsgReceived, {{"type", 8}});
    EXPECT_EQ(calls, (QStringList{"first", "second"}));
}
