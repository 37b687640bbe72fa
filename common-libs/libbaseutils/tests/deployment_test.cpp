/*
 * Checks that settings are read from the file named by VEXIL_DEPLOYMENT_FILE, or from a default
 * source when the variable is unset. The variable belongs to the whole process, so both tests set
 * or clear it themselves and then call vex_deployment_reload() before the next lookup.
 */
#include "vex-deployment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(Deployment, BundleFileAndOverride)
{
    qunsetenv("VEXIL_DEPLOYMENT_FILE");
    vex_deployment_reload();
    QString error;
    EXPECT_FALSE(vex_deployment_settings(&error).isEmpty()) << error.toStdString();
    EXPECT_FALSE(vex_deployment_value("hosts.gateway").isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("deploy.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"hosts": {"gateway": "http://127.0.0.1:1234"}, "n": 3})");
    file.close();
    qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
    vex_deployment_reload();
    EXPECT_EQ(vex_deployment_value("hosts.gateway"), "http://127.0.0.1:1234");
    // An absent key, a number and a path going on below a number all read as an empty string: 3 is
    // not turned into "3".
    EXPECT_TRUE(vex_deployment_value("hosts.missing").isEmpty());
    EXPECT_TRUE(vex_deployment_value("n").isEmpty());
    EXPECT_TRUE(vex_deployment_value("n.x").isEmpty());
}

TEST(Deployment, BrokenFileIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1, 2");
    file.close();
    qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
    vex_deployment_reload();
    QString error;
    EXPECT_TRUE(vex_deployment_settings(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("absent.json").toUtf8());
    vex_deployment_reload();
    // Cleared so that the last check cannot pass on the text left by the broken file.
    error.clear();
    EXPECT_TRUE(vex_deployment_settings(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
