/*
 * Recognises and reads this program's own JSON collections. The detection, naming and import
 * functions each parse the file again through readOwn, so none depends on an earlier call, and
 * failure is told by "Null" or a non-zero code.
 */
#include "scene-collection-importers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
constexpr const char *kOwnProgram = "VexilRazeStudio";

// The file's content when it is a collection of this program: a JSON object
// with a "sources" array.
bool readOwn(const std::string &path, QJsonObject &out)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    // Filled even when the "sources" check below fails, so callers use it only after a true
    // result.
    out = document.object();
    return out.value(QStringLiteral("sources")).isArray();
}
} // namespace

void ImportersInit() {}

std::string DetectProgram(const std::string &path)
{
    QJsonObject object;
    if (!QFileInfo::exists(QString::fromStdString(path)) || !readOwn(path, object))
        return "Null";
    return kOwnProgram;
}

std::string GetSCName(const std::string &path, const std::string &program)
{
    if (program != kOwnProgram)
        return "Null";
    QJsonObject object;
    if (!readOwn(path, object))
        return "Null";
    QString name = object.value(QStringLiteral("name")).toString();
    // completeBaseName cuts at the last dot: "My.show.json" becomes "My.show".
    if (name.isEmpty())
        name = QFileInfo(QString::fromStdString(path)).completeBaseName();
    return name.toStdString();
}

int ImportSC(const std::string &path, std::string &name, QJsonObject &result)
{
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return 1;
    QJsonObject object;
    if (!readOwn(path, object))
        return 2;
    // The file's own name wins, then the caller's name unless it is empty or "Null", then the file
    // name.
    if (object.value(QStringLiteral("name")).toString().isEmpty())
        object.insert(QStringLiteral("name"), name.empty() || name == "Null"
                                                  ? QFileInfo(QString::fromStdString(path)).completeBaseName()
                                                  : QString::fromStdString(name));
    // The parameter also carries the result back: the caller receives the name that was finally
    // stored.
    name = object.value(QStringLiteral("name")).toString().toStdString();
    result = object;
    return 0;
}

std::vector<std::string> ImportersFindFiles()
{
    return {};
}
