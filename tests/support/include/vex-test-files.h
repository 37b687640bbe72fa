#pragma once

// Small file helpers that many tests share: writing and reading whole files,
// reading JSON and JSON-lines files, and catching what code prints to standard output.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vex::test {

// Writes the file, making its folder first; fails the test if it cannot.
inline void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The whole file, or empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The JSON object in the file; empty (and the test fails) when it cannot be read.
inline QJsonObject readJson(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One object a non-empty line; empty when the file cannot be read.
inline QList<QJsonObject> readJsonLines(const QString &path)
{
    QList<QJsonObject> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (!l.isEmpty())
            entries.append(QJsonDocument::fromJson(l).object());
    }
    return entries;
}

// Runs the writes with standard output sent to a file; returns what arrived.
template <typename Fn> QByteArray captureStdout(Fn writes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::close(fd);
    writes();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace vex::test
