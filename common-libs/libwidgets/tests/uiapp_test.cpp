// The application object, run in a process of its own (one Qt application per process).
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The full output is kept beside the parsed facts because some checks depend on the order of the
// printed lines.
struct ProbeRun
{
    QByteArray output;
    QJsonObject facts;
};

// The probe process runs once, on the first call, and the tests that use this function share its
// result. They may therefore run alone or in any order, but none can influence the run.
const ProbeRun &probe()
{
    static ProbeRun run = []() {
        ProbeRun r;
        QProcess process;
        // Warnings on the error channel stay out of the output, whose last line has to be pure
        // JSON.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(VEX_UIAPP_PROBE), {});
        // After a minute the process is killed and waited for, so a hanging probe yields missing
        // facts instead of blocking the tests.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        r.output = process.readAllStandardOutput();
        // Trimming removes the final line break, which would otherwise make the last element
        // empty. An output of "stop-hook\n{...}\n" then ends with the JSON line.
        const QList<QByteArray> lines = r.output.trimmed().split('\n');
        // Text that is not a JSON object gives an empty object, which is why the tests check for
        // that first.
        if (!lines.isEmpty())
            r.facts = QJsonDocument::fromJson(lines.last()).object();
        return r;
    }();
    return run;
}

} // namespace

TEST(UiApp, RunsTheStartHooksInOrderAndTheStopHooksAtTheEnd)
{
    const ProbeRun &run = probe();
    ASSERT_FALSE(run.facts.isEmpty()) << run.output.toStdString();
    EXPECT_EQ(run.facts.value("startHooks").toInt(), 1);
    EXPECT_EQ(run.facts.value("hookOrder").toArray(), QJsonArray({"first", "second"}));
    EXPECT_TRUE(run.output.contains("stop-hook\n"));
    // indexOf() returns -1 for missing text, which would also pass here, so the check above for
    // its presence is needed too. The facts are printed after the stop hook has run.
    EXPECT_LT(run.output.indexOf("stop-hook"), run.output.lastIndexOf('{'));
}

TEST(UiApp, AppliesTheGlobalStyleSheetsAndTheProxyStyle)
{
    const QJsonObject facts = probe().facts;
    // A key that is missing reads as 0 or false, so without this check the comparisons with 0
    // below would pass on an empty result.
    ASSERT_FALSE(facts.isEmpty());
    EXPECT_TRUE(facts.value("instance").toBool());
    EXPECT_TRUE(facts.value("instanceAfter").toBool());
    const QJsonArray names = facts.value("cssNames").toArray();
    // The exact count is asserted before the first and last names are read. Adding or removing a
    // style sheet means changing this number.
    ASSERT_EQ(names.size(), 20);
    EXPECT_EQ(names.first().toString(), "Common");
    EXPECT_EQ(names.last().toString(), "VEXWindow");
    // One entry holding an empty string, which is not the same as an empty list.
    EXPECT_EQ(facts.value("csses").toArray(), QJsonArray({""}));
    EXPECT_TRUE(facts.value("sheetHasToolTip").toBool());
    EXPECT_TRUE(facts.value("sheetHasDialogView").toBool());
    EXPECT_TRUE(facts.value("sheetEqualsNamed").toBool());
    EXPECT_EQ(facts.value("style").toString(), "VEXStyle");
    EXPECT_EQ(facts.value("wakeUpDelay").toInt(), 0);
    EXPECT_EQ(facts.value("subMenuOverlap").toInt(), 0);
    EXPECT_EQ(facts.value("tabAlignment").toInt(), int(Qt::AlignLeft));
    EXPECT_TRUE(facts.value("effectsOff").toBool());
    EXPECT_TRUE(facts.value("currentIsAppDir").toBool());
}

TEST(UiApp, LoadsTheControlPicturesAtTheirSizes)
{
    const QJsonObject facts = probe().facts;
    ASSERT_FALSE(facts.isEmpty());
    // Each kind of control has eight pictures, and all eight must have the same width.
    for (const auto &[key, width] :
         {std::pair<const char *, int>{"checkWidths", 60}, {"radioWidths", 72}, {"switchWidths", 112}}) {
        const QJsonArray widths = facts.value(key).toArray();
        ASSERT_EQ(widths.size(), 8) << key;
        for (const QJsonValue &w : widths)
            EXPECT_EQ(w.toInt(), width) << key;
    }
    // These pairs were compared inside the probe, which passes on only the outcome.
    EXPECT_TRUE(facts.value("radioHoverIsNormal").toBool());
    EXPECT_TRUE(facts.value("checkPressedIsHover").toBool());
    EXPECT_TRUE(facts.value("checkOnDiffersFromOff").toBool());
}

TEST(UiApp, ToolTipsShowAtOnceAboveTheWidgetAndHideOverOtherWidgets)
{
    const QJsonObject facts = probe().facts;
    ASSERT_FALSE(facts.isEmpty());
    // A tip without text must not appear at all, unlike the one checked next.
    EXPECT_FALSE(facts.value("emptyTipShown").toBool());
    EXPECT_TRUE(facts.value("tipShown").toBool());
    EXPECT_TRUE(facts.value("tipAboveCentre").toBool());
    EXPECT_TRUE(facts.value("tipKeptOverIgnoring").toBool());
    EXPECT_TRUE(facts.value("tipHiddenOverOther").toBool());
    EXPECT_TRUE(facts.value("tipHiddenOverItself").toBool());
    EXPECT_TRUE(facts.value("followTipShown").toBool());
    EXPECT_TRUE(facts.value("followTipNearCursor").toBool());
}

// The real pointer resting on a wide label, also right of its centre where the tip is placed: the tip stays,
// and never under the pointer.
TEST(UiApp, ATipStaysWhileTheRealPointerRestsAnywhereOnItsWidget)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server";
    // This test starts a process of its own, since the shared run is made without the hover
    // argument.
    QProcess process;
    process.start(QStringLiteral(VEX_UIAPP_PROBE), {QStringLiteral("--hover")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray output = process.readAllStandardOutput();
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QJsonObject facts = QJsonDocument::fromJson(lines.last()).object();
    // The remaining facts mean something only if the pointer could really be used, so the test
    // stops here otherwise.
    ASSERT_TRUE(facts.value("pointer").toBool()) << output.toStdString();
    EXPECT_TRUE(facts.value("left").toBool()) << output.toStdString();
    EXPECT_TRUE(facts.value("right").toBool()) << "the tip right of the centre went at once";
    // Staying visible is not enough: the tip must not cover the pointer on either side.
    EXPECT_FALSE(facts.value("leftCovered").toBool());
    EXPECT_FALSE(facts.value("rightCovered").toBool());
}
