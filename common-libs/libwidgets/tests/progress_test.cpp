// Start-up step texts and the loading-window starter.
#include "vex-ui-progress.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

TEST(ProgressTexts, TextOfACodeAndOfTheNextOne)
{
    // Without next, a code gives its own text and an unknown one such as 7 gives an empty text.
    // With next, a known code gives the step after it, so 98 leads to 100, and the last step, 200,
    // stays where it is. An unknown code with next gives the 005 text, for 7 as well as for -3.
    const struct
    {
        int code;
        bool next;
        const char *text;
    } cases[] = {
        {70, false, "070: Loading scenes and sources start"},
        {0, false, "000: Launch vexl"},
        {200, false, "Vexil is up and running"},
        {7, false, ""},
        {0, true, "005: Loading vexil locale"},
        {50, true, "070: Loading scenes and sources start"},
        {98, true, "100: show main view"},
        {100, true, "Vexil is up and running"},
        {200, true, "Vexil is up and running"},
        {7, true, "005: Loading vexil locale"},
        {-3, true, "005: Loading vexil locale"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vex_get_process_code_str(static_cast<Progress>(c.code), c.next), QString::fromUtf8(c.text))
            << c.code << (c.next ? " next" : "");
}

// This test program's folder holds no loading window.
TEST(LoadingApp, MissingProgramGivesNoHandleAndOneErrorLine)
{
    // Has to exist before the call, since its constructor installs the log callbacks and empties
    // the stored lines.
    vextest::LogSink sink;
    EXPECT_EQ(vex_create_loading_app(QStringLiteral("s"), QStringLiteral("t")), nullptr);
    const auto lines =
        sink.find(QStringLiteral("loadingApp"), QStringLiteral("create app loading process failed, error: "));
    ASSERT_EQ(lines.size(), 1);
    // The sink files lines from the error callback under level 0.
    EXPECT_EQ(lines.first().level, 0);
    // The message ends in the error code, and a failed start must not report it as 0.
    EXPECT_NE(lines.first().message, QStringLiteral("create app loading process failed, error: 0"));
    // A null handle, as returned above, must be accepted.
    vex_destory_loading_app(nullptr);
}
