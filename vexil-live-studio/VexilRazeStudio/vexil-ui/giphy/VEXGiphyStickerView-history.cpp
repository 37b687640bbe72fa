// The GIF sticker view's history file: the search words and the stickers applied
// last, read once at construction, changed in memory and written at exit.
#include "VEXGiphyStickerView.h"

#include "giphy-log.h"

#include <liblog.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Most stickers kept in recentList; the oldest falls off the end.
constexpr int kRecentMax = 24;

QString historyFolder()
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/sticker/"));
}

QJsonObject newDocument()
{
    return QJsonObject{{QStringLiteral("historyList"), QJsonArray()},
                       {QStringLiteral("recentList"), QJsonArray()},
                       {QStringLiteral("recommendList"), QJsonArray()}};
}

// recommendList is not required here, so a document without it still loads.
bool usable(const QJsonObject &document)
{
    return document.value(QStringLiteral("historyList")).isArray() &&
           document.value(QStringLiteral("recentList")).isArray();
}

void logOpenFailure(const QFile &file)
{
    VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Could not open Giphy sticker json file for writing: %s\n",
                  qUtf8Printable(file.errorString()));
}

} // namespace

QString VEXGiphyStickerView::stickerJsonPath()
{
    const QString folder = historyFolder();
    // An empty folder gives an empty path, which the callers take as having no file to work with.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("sticker.json");
}

bool VEXGiphyStickerView::CreateJsonFile() const
{
    const QString path = stickerJsonPath();
    if (path.isEmpty())
        return false;
    QDir().mkpath(historyFolder());
    QFile file(path);
    // ReadWrite creates a missing file and keeps the content of an existing one, so this also
    // proves that the file can be written.
    if (!file.open(QIODevice::ReadWrite)) {
        logOpenFailure(file);
        return false;
    }
    const bool empty = file.readAll().isEmpty();
    file.close();
    // A new file, or one left with no bytes, gets the three empty lists; other content is left for
    // InitStickerJson to judge.
    if (empty)
        return vex_write_json(path, newDocument());
    return true;
}

void VEXGiphyStickerView::InitStickerJson()
{
    if (!CreateJsonFile())
        return;
    const QString path = stickerJsonPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logOpenFailure(file);
        return;
    }
    const QByteArray text = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON is not enough: an array at the top, or a historyList that is not an array, also
    // counts as unreadable. object() is empty for a document that holds no object.
    if (error.error == QJsonParseError::NoError && usable(document.object())) {
        m_stickerDocument = document.object();
        return;
    }
    // An unreadable file is kept aside, and the history starts anew, so that
    // one bad read does not stop the history for good.
    const QString aside =
        path + QStringLiteral(".bad-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (QFile::rename(path, aside))
        VEX_LOG_WARN(MAIN_GIPHY_STICKER_MODULE, "The Giphy sticker json file was unreadable; it was kept aside.");
    m_stickerDocument = newDocument();
    // A file that parsed but lacked a usable list still passes on its recommendList; toArray()
    // gives an empty array if that is missing or of another type.
    if (!document.isNull() && document.isObject())
        m_stickerDocument.insert(QStringLiteral("recommendList"),
                                 document.object().value(QStringLiteral("recommendList")).toArray());
    vex_write_json(path, m_stickerDocument);
}

bool VEXGiphyStickerView::LoadArrayData(const QString &key, QJsonArray &array) const
{
    const QJsonValue value = m_stickerDocument.value(key);
    // Leaves the caller's array untouched on failure, so UpdateMenuList and UpdateRecentList go on
    // with an empty one.
    if (!value.isArray())
        return false;
    array = value.toArray();
    return true;
}

// Moves a known word to the front, adds a new one there, or removes it. With [cat, dog], adding
// dog gives [dog, cat], and removing dog gives [cat]. The comparison is exact, so Cat and cat are
// two entries.
bool VEXGiphyStickerView::WriteSearchHistoryToFile(const QString &keyword, bool remove)
{
    QJsonArray history;
    if (!LoadArrayData(QStringLiteral("historyList"), history))
        return false;
    bool matched = false;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QJsonObject entry = history.at(i).toObject();
        if (entry.value(QStringLiteral("content")).toString() != keyword)
            continue;
        history.removeAt(i);
        if (!remove)
            history.prepend(entry);
        matched = true;
        break;
    }
    if (!matched && !remove)
        history.prepend(QJsonObject{{QStringLiteral("content"), keyword}});
    // QJsonArray is a value, so the changed copy has to be put back into the document.
    m_stickerDocument.insert(QStringLiteral("historyList"), history);
    return true;
}

bool VEXGiphyStickerView::WriteRecentStickerDataToFile(const GiphyData &data, bool remove)
{
    QJsonArray recent;
    if (!LoadArrayData(QStringLiteral("recentList"), recent))
        return false;
    // Stickers are matched by id alone. The old entry is dropped and rebuilt from data below, so a
    // changed title or address replaces the stored one.
    for (qsizetype i = 0; i < recent.size(); ++i) {
        if (recent.at(i).toObject().value(QStringLiteral("id")).toString() == data.id) {
            recent.removeAt(i);
            break;
        }
    }
    if (!remove)
        recent.prepend(QJsonObject{{QStringLiteral("id"), data.id},
                                   {QStringLiteral("type"), data.type},
                                   {QStringLiteral("title"), data.title},
                                   {QStringLiteral("rating"), data.rating},
                                   {QStringLiteral("previewUrl"), data.previewUrl},
                                   {QStringLiteral("originalUrl"), data.originalUrl},
                                   {QStringLiteral("preview_width"), data.previewSize.width()},
                                   {QStringLiteral("preview_height"), data.previewSize.height()},
                                   {QStringLiteral("original_width"), data.originalSize.width()},
                                   {QStringLiteral("original_height"), data.originalSize.height()}});
    // One call adds at most one entry, so one removal is enough: 24 entries and a new sticker make
    // 25, and the last goes. A sticker applied again leaves the count as it was.
    if (recent.size() > kRecentMax)
        recent.removeLast();
    m_stickerDocument.insert(QStringLiteral("recentList"), recent);
    return true;
}

void VEXGiphyStickerView::DeleteHistoryItem(const QString &keyword)
{
    WriteSearchHistoryToFile(keyword, true);
}

void VEXGiphyStickerView::SaveStickerJsonData() const
{
    const QString path = stickerJsonPath();
    if (path.isEmpty())
        return;
    // Written whole through a temporary file: a crash leaves the old file or the new one.
    QString error;
    // A failed write is logged and nothing more; m_stickerDocument is unchanged, so a later call
    // can try again.
    if (!vex_write_json(path, m_stickerDocument, &error))
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Could not open Giphy sticker json file for writing: %s\n",
                      qUtf8Printable(error));
}

// Reads back the keys that WriteRecentStickerDataToFile writes, so the two must change together. A
// missing key gives an empty string or a size of 0.
GiphyData VEXGiphyStickerView::recentRecord(const QJsonObject &entry)
{
    GiphyData data;
    data.id = entry.value(QStringLiteral("id")).toString();
    data.type = entry.value(QStringLiteral("type")).toString();
    data.title = entry.value(QStringLiteral("title")).toString();
    data.rating = entry.value(QStringLiteral("rating")).toString();
    data.previewUrl = entry.value(QStringLiteral("previewUrl")).toString();
    data.originalUrl = entry.value(QStringLiteral("originalUrl")).toString();
    data.previewSize = QSize(entry.value(QStringLiteral("preview_width")).toInt(),
                             entry.value(QStringLiteral("preview_height")).toInt());
    data.originalSize = QSize(entry.value(QStringLiteral("original_width")).toInt(),
                              entry.value(QStringLiteral("original_height")).toInt());
    return data;
}
