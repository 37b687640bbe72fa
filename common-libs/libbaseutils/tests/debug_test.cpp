#include "vex-debug.h"
#include "vex-log-callbacks.h"

#include <gtest/gtest.h>
#include <vex-test-files.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdarg>
#include <cstdio>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList g_warnings;

void recordWarning(bool, const char *, const char *, int, int, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_warnings.append(QString::fromUtf8(text));
}

using vex::test::captureStdout;

} // namespace

TEST(Debugger, TracedChildIsSeenAndTheAnswerIsKept)
{
    EXPECT_FALSE(vex_is_debugger_present(-1));
    EXPECT_FALSE(vex_is_debugger_present(static_cast<int32_t>(::getpid())));
    EXPECT_FALSE(vex_is_debugger_present(999999999)) << "an unanswerable query is not traced";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(1);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFSTOPPED(status))
        GTEST_SKIP() << "tracing is not permitted here";
    EXPECT_TRUE(vex_is_debugger_present(static_cast<int32_t>(child)));

    ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    ::waitpid(child, &status, 0);
    // Remembered: the process is gone, the answer stays.
    EXPECT_TRUE(vex_is_debugger_present(static_cast<int32_t>(child)));
}

TEST(ConsoleOutput, AllTextTypesAsUtf8UpToTheFirstNul)
{
    int printed = 0;
    const QByteArray out = captureStdout([&printed] {
        vex_printf(QStringLiteral("a\u00e9"));
        vex_printf(QString::fromUtf16(u"b\0hidden", 8));
        vex_printf(QByteArray("c\xe2\x82\xac"));
        vex_printf(std::string("d"));
        vex_printf(L"e\u00fc");
        vex_printf(std::wstring(L"f"));
        vex_printf("g");
        vex_printf(static_cast<const char *>(nullptr));
        vex_printf(static_cast<const wchar_t *>(nullptr));
        // Narrow output still works after the texts above.
        printed = vex_mac_printf("|%d|%s", 7, "x");
    });
    EXPECT_EQ(printed, 4);
    EXPECT_EQ(out, QByteArray("a\xc3\xa9") + "b" + "c\xe2\x82\xac" + "d" + "e\xc3\xbc" + "fg|7|x");
}

TEST(DynamicLibrary, SuffixSearchAndHandleRecord)
{
    vex::set_log_cbs(nullptr, recordWarning, nullptr, nullptr, nullptr);
    const QString dir = QStringLiteral(VEX_UTILCORE_DL_DIR);
    // A library found only under a later suffix: the earlier ones are tried and fail first.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(QFile::copy(dir + "/vexdltest.so", other.path() + "/order.dylib"));

    struct Case
    {
        QString name;
        bool loads;
        QStringList warnings;
    };
    const Case cases[] = {
        {dir + "/vexdltest.so", true, {}},
        {dir + "/vexdltest",
         true,
         {"load library failed, path: vexdltest, error code: ",
          "load library failed, path: vexdltest.framework, error code: ",
          "load library failed, path: vexdltest.plugin, error code: ",
          "load library failed, path: vexdltest.dylib, error code: "}},
        {dir + "/missing",
         false,
         {"load library failed, path: missing, error code: ",
          "load library failed, path: missing.framework, error code: ",
          "load library failed, path: missing.plugin, error code: ",
          "load library failed, path: missing.dylib, error code: ",
          "load library failed, path: missing.so, error code: "}},
        {other.path() + "/order",
         true,
         {"load library failed, path: order, error code: ", "load library failed, path: order.framework, error code: ",
          "load library failed, path: order.plugin, error code: "}},
        {dir + "/missing.dylib", false, {"load library failed, path: missing.dylib, error code: "}},
        {dir + "/missing.SO.1", false, {"load library failed, path: missing.SO.1, error code: "}},
        {dir + "/Missing.Framework", false, {"load library failed, path: Missing.Framework, error code: "}},
        {QString(), false, {}},
    };
    for (const Case &c : cases) {
        g_warnings.clear();
        vex_dl_t library;
        EXPECT_EQ(vex_dlopen(library, c.name), c.loads) << c.name.toStdString();
        ASSERT_EQ(g_warnings.size(), c.warnings.size()) << c.name.toStdString();
        for (qsizetype i = 0; i < c.warnings.size(); ++i)
            EXPECT_TRUE(g_warnings[i].startsWith(c.warnings[i])) << g_warnings[i].toStdString();
        EXPECT_EQ(library.loaded, c.loads);
        if (c.loads) {
            auto answer = reinterpret_cast<int (*)()>(vex_dlsym(library, "vex_dltest_answer"));
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer(), 42);
            EXPECT_EQ(vex_dlsym(library, "no_such_symbol"), nullptr);
            vex_dlclose(library);
            EXPECT_EQ(library.handle, nullptr);
        } else {
            EXPECT_EQ(library.handle, nullptr);
            EXPECT_EQ(vex_dlsym(library, "vex_dltest_answer"), nullptr);
        }
    }
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);

    // A handle put in by the caller is never closed here.
    int marker = 0;
    vex_dl_t borrowed;
    borrowed.handle = &marker;
    vex_dlclose(borrowed);
    EXPECT_EQ(borrowed.handle, &marker);
}

TEST(SearchPath, FolderGoesFirstOnlyWhenNotPresent)
{
    const QByteArray saved = qgetenv("PATH");
    struct Case
    {
        QByteArray before;
        QByteArray folder;
        QByteArray after;
    };
    const Case cases[] = {
        {"/usr/bin:/bin", "/opt/tasks", "/opt/tasks:/usr/bin:/bin"},
        {"/usr/bin:/bin", "/bin", "/usr/bin:/bin"},
        {"/usr/bin:/Opt", "/opt", "/opt:/usr/bin:/Opt"},
        {"/usr/bin:/bin", "/usr", "/usr:/usr/bin:/bin"},
        {"", "/opt/tasks", "/opt/tasks"},
    };
    for (const Case &c : cases) {
        qputenv("PATH", c.before);
        vex_env_add_path(c.folder);
        EXPECT_EQ(qgetenv("PATH"), c.after) << c.before.constData() << " + " << c.folder.constData();
    }
    qunsetenv("PATH");
    vex_env_add_path(QStringLiteral("/first"));
    EXPECT_EQ(qgetenv("PATH"), QByteArray("/first"));

    qputenv("PATH", "/bin");
    vex_env_add_paths(QList<QString>{QStringLiteral("/a"), QStringLiteral("/b")});
    EXPECT_EQ(qgetenv("PATH"), QByteArray("/b:/a:/bin"));
    vex_env_add_paths(QList<QByteArray>{"/c", "/a"});
    EXPECT_EQ(qgetenv("PATH"), QByteArray("/c:/b:/a:/bin"));
    qputenv("PATH", saved);
}

TEST(ConsoleOutput, QStringPlusUtf8Text)
{
    // Qt's own operator: the text is read as UTF-8, a null pointer appends nothing.
    EXPECT_EQ(QStringLiteral("a") + "\xc3\xa9", QStringLiteral("a\u00e9"));
    EXPECT_EQ(QStringLiteral("a") + static_cast<const char *>(nullptr), QStringLiteral("a"));
}
