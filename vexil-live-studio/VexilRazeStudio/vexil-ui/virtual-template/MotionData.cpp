/*
 * Builds the record of one background from a resource item along one of two routes. A user's own
 * file is read back whole from the item's custom attributes; a product item takes its fields from
 * the plain attributes and its paths from a search of the item's folder by file name. The search
 * runs last, because it replaces the states first derived from the item. checkResourceCached later
 * judges by these paths and states.
 */
#include "MotionData.h"

#include <vex-path.h>

#include <QFile>

namespace {

// The first file below dir whose name contains text: its path and state 1,
// else an empty path and state 4.
void find(const QString &dir, const char *text, QString &path, int &state)
{
    // An empty dir is not searched at all, so an item without a folder ends with an empty path and
    // state 4.
    const std::optional<QString> found =
        dir.isEmpty() ? std::nullopt
                      : vex_find_subdir_contains_spec_filename(dir, QLatin1String(text), Qt::CaseSensitive);
    path = found.value_or(QString());
    state = found ? MotionFileFound : MotionFileMissing;
}

// The state only records an earlier search or a stored attribute, so the disk is asked again: a
// file deleted since then counts as absent.
bool present(int state, const QString &path)
{
    return state == MotionFileFound && QFile::exists(path);
}

int fromItemState(vex::rsm::State state)
{
    switch (state) {
    case vex::rsm::State::Downloading:
        return MotionFileDownloading;
    case vex::rsm::State::Ok:
        return MotionFileDownloaded;
    case vex::rsm::State::Failed:
        return MotionFileDownloadFailed;
    default:
        return MotionFileUndetermined;
    }
}

} // namespace

MotionType MotionData::motionTypeByString(const QString &text)
{
    if (text == QLatin1String("motion"))
        return MotionType::Motion;
    if (text == QLatin1String("static"))
        return MotionType::Static;
    // The match is exact, so "Motion" gives None, and a record of type None gets no search for its
    // background and foreground files.
    return MotionType::None;
}

MotionData::MotionData(const vex::rsm::Item &source) : item(source)
{
    if (!item)
        return;
    canDelete = item.customAttr(QStringLiteral("canDelete")).toBool();
    if (canDelete) {
        const auto text = [this](const char *key) { return item.customAttr(QLatin1String(key)).toString(); };
        const auto number = [this](const char *key) { return item.customAttr(QLatin1String(key)).toInt(); };
        itemId = text("itemId");
        groupId = text("groupId");
        title = text("title");
        resourceState = number("resourceState");
        thumbnailState = number("thumbnailState");
        staticImgState = number("staticImgState");
        foregroundState = number("foregroundState");
        foregroundStaticImgState = number("foregroundStaticImgState");
        // The type is stored as the enum's number, 1 for motion and 2 for static, so renumbering
        // MotionType would change the meaning of attributes already stored.
        type = MotionType(number("type"));
        foregroundPath = text("foregroundPath");
        foregroundStaticImgPath = text("foregroundStaticImgPath");
        resourcePath = text("resourcePath");
        staticImgPath = text("staticImgPath");
        thumbnailPath = text("thumbnailPath");
        return;
    }
    itemId = item.attr(QStringLiteral("itemId")).toString();
    title = item.attr(QStringLiteral("title")).toString();
    version = item.attr(QStringLiteral("version")).toInt();
    const QList<vex::rsm::Group> groups = item.groups();
    // An item can be in several groups; the record names only the first, or none if the list is
    // empty or starts with a null group.
    groupId = groups.isEmpty() || !groups.first() ? QString() : groups.first().groupId();
    type = motionTypeByString(item.attr(QStringLiteral("type")).toString());
    resourceUrl = item.attr(QStringLiteral("resourceUrl")).toString();
    thumbnailUrl = item.attr(QStringLiteral("thumbnailUrl")).toString();
    const int state = fromItemState(item.state());
    // All five start from the item's own state, and each search below overwrites its state with 1
    // or 4. With type None only the thumbnail is searched, so the other four keep, for example, 5
    // while the item downloads.
    resourceState = staticImgState = foregroundState = foregroundStaticImgState = thumbnailState = state;
    const QString dir = item.dir();
    if (type == MotionType::Motion)
        checkMotion(dir);
    else if (type == MotionType::Static)
        checkStatic(dir);
    checkThumbnail(dir);
}

void MotionData::checkMotion(const QString &dir)
{
    find(dir, "background_motion", resourcePath, resourceState);
    find(dir, "background_static", staticImgPath, staticImgState);
    find(dir, "foreground_motion", foregroundPath, foregroundState);
    find(dir, "foreground_static", foregroundStaticImgPath, foregroundStaticImgState);
}

void MotionData::checkStatic(const QString &dir)
{
    find(dir, "background_static", resourcePath, resourceState);
    // A static background has one file per layer, so that file fills both halves of the pair
    // tested by checkResourceCached.
    staticImgPath = resourcePath;
    staticImgState = resourceState;
    find(dir, "foreground_static", foregroundPath, foregroundState);
    foregroundStaticImgPath = foregroundPath;
    foregroundStaticImgState = foregroundState;
}

void MotionData::checkThumbnail(const QString &dir)
{
    find(dir, "thumbnail", thumbnailPath, thumbnailState);
}

bool MotionData::checkResourceCached() const
{
    if (!present(thumbnailState, thumbnailPath))
        return false;
    if (present(resourceState, resourcePath) && present(staticImgState, staticImgPath))
        return true;
    // Reached when the background pair is incomplete; half a background and half a foreground do
    // not add up to a usable pair.
    return present(foregroundState, foregroundPath) && present(foregroundStaticImgState, foregroundStaticImgPath);
}
