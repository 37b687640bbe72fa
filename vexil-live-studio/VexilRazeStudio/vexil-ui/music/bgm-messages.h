#pragma once
// The messages between the program and a background-music source: the play-list
// entry object, the "method" commands sent through the source's private data and
// the queries answered in the same object. Any thread; the source serialises them.
#include "VEXBgmItemData.h"

#include <rir/rir-data.h>
#include <rir/rir-source.h>
#include <rir/rir.hpp>

#include <QList>
#include <QString>

namespace vex::bgm {

enum class Loop { All = 0, One = 1, None = 2 };

// Writes the entry's keys into object; reads them back (an empty entry with
// duration type -1 for a null object).
void writeEntry(rir_data_t *object, const VEXBgmItemData &entry);
VEXBgmItemData readEntry(rir_data_t *object);

// The "get_current_url" reply (play list, modes, current song) of the source; null without source.
RIRData queryCurrent(rir_source_t *source);
// Every entry of a reply's "play list", in order.
QList<VEXBgmItemData> playList(rir_data_t *reply);
// The current song of the source, from a "get_current_url" reply.
VEXBgmItemData currentSong(rir_source_t *source);
// The entry keys of the source's selected song ("get_select_url").
RIRData querySelected(rir_source_t *source);

// Sends one command object; nothing for a null source.
void send(rir_source_t *source, rir_data_t *command);
// "bgm_play" with the entry; with restart the song starts at once.
void play(rir_source_t *source, const VEXBgmItemData &entry, bool restart);
void sendLoop(rir_source_t *source, int loopMode);
void sendPlayMode(rir_source_t *source, int playMode);
void sendRemove(rir_source_t *source, const VEXBgmItemData &entry);
void sendRowChanged(rir_source_t *source, int from, int to);
// The songs in insertion order; the source puts them at the head of its list in that order.
void sendInsert(rir_source_t *source, const QList<VEXBgmItemData> &songs);
void sendDisable(rir_source_t *source, const QString &music, const QString &durationType, bool gotoNext);
void sendEnable(rir_source_t *source, const QList<VEXBgmItemData> &songs);
void sendCoverPath(rir_source_t *source, const VEXBgmItemData &entry);
void sendGetOpening(rir_source_t *source);

// The key of a loop mode ("LoopAll", "LoopOne", "NoLoop") and back (-1 for other text).
const char *loopKey(int loopMode);
int loopFromKey(const QString &key);

} // namespace vex::bgm
