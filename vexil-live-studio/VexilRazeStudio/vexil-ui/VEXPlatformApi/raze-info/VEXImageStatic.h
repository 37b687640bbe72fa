#pragma once
// The process-wide map from a thumbnail URL to the file of its finished
// download, so that a thumbnail is fetched once (main thread).
#include <QMap>
#include <QString>

class VEXImageStatic
{
public:
    static VEXImageStatic *instance();
    // The stored file, empty when none.
    QString path(const QString &url) const { return m_paths.value(url); }
    void store(const QString &url, const QString &path) { m_paths.insert(url, path); }

private:
    VEXImageStatic() = default;
    QMap<QString, QString> m_paths;
};
