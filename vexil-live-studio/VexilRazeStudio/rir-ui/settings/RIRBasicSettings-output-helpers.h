#pragma once
// Small helpers shared by the output page's source files.
#include <QComboBox>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

class QWidget;

namespace vex::settings {

// Item data of the service entries: none for a catalogue service, 3 for the WHIP entry.
constexpr int kWhipServiceKind = 3;

// Selects the first entry whose data equals value; false (selection kept) when none does.
bool SetComboByValue(QComboBox *combo, const char *value);
// Selects the first entry whose text equals name; unchanged when none does.
void SetComboByName(QComboBox *combo, const char *name);
// The listed bitrate equal to bitrate, else the smallest above, else the
// largest below; 192 when the list holds nothing usable.
int FindClosestAvailableAudioBitrate(QComboBox *combo, int bitrate);
void RestrictResetBitrates(std::initializer_list<QComboBox *> combos, int limit);
void PopulateSimpleBitrates(QComboBox *combo, bool opus);
void PopulateAdvancedBitrates(std::initializer_list<QComboBox *> combos, const char *streamEncoderId,
                              const char *recordEncoderId);
// "2.1", "4.0", "4.1", "5.1" and "7.1".
bool IsSurroundLayout(const QString &layout);
// The codec of a simple-mode encoder choice ("aac" and "opus" are their own).
QString SimpleEncoderCodec(const QString &choice);
// Three quarters of the machine's memory in MiB (8192 when unknown).
int64_t ReplayMemoryLimitMB();
// The memory of seconds of output at the given rates, in MiB, at least 1.
int64_t ReplayMemoryEstimateMB(int64_t videoKbps, int64_t audioKbps, int64_t seconds);
// The current item's data as text, empty without a current item.
QString CurrentData(const QComboBox *combo);
// Re-applies the style after an object-name change.
void Repolish(QWidget *widget);

} // namespace vex::settings
