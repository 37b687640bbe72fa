// Log hooks, fatal errors, memory helpers and growable strings.
#include <gtest/gtest.h>

#include <rir/base.h>
#include <rir/bmem.h>
#include <rir/dstr.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Line
{
    bool kr = false;
    int level = 0;
    std::string text;
    std::vector<std::pair<std::string, std::string>> fields;
};

struct Capture
{
    std::vector<Line> plain;
    std::vector<Line> extended;
    std::vector<std::pair<std::string, std::string>> globalFields;
};

Capture *g_capture = nullptr;

std::string format(const char *fmt, va_list args)
{
    char text[2048];
    vsnprintf(text, sizeof(text), fmt, args);
    return text;
}

void plainHandler(int level, const char *msg, va_list args, void *param)
{
    static_cast<Capture *>(param)->plain.push_back({false, level, format(msg, args), {}});
}

void extendedHandler(bool kr, int level, const char *msg, va_list args, const char *(*fields)[2], int count,
                     void *param)
{
    Line line{kr, level, format(msg, args), {}};
    for (int i = 0; i < count; ++i)
        line.fields.emplace_back(fields[i][0], fields[i][1]);
    static_cast<Capture *>(param)->extended.push_back(line);
}

void globalField(const char *name, const char *value)
{
    g_capture->globalFields.emplace_back(name, value);
}

class LogHooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_capture = &capture;
        base_set_log_handler(plainHandler, &capture);
    }
    void TearDown() override
    {
        base_set_log_handler(nullptr, nullptr);
        base_set_log_handler_ex(nullptr, nullptr);
        base_set_log_global_field_handler_cn(nullptr);
        g_capture = nullptr;
    }
    Capture capture;
};

} // namespace

TEST_F(LogHooks, PlainLinesReachThePlainHandlerWithTheirLevel)
{
    EXPECT_EQ(LOG_ERROR, 100);
    EXPECT_EQ(LOG_WARNING, 200);
    EXPECT_EQ(LOG_INFO, 300);
    EXPECT_EQ(LOG_DEBUG, 400);
    blog(LOG_WARNING, "Tried to call %s with no callbacks!", "rir_frontend_get_scenes");
    blog(LOG_DEBUG, "%d%%", 50);
    ASSERT_EQ(capture.plain.size(), 2u);
    EXPECT_EQ(capture.plain[0].level, LOG_WARNING);
    EXPECT_EQ(capture.plain[0].text, "Tried to call rir_frontend_get_scenes with no callbacks!");
    EXPECT_EQ(capture.plain[1].text, "50%");

    log_handler_t handler = nullptr;
    void *param = nullptr;
    base_get_log_handler(&handler, &param);
    EXPECT_EQ(handler, plainHandler);
    EXPECT_EQ(param, &capture);
}

TEST_F(LogHooks, LinesWithFieldsGoToTheExtendedHandler)
{
    // Without an extended handler, a line with fields still reaches the plain one;
    // a sub-process exception has no plain form and is dropped.
    const char *fields[][2] = {{"SaveCollectionDuration", "600"}};
    blogex(false, LOG_INFO, fields, 1, "RIRBasic::Save take %llu ms", 600ULL);
    blogex(false, LOG_SUBPROCESS_EXCEPTION, fields, 1, "exception");
    ASSERT_EQ(capture.plain.size(), 1u);
    EXPECT_EQ(capture.plain[0].text, "RIRBasic::Save take 600 ms");

    base_set_log_handler_ex(extendedHandler, &capture);
    const char *exception[][2] = {{"process", "VexilLogger"}, {"pid", "4242"}};
    blogex(true, LOG_SUBPROCESS_EXCEPTION, exception, 2, "sub-process %s crashed", "VexilLogger");
    blogex(false, LOG_ERROR, nullptr, 3, "no fields");
    blog(LOG_INFO, "plain stays plain");

    ASSERT_EQ(capture.extended.size(), 2u);
    EXPECT_TRUE(capture.extended[0].kr);
    EXPECT_EQ(capture.extended[0].level, -100);
    EXPECT_EQ(capture.extended[0].text, "sub-process VexilLogger crashed");
    EXPECT_EQ(capture.extended[0].fields,
              (std::vector<std::pair<std::string, std::string>>{{"process", "VexilLogger"}, {"pid", "4242"}}));
    EXPECT_TRUE(capture.extended[1].fields.empty()); // a null array counts as no fields
    ASSERT_EQ(capture.plain.size(), 2u);
    EXPECT_EQ(capture.plain[1].text, "plain stays plain");
}

TEST_F(LogHooks, GlobalFieldsGoThroughTheInstalledHandler)
{
    base_add_log_global_field_cn("ignored", "without a handler");
    base_set_log_global_field_handler_cn(globalField);
    base_add_log_global_field_cn("renderer", "CPU");
    base_add_log_global_field_cn("empty", nullptr);
    EXPECT_EQ(capture.globalFields,
              (std::vector<std::pair<std::string, std::string>>{{"renderer", "CPU"}, {"empty", ""}}));
}

TEST(CrashHandlerDeathTest, FatalErrorsReachTheHandlerAndEndTheProcess)
{
    auto handler = [](const char *format, va_list args, void *param) {
        char text[256];
        vsnprintf(text, sizeof(text), format, args);
        fprintf(stderr, "%s:%s\n", static_cast<const char *>(param), text);
        _exit(201);
    };
    EXPECT_EXIT(
        {
            static char tag[] = "handler";
            base_set_crash_handler(handler, tag);
            bcrash("rir-hotkey: Could not find hotkey id %d", 7);
        },
        ::testing::ExitedWithCode(201), "handler:rir-hotkey: Could not find hotkey id 7");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EXIT(
        {
            base_set_crash_handler(handler, const_cast<char *>("oom"));
            bmalloc(static_cast<size_t>(-1) / 2);
        },
        ::testing::ExitedWithCode(201), "oom:Out of memory while trying to allocate [0-9]+ bytes");
#endif
    // A handler that returns does not let the process go on.
    EXPECT_DEATH(
        {
            base_set_crash_handler([](const char *, va_list, void *) {}, nullptr);
            bcrash("returned");
        },
        "Fatal: returned");
}

TEST(Memory, CopiesAndCounts)
{
    const long before = bnum_allocs();
    char *copy = bstrdup("text");
    EXPECT_STREQ(copy, "text");
    char *part = bstrdup_n("abcdef", 3);
    EXPECT_STREQ(part, "abc");
    const int numbers[] = {1, 2, 3};
    auto *dup = static_cast<int *>(bmemdup(numbers, sizeof(numbers)));
    EXPECT_EQ(dup[2], 3);
    auto *zero = static_cast<char *>(bzalloc(16));
    EXPECT_EQ(zero[15], 0);
    zero = static_cast<char *>(brealloc(zero, 4096));
    EXPECT_EQ(bnum_allocs(), before + 4);
    for (void *ptr :
         {static_cast<void *>(copy), static_cast<void *>(part), static_cast<void *>(dup), static_cast<void *>(zero)})
        bfree(ptr);
    EXPECT_EQ(bnum_allocs(), before);
    EXPECT_EQ(bstrdup(nullptr), nullptr);
    bfree(nullptr);
}

TEST(Dstr, BuildsAndReplaces)
{
    struct dstr str;
    dstr_init(&str);
    EXPECT_TRUE(dstr_is_empty(&str));
    dstr_printf(&str, "%s/%s.json", "VexilRazeStudio/basic/scenes", "Untitled");
    EXPECT_STREQ(str.array, "VexilRazeStudio/basic/scenes/Untitled.json");
    dstr_replace(&str, "/", "\\\\");
    EXPECT_STREQ(str.array, "VexilRazeStudio\\\\basic\\\\scenes\\\\Untitled.json");
    dstr_copy(&str, "a-b-a");
    dstr_replace(&str, "a", "");
    EXPECT_STREQ(str.array, "-b-");
    dstr_cat(&str, "tail");
    dstr_cat_ch(&str, '!');
    dstr_catf(&str, "%03d", 7);
    EXPECT_STREQ(str.array, "-b-tail!007");
    EXPECT_EQ(str.len, 11u);
    EXPECT_EQ(dstr_cmp(&str, "-b-tail!007"), 0);
    dstr_resize(&str, 3);
    EXPECT_STREQ(str.array, "-b-");
    dstr_free(&str);
    EXPECT_EQ(str.array, nullptr);

    EXPECT_EQ(astrcmpi("Scene", "sCENE"), 0);
    EXPECT_LT(astrcmpi("abc", "abd"), 0);
    EXPECT_LT(astrcmpi(nullptr, "a"), 0);
    EXPECT_EQ(astrcmpi(nullptr, nullptr), 0);
    EXPECT_EQ(astrcmpi_n("PlugIn.x", "plugin.y", 6), 0);
    EXPECT_STREQ(astrstri("the Rir-Browser.plugin", "rir-browser"), "Rir-Browser.plugin");
    EXPECT_EQ(astrstri("abc", "x"), nullptr);
}
