// GoogleTest main shared by every test program.
//
// Each run gets a fresh temporary HOME with its own XDG folders, so no test
// ever reads or writes the real user's files. The folder is removed at exit.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#ifdef VEX_TEST_GUI
#include <QApplication>
using VexTestApplication = QApplication;
#else
#include <QCoreApplication>
using VexTestApplication = QCoreApplication;
#endif

namespace {

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

void makeFolder(const QString &path)
{
    QDir().mkpath(path);
}

} // namespace

int main(int argc, char **argv)
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vex-test-home-XXXXXX");
    if (!home->isValid()) {
        fprintf(stderr, "test main: cannot create a temporary home folder\n");
        return 1;
    }
    const QString root = home->path();
    const QString runtime = root + "/.runtime";
    makeFolder(root + "/.config");
    makeFolder(root + "/.cache");
    makeFolder(root + "/.local/share");
    makeFolder(root + "/.local/state");
    makeFolder(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    setEnv("HOME", root);
    setEnv("XDG_CONFIG_HOME", root + "/.config");
    setEnv("XDG_CACHE_HOME", root + "/.cache");
    setEnv("XDG_DATA_HOME", root + "/.local/share");
    setEnv("XDG_STATE_HOME", root + "/.local/state");
    setEnv("XDG_RUNTIME_DIR", runtime);
    setEnv("TMPDIR", QDir::tempPath());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
#ifdef VEX_BUNDLE_DIR
    setEnv("VEX_BUNDLE_DIR", QStringLiteral(VEX_BUNDLE_DIR));
#endif
#ifdef VEX_TEST_EXTRA_ENV
    for (const QString &entry : QStringLiteral(VEX_TEST_EXTRA_ENV).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            setEnv(entry.left(eq).toUtf8().constData(), entry.mid(eq + 1));
    }
#endif

    int result = 0;
    {
        VexTestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.reset();
    return result;
}
