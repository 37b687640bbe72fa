/*
 * Writes a small shell script and a desktop entry that runs it, so a test can see whether the
 * entry was started and with what arguments. Script and test talk through two files in the
 * temporary folder: the script appends to "started", which launches() reads, and polls for "stop",
 * which stop() writes. The constructor settles the command, so installing comes after it and
 * before the lookup under test.
 */
#pragma once
// The camera-effects application as a system-wide desktop entry whose program
// records its arguments and runs until told to stop. With a start delay the
// entry's command waits that long before the application itself runs.
#include <vex-mac-api.h>
#include <vex-path.h>
#include <vex-test-files.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vex::test {

class LensEntry
{
public:
    explicit LensEntry(int startDelaySeconds = 0)
    {
        program = root.filePath("VexilLens");
        // Each start appends its arguments joined as one line; a start without arguments leaves an
        // empty line, which launches() skips. The loop ends by itself after 600 rounds of 0.1 s,
        // about a minute.
        writeScript(program, "echo \"$*\" >> \"" + root.filePath("started").toUtf8() + "\"\nn=0\nwhile [ ! -f \"" +
                                 root.filePath("stop").toUtf8() +
                                 "\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n");
        command = program;
        if (startDelaySeconds > 0) {
            command = root.filePath("lens-launcher");
            // exec puts the program in the shell's place, and the quoted "$@" hands on arguments
            // with blanks unsplit.
            writeScript(command, "sleep " + QByteArray::number(startDelaySeconds) + "\nexec \"" + program.toUtf8() +
                                     "\" \"$@\"\n");
        }
        qputenv("XDG_DATA_DIRS", root.filePath("system").toUtf8());
    }
    ~LensEntry()
    {
        stop();
        // An entry in the user's data folder lies outside root, so removing the temporary folder
        // would leave it behind.
        QFile::remove(entryIn(vex_get_user_folder(VexUserFolder::Data)));
        qunsetenv("XDG_DATA_DIRS");
    }
    static QString entryIn(const QString &dataFolder)
    {
        return dataFolder + "/applications/" + vex_libutil_api_mac::vex_lens_bundle_identifier() + ".desktop";
    }
    void installIn(const QString &dataFolder)
    {
        QDir().mkpath(dataFolder + "/applications");
        writeFile(entryIn(dataFolder), "[Desktop Entry]\nType=Application\nName=VexilLens\nExec=" + command.toUtf8() +
                                           " %U\nX-Vexil-Version=2.0.1\n");
    }
    void installSystemWide() { installIn(root.filePath("system")); }
    QStringList launches() const
    {
        QFile file(root.filePath("started"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    void stop() const { writeFile(root.filePath("stop"), "stop"); }

    QTemporaryDir root;
    // The application's own program, and what the entry runs.
    QString program;
    QString command;

private:
    static void writeScript(const QString &path, const QByteArray &body)
    {
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

} // namespace vex::test
