/*
 * Turns calls from the music windows into data objects a background-music source understands, and
 * its answers back into play-list entries. Commands are built as an object with a "method" key and
 * leave through one place that hands them to the source's private data. Queries pass an object the
 * source fills in, which is then read with the same entry keys. No state is kept here, so the
 * source stays the only holder of list, modes and current song.
 */
#include "bgm-messages.h"

#include <rir/rir-source-info.h>

namespace vex::bgm {
namespace {

// The caller receives the owning reference and adds its own keys to the same object before sending
// it.
RIRDataAutoRelease command(const char *method)
{
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_string(data, "method", method);
    return data;
}

// A null value reads as empty text, and toInt() on that gives 0, so a numeric field without text
// becomes 0.
QString text(rir_data_t *object, const char *key)
{
    const char *value = rir_data_get_string(object, key);
    return QString::fromUtf8(value ? value : "");
}

} // namespace

// Only the address and length of the cut chosen by durationType travel; other cuts of the song are
// not written. Numbers go out as text: cut 3 lasting 2 seconds becomes "duration_type" "3" and
// "duration" "2", which is why the reader parses strings.
void writeEntry(rir_data_t *object, const VEXBgmItemData &entry)
{
    if (!object)
        return;
    rir_data_set_string(object, "title", entry.title.toUtf8().constData());
    rir_data_set_string(object, "producer", entry.producer.toUtf8().constData());
    rir_data_set_string(object, "music", entry.GetUrl(entry.durationType).toUtf8().constData());
    rir_data_set_string(object, "duration_type", QByteArray::number(entry.durationType).constData());
    rir_data_set_string(object, "duration", QByteArray::number(entry.GetDuration(entry.durationType)).constData());
    rir_data_set_string(object, "group", entry.group.toUtf8().constData());
    rir_data_set_string(object, "cover_path", entry.coverPath.toUtf8().constData());
    rir_data_set_bool(object, "is_local_file", entry.isLocalFile);
    rir_data_set_bool(object, "has_cover", entry.hasCover);
    rir_data_set_bool(object, "is_current", entry.isCurrent);
    rir_data_set_bool(object, "is_disable", entry.isDisable);
}

VEXBgmItemData readEntry(rir_data_t *object)
{
    VEXBgmItemData entry;
    if (!object)
        return entry;
    entry.title = text(object, "title");
    entry.producer = text(object, "producer");
    // The cut type has to be read before the address and the duration, because both are stored
    // under it.
    entry.durationType = text(object, "duration_type").toInt();
    entry.SetUrl(text(object, "music"), entry.durationType);
    entry.SetDuration(entry.durationType, text(object, "duration").toInt());
    entry.coverPath = text(object, "cover_path");
    entry.isLocalFile = rir_data_get_bool(object, "is_local_file");
    entry.hasCover = rir_data_get_bool(object, "has_cover");
    entry.isCurrent = rir_data_get_bool(object, "is_current");
    entry.isDisable = rir_data_get_bool(object, "is_disable");
    return entry;
}

// The object goes out without a "method" key and comes back filled. The returned RIRData holds its
// own reference, as the local one is released on return.
RIRData queryCurrent(rir_source_t *source)
{
    if (!source)
        return RIRData();
    RIRDataAutoRelease reply(rir_data_create());
    vex_source_get_private_data(source, reply);
    return RIRData(reply.Get());
}

QList<VEXBgmItemData> playList(rir_data_t *reply)
{
    QList<VEXBgmItemData> list;
    if (!reply)
        return list;
    RIRDataArrayAutoRelease array(rir_data_get_array(reply, "play list"));
    // A null array counts as zero songs, so the result is an empty list.
    for (size_t i = 0, n = array ? rir_data_array_count(array) : 0; i < n; ++i) {
        RIRDataAutoRelease item(rir_data_array_item(array, i));
        list.append(readEntry(item));
    }
    return list;
}

VEXBgmItemData currentSong(rir_source_t *source)
{
    // The reply carries the current song's entry keys at its top level, beside "play list", so the
    // whole reply can be read as one entry.
    RIRData reply = queryCurrent(source);
    return reply ? readEntry(reply) : VEXBgmItemData();
}

RIRData querySelected(rir_source_t *source)
{
    if (!source)
        return RIRData();
    // Here the request carries a method, and the source writes its answer into that same object.
    RIRDataAutoRelease reply(command("get_select_url").Take());
    vex_source_get_private_data(source, reply);
    return RIRData(reply.Get());
}

// The builders below rely on this null check: with a null source they still build their object,
// which is then simply released.
void send(rir_source_t *source, rir_data_t *data)
{
    if (source && data)
        vex_source_set_private_data(source, data);
}

void play(rir_source_t *source, const VEXBgmItemData &entry, bool restart)
{
    // Checked here as well as in send, because the restart below uses the source directly.
    if (!source)
        return;
    RIRDataAutoRelease data = command("bgm_play");
    writeEntry(data, entry);
    // The entry goes first, so that the restart applies to this song and not to the previous one.
    send(source, data);
    if (restart)
        rir_source_media_restart(source);
}

const char *loopKey(int loopMode)
{
    switch (loopMode) {
    case int(Loop::One):
        return "LoopOne";
    case int(Loop::None):
        return "NoLoop";
    // Loop::All and any unknown number, such as -1 or 7, end here, so the result is never null.
    default:
        return "LoopAll";
    }
}

// The match is exact and case-sensitive. Check for -1 before passing the result on, since
// loopKey(-1) would turn it into "LoopAll".
int loopFromKey(const QString &key)
{
    if (key == QLatin1String("LoopAll"))
        return int(Loop::All);
    if (key == QLatin1String("LoopOne"))
        return int(Loop::One);
    if (key == QLatin1String("NoLoop"))
        return int(Loop::None);
    return -1;
}

void sendLoop(rir_source_t *source, int loopMode)
{
    RIRDataAutoRelease data = command("bgm_loop");
    // Repeat all and repeat one both count as looping; "loopMode" tells them apart. Mode 2 sends
    // false with "NoLoop".
    rir_data_set_bool(data, "is_loop", loopMode == int(Loop::All) || loopMode == int(Loop::One));
    rir_data_set_string(data, "loopMode", loopKey(loopMode));
    send(source, data);
}

// The mode travels as two flags: 0 sends true and false, 1 sends false and true, and any other
// number sets neither.
void sendPlayMode(rir_source_t *source, int playMode)
{
    RIRDataAutoRelease data = command("bgm_play_mode");
    rir_data_set_bool(data, "play in order", playMode == 0);
    rir_data_set_bool(data, "random play", playMode == 1);
    send(source, data);
}

// The song is named by address plus cut type, not by title, so the entry must have durationType
// set to the cut that is listed.
void sendRemove(rir_source_t *source, const VEXBgmItemData &entry)
{
    RIRDataAutoRelease data = command("bgm_remove");
    rir_data_set_string(data, "remove_url", entry.GetUrl(entry.durationType).toUtf8().constData());
    rir_data_set_string(data, "duration_type", QByteArray::number(entry.durationType).constData());
    send(source, data);
}

void sendRowChanged(rir_source_t *source, int from, int to)
{
    RIRDataAutoRelease data = command("bgm_row_changed");
    rir_data_set_int(data, "src_index", from);
    rir_data_set_int(data, "dest_index", to);
    send(source, data);
}

// For songs A, B the array holds B, A; inserting B at the head and then A leaves A, B in front of
// the older songs.
void sendInsert(rir_source_t *source, const QList<VEXBgmItemData> &songs)
{
    RIRDataAutoRelease data = command("bgm_insert_playlist");
    RIRDataArrayAutoRelease array(rir_data_array_create());
    // The source inserts each object at its head, so the last given goes in first.
    for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
        RIRDataAutoRelease item(rir_data_create());
        writeEntry(item, *it);
        rir_data_array_push_back(array, item);
    }
    rir_data_set_array(data, "play list", array);
    send(source, data);
}

// The cut type arrives as text already, in the form writeEntry gives it, for example "3".
void sendDisable(rir_source_t *source, const QString &music, const QString &durationType, bool gotoNext)
{
    RIRDataAutoRelease data = command("bgm_disable");
    rir_data_set_string(data, "music", music.toUtf8().constData());
    rir_data_set_string(data, "duration_type", durationType.toUtf8().constData());
    rir_data_set_bool(data, "goto_next_songs", gotoNext);
    send(source, data);
}

// One command covers the whole batch, and each item carries just the address and cut type that
// identify a song.
void sendEnable(rir_source_t *source, const QList<VEXBgmItemData> &songs)
{
    RIRDataAutoRelease data = command("bgm_enable");
    RIRDataArrayAutoRelease array(rir_data_array_create());
    for (const VEXBgmItemData &song : songs) {
        RIRDataAutoRelease item(rir_data_create());
        rir_data_set_string(item, "music", song.GetUrl(song.durationType).toUtf8().constData());
        rir_data_set_string(item, "duration_type", QByteArray::number(song.durationType).constData());
        rir_data_array_push_back(array, item);
    }
    rir_data_set_array(data, "urls", array);
    send(source, data);
}

void sendCoverPath(rir_source_t *source, const VEXBgmItemData &entry)
{
    RIRDataAutoRelease data = command("bgm_update_cover_path");
    rir_data_set_string(data, "music", entry.GetUrl(entry.durationType).toUtf8().constData());
    rir_data_set_string(data, "duration_type", QByteArray::number(entry.durationType).constData());
    rir_data_set_string(data, "cover_path", entry.coverPath.toUtf8().constData());
    send(source, data);
}

// This goes out as a command, not a query: the object is released on return and nothing is read
// back from it.
void sendGetOpening(rir_source_t *source)
{
    RIRDataAutoRelease data = command("bgm_get_opening");
    send(source, data);
}

} // namespace vex::bgm
