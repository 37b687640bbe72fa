// Bitrate lists, encoder codecs and the replay-buffer memory estimate of the
// output page.
#include "RIRBasicSettings-output-helpers.h"

#include <audio-encoders.h>
#include <simple-output.h>

#include <rir/platform.h>
#include <rir/rir-encoder.h>

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace vex::settings {

// Fills and trims the bitrate lists and works out codec names and memory sizes for the output
// page. Whenever a list is rebuilt, the earlier choice is read first and passed through
// FindClosestAvailableAudioBitrate, so that it lands on a rate the new list holds. Nothing here
// blocks the boxes' signals, so a caller that must not react to a refill has to block them itself.
bool SetComboByValue(QComboBox *combo, const char *value)
{
    const int index = combo->findData(QString::fromUtf8(value ? value : ""), Qt::UserRole, Qt::MatchExactly);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

void SetComboByName(QComboBox *combo, const char *name)
{
    const int index = combo->findText(QString::fromUtf8(name ? name : ""), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Narrows a window around bitrate in one pass, in whatever order the rows come. With 64, 96, 128
// and 192 listed, 100 moves lower to 64 and 96 and upper to 128, and 128 is returned; 320 finds
// nothing above and gets 192.
int FindClosestAvailableAudioBitrate(QComboBox *combo, int bitrate)
{
    if (combo->count() == 0)
        return 192;
    int lower = 0;
    int upper = 10000;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const long long read = combo->itemText(i).toLongLong(&ok);
        // Text that is not a number, or does not fit an int, counts as 0 and so can never become
        // lower or upper.
        const int value = ok && read >= INT_MIN && read <= INT_MAX ? int(read) : 0;
        if (value >= upper)
            continue;
        if (value == bitrate)
            return bitrate;
        if (value < bitrate && value > lower)
            lower = value;
        if (value > bitrate)
            upper = value;
    }
    if (upper < 10000)
        return upper;
    return lower != 0 ? lower : 192;
}

// Cuts the rows after the limit, which relies on the rates being listed in ascending order. With
// 128, 160, 192 and 320 and a limit of 192, the last row goes; if it was selected, the choice
// falls to the rate closest to 96, here 128.
void RestrictResetBitrates(std::initializer_list<QComboBox *> combos, int limit)
{
    for (QComboBox *combo : combos) {
        // Read before any row is removed, since removing the current row makes the box select
        // another.
        const int previous = combo->currentIndex();
        const int top = FindClosestAvailableAudioBitrate(combo, limit);
        const int topIndex = combo->findText(QString::number(top), Qt::MatchExactly);
        for (int i = combo->count() - 1; i > topIndex; --i)
            combo->removeItem(i);
        if (previous > topIndex) {
            SetComboByName(combo, QByteArray::number(FindClosestAvailableAudioBitrate(combo, limit / 2)).constData());
            combo->setProperty("changed", true);
        } else {
            combo->setCurrentIndex(previous);
        }
    }
}

void PopulateSimpleBitrates(QComboBox *combo, bool opus)
{
    const std::map<int, std::string> &table = opus ? GetSimpleOpusEncoderBitrateMap() : GetSimpleAACEncoderBitrateMap();
    // Without any rates the old list is kept instead of being emptied.
    if (table.empty())
        return;
    const QString previous = combo->currentText();
    combo->clear();
    // A std::map iterates by ascending key, which gives the order that RestrictResetBitrates
    // needs.
    for (const auto &[rate, encoder] : table) {
        combo->addItem(QString::number(rate));
        const char *name = rir_encoder_get_display_name(encoder.c_str());
        combo->setItemData(combo->count() - 1, QString::fromUtf8(name ? name : ""), Qt::ToolTipRole);
    }
    SetComboByName(combo, QByteArray::number(FindClosestAvailableAudioBitrate(combo, previous.toInt())).constData());
}

// Lists only the rates that both encoders support, in the recording encoder's order: 64, 128, 192
// against 128, 192, 320 leaves 128 and 192. If either encoder reports no rates, the boxes stay
// untouched.
void PopulateAdvancedBitrates(std::initializer_list<QComboBox *> combos, const char *streamEncoderId,
                              const char *recordEncoderId)
{
    const std::vector<int> &streamRates = GetAudioEncoderBitrates(streamEncoderId);
    const std::vector<int> &recordRates = GetAudioEncoderBitrates(recordEncoderId);
    if (streamRates.empty() || recordRates.empty())
        return;
    for (QComboBox *combo : combos) {
        const QString previous = combo->currentText();
        combo->clear();
        for (int rate : recordRates) {
            if (std::find(streamRates.begin(), streamRates.end(), rate) != streamRates.end())
                combo->addItem(QString::number(rate));
        }
        SetComboByName(combo,
                       QByteArray::number(FindClosestAvailableAudioBitrate(combo, previous.toInt())).constData());
    }
}

bool IsSurroundLayout(const QString &layout)
{
    static const QStringList surround = {QStringLiteral("2.1"), QStringLiteral("4.0"), QStringLiteral("4.1"),
                                         QStringLiteral("5.1"), QStringLiteral("7.1")};
    return surround.contains(layout);
}

QString SimpleEncoderCodec(const QString &choice)
{
    if (choice == QLatin1String("aac") || choice == QLatin1String("opus"))
        return choice;
    if (choice.isEmpty())
        return {};
    // Other choices take two steps, from the choice to an encoder id and from that to its codec; a
    // null codec becomes an empty string.
    const char *codec = rir_get_encoder_codec(get_simple_output_encoder(choice.toUtf8().constData()));
    return QString::fromUtf8(codec ? codec : "");
}

int64_t ReplayMemoryLimitMB()
{
    const uint64_t total = os_get_sys_total_size();
    // Times 3 and shifted by 22 is three quarters in MiB: 2 bits divide by 4 and 20 turn bytes
    // into MiB. 16 GiB gives 12288.
    return total == 0 ? 8192 : int64_t((total * 3) >> 22);
}

// One kbps is 125 bytes a second. 6000 and 160 kbps over 20 seconds make 15400000 bytes, which is
// 14 MiB after rounding down.
int64_t ReplayMemoryEstimateMB(int64_t videoKbps, int64_t audioKbps, int64_t seconds)
{
    // In 64 bits: a bitrate of a million kbps for six hours does not fit in 32.
    const int64_t estimate = (videoKbps + audioKbps) * seconds * 125 / 1048576;
    return std::max<int64_t>(estimate, 1);
}

QString CurrentData(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

// Style-sheet rules are matched when a widget is polished, so it is taken off the style and put
// back to be matched again.
void Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace vex::settings
