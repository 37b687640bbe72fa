// The advanced audio properties window on real sources, with a private sound
// server so that monitoring is offered: its list follows the sources, and
// each edit made in a row is read back from the core.
#include "mixer-test-support.h"
#include "sound-server.h"

#include <AbsoluteSlider.h>
#include <RIRAdvAudioCtrl.h>
#include <RIRBasicAdvAudio.h>
#include <mixer-main-window.h>

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <rir-app-text.h>
#include <rir/text-lookup.h>

#include <memory>

using namespace mixertest;

namespace {

// Starts the sound server before the base class sets up the audio core, and then checks that
// monitoring is available, since the rows offer their monitoring box on that condition.
class AdvAudioEnvironment : public MixerEnvironment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(sound.start()) << sound.output().toStdString();
        MixerEnvironment::SetUp();
        ASSERT_TRUE(rir_audio_monitoring_available());
    }
    void TearDown() override { MixerEnvironment::TearDown(); }
    SoundServer sound;
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new AdvAudioEnvironment);

// Collects front-end events in the order they arrive for as long as it lives. It registers its own
// address and removes the same pair of callback and pointer at the end, so an instance must not be
// copied or moved.
struct EventLog
{
    QList<int> events;
    static void record(vex_frontend_event event, const QList<QVariant> &, void *data)
    {
        static_cast<EventLog *>(data)->events << int(event);
    }
    EventLog() { vex_frontend_add_event_callback(record, this); }
    ~EventLog() { vex_frontend_remove_event_callback(record, this); }
};

// Each test gets a new fixture and with it two new sources. Beta is made before Alpha, so a list
// in alphabetical order cannot come from the order of creation.
struct AdvAudio : ::testing::Test
{
    rir_source_t *beta = make_tone("Beta", -6.0);
    rir_source_t *alpha = make_tone("Alpha", -12.0);
    // Turns null by itself when the window is destroyed, so TearDown can delete it even after a
    // test has already done so.
    QPointer<RIRBasicAdvAudio> window;
    // The stack belongs to the main window shared by all tests, which is why TearDown clears it.
    undo_stack &undo = MixerEnvironment::mainWindow()->undo;

    void open()
    {
        window = new RIRBasicAdvAudio(MixerEnvironment::mainWindow());
        window->show();
        // A failed assertion leaves open() but not the calling test, which then carries on with
        // its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The window goes first, while the sources its rows show still exist. The stored volume choice
    // is removed so that the next test starts from the default.
    void TearDown() override
    {
        delete window;
        drop_tone(alpha);
        drop_tone(beta);
        undo.clear();
        config_remove_value(MixerEnvironment::globalConfig(), "BasicWindow", "AdvAudioVolumeType");
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (RIRAdvAudioCtrl *row : window->rows())
            names << row->objectName();
        // A row's object name is the source name it was created with, so this list shows the
        // sorting names even after a rename.
        return names;
    }
    // Compares source pointers and not names, because two sources may share a name. Gives null
    // when the source has no row.
    RIRAdvAudioCtrl *row(rir_source_t *source) const
    {
        for (RIRAdvAudioCtrl *row : window->rows())
            if (row->GetSource() == source)
                return row;
        return nullptr;
    }
    // Types a value into a spin box as a user would and confirms it.
    static void type(QAbstractSpinBox *box, const QString &text)
    {
        box->setFocus();
        QLineEdit *edit = box->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

TEST_F(AdvAudio, ListsActiveAudioSourcesByNameAndFollowsThem)
{
    // Created but not activated, so it must stay hidden until the filter is switched off.
    rir_source_t *idle = rir_source_create("mixer_test_tone", "Gamma", nullptr, nullptr);
    open();
    EXPECT_EQ(rowNames(), QStringList({"Alpha", "Beta"}));
    // No texts are loaded in this test, so the title shows its lookup key.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Basic.AdvAudio"));
    EXPECT_TRUE(window->form()->closeButton->isHidden());

    QTest::mouseClick(window->form()->activeOnly, Qt::LeftButton);
    EXPECT_TRUE(window->ShowsInactive());
    EXPECT_EQ(rowNames(), QStringList({"Alpha", "Beta", "Gamma"}));
    // The name label is filled some time after the row is made, hence the wait before the
    // screenshot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(idle)->nameLabelWidget()->text().isEmpty(); }, 2000));
    screenshot(window, "advanced-audio-all-sources");
    QTest::mouseClick(window->form()->activeOnly, Qt::LeftButton);
    EXPECT_EQ(rowNames(), QStringList({"Alpha", "Beta"})) << "inactive rows go, the others stay in place";

    // Activating a source adds its row at its sorted place; deactivating removes it.
    rir_source_inc_active(idle);
    // Rows follow the core's signals through the event loop, so the test waits for the count
    // before it compares names.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rows().size() == 3; }, 2000));
    EXPECT_EQ(rowNames(), QStringList({"Alpha", "Beta", "Gamma"}));
    rir_source_t *early = make_tone("Aardvark", -20.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rows().size() == 4; }, 2000));
    // "Aardvark" sorts before "Alpha", which shows that a late row is inserted in its place and
    // not appended.
    EXPECT_EQ(rowNames().first(), QStringLiteral("Aardvark"));
    // Balances the activation above. Gamma still exists afterwards, so its row goes because it is
    // inactive.
    rir_source_dec_active(idle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rows().size() == 3; }, 2000));
    EXPECT_EQ(rowNames(), QStringList({"Aardvark", "Alpha", "Beta"}));
    drop_tone(early);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rows().size() == 2; }, 2000));
    // Marks the source as removed and then gives up the reference from its creation.
    rir_source_remove(idle);
    rir_source_release(idle);

    window->SetIconsVisible(false);
    EXPECT_FALSE(window->form()->label->isVisible());
    window->SetIconsVisible(true);
    EXPECT_TRUE(window->form()->label->isVisible());
}

// Makes eight edits in one row, reads each back from the core and then undoes five of them. The
// newest entry is at the front of the undo list.
TEST_F(AdvAudio, EditsReachTheCoreWithUndoEntries)
{
    open();
    RIRAdvAudioCtrl *r = row(beta);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->monitoringBox()) << "the sound server offers monitoring";
    EventLog log;

    // Balance: a click near the right end.
    AbsoluteSlider *balance = r->balanceSlider();
    QTest::mouseClick(balance, Qt::LeftButton, {}, QPoint(balance->width() - 3, balance->height() / 2));
    EXPECT_GT(rir_source_get_balance_value(beta), 0.9f);
    // The slider counts in hundredths of the balance: 95 on the slider is 0.95 in the core.
    EXPECT_FLOAT_EQ(rir_source_get_balance_value(beta), float(balance->value()) / 100.0f);
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.Balance.Change"));

    type(r->syncOffsetBox(), QStringLiteral("250"));
    // The box counts milliseconds and the core nanoseconds, so 250 becomes 250,000,000.
    EXPECT_EQ(rir_source_get_sync_offset(beta), 250'000'000);
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.SyncOffset.Change"));

    VEXComboBox *monitoring = r->monitoringBox();
    EXPECT_EQ(monitoring->currentData().toInt(), int(RIR_MONITORING_TYPE_NONE));
    monitoring->setFocus();
    // Each Down key moves one entry further: from none to monitor only, then to monitor and
    // output. Both steps send an event and add an undo entry.
    QTest::keyClick(monitoring, Qt::Key_Down);
    EXPECT_EQ(rir_source_get_monitoring_type(beta), RIR_MONITORING_TYPE_MONITOR_ONLY);
    QTest::keyClick(monitoring, Qt::Key_Down);
    EXPECT_EQ(rir_source_get_monitoring_type(beta), RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    EXPECT_EQ(log.events, (QList<int>{VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED,
                                      VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED}));
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.MonitoringType.Change"));

    // Track 3 is bit value 4; bits above the sixth are left alone.
    rir_source_set_audio_mixers(beta, 0x41);
    QTest::mouseClick(r->trackBox(2), Qt::LeftButton);
    EXPECT_EQ(rir_source_get_audio_mixers(beta), 0x45u);
    QTest::mouseClick(r->trackBox(0), Qt::LeftButton);
    EXPECT_EQ(rir_source_get_audio_mixers(beta), 0x44u);
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.Mixers.Change"));

    QTest::mouseClick(r->forceMonoBox(), Qt::LeftButton);
    EXPECT_TRUE(rir_source_get_flags(beta) & RIR_SOURCE_FLAG_FORCE_MONO);
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.ForceMono.On"));

    type(r->volumeBox(), QStringLiteral("-12.0"));
    // The core stores a multiplier, about 0.251 for -12 dB, so the comparison is made in decibels
    // with a small tolerance.
    EXPECT_NEAR(rir_mul_to_db(rir_source_get_volume(beta)), -12.0, 0.01);
    screenshot(window, "advanced-audio-edited");

    // Undo walks back through them, each read from the core again.
    const size_t entries = undo.undo_entries().size();
    // One entry each for balance, sync offset, mono and volume, and two each for monitoring and
    // tracks.
    EXPECT_EQ(entries, 8u);
    // The undo steps run from the newest edit back: volume, mono, the first track, the third track
    // and the second monitoring change.
    undo.undo();
    EXPECT_NEAR(rir_source_get_volume(beta), 1.0f, 1e-5);
    undo.undo();
    EXPECT_FALSE(rir_source_get_flags(beta) & RIR_SOURCE_FLAG_FORCE_MONO);
    undo.undo();
    EXPECT_EQ(rir_source_get_audio_mixers(beta), 0x45u);
    undo.undo();
    EXPECT_EQ(rir_source_get_audio_mixers(beta), 0x41u);
    undo.undo();
    EXPECT_EQ(rir_source_get_monitoring_type(beta), RIR_MONITORING_TYPE_MONITOR_ONLY);
    // The row mirrors what undo wrote, without new entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->trackBox(0)->isChecked() && !r->trackBox(2)->isChecked(); }, 2000));
    EXPECT_EQ(monitoring->currentData().toInt(), int(RIR_MONITORING_TYPE_MONITOR_ONLY));
    // Three entries remain: balance, sync offset and the first monitoring change. A row that
    // recorded the values it mirrors would have added more.
    EXPECT_EQ(undo.undo_entries().size(), entries - 5);
}

TEST_F(AdvAudio, MirroredValuesAndTheirEdgeCases)
{
    // Set before the window opens, so the row reads them while it is being built: 99.9 percent
    // shows as 99, and 1.999999 ms as 1.
    rir_source_set_volume(beta, 0.999f);
    rir_source_set_sync_offset(beta, 1'999'999);
    open();
    RIRAdvAudioCtrl *r = row(beta);
    EXPECT_EQ(r->percentBox()->value(), 99) << "built: truncated";
    EXPECT_EQ(r->syncOffsetBox()->value(), 1);
    type(r->syncOffsetBox(), QStringLiteral("1"));
    // The box already shows 1, so confirming it must not cut the finer value in the core down to
    // 1,000,000.
    EXPECT_EQ(rir_source_get_sync_offset(beta), 1'999'999) << "the same millisecond changes nothing";

    // The small addition gives a different float that is still 99.9 percent, so the core has a
    // change to report and the row's update path can be seen to round up to 100.
    rir_source_set_volume(beta, 0.999f + 1e-7f);
    rir_source_set_sync_offset(beta, -1'500'000);
    EXPECT_EQ(r->percentBox()->value(), 100) << "mirrored: rounded";
    // -1.5 ms is cut towards zero and gives -1, not -2. These checks need no wait, because a
    // change made on the main thread reaches the row at once.
    EXPECT_EQ(r->syncOffsetBox()->value(), -1);
    EXPECT_TRUE(undo.undo_entries().empty()) << "mirrored values add no undo entries";

    struct Case
    {
        int slider;
        float balance;
        int shown;
    };
    // Values close to the middle snap to it: 41 and 59 become 50, while 40 and 60 are kept. The
    // slider itself moves to the snapped value as well.
    for (const Case &c : {Case{40, 0.40f, 40}, Case{41, 0.5f, 50}, Case{59, 0.5f, 50}, Case{60, 0.60f, 60}}) {
        r->balanceSlider()->setValue(c.slider);
        EXPECT_FLOAT_EQ(rir_source_get_balance_value(beta), c.balance) << c.slider;
        EXPECT_EQ(r->balanceSlider()->value(), c.shown) << c.slider;
    }
    // The click is near the left end, where a plain press would set a value close to 0, so 0.5 can
    // come from the double click alone.
    QTest::mouseDClick(r->balanceSlider(), Qt::LeftButton, {}, QPoint(5, r->balanceSlider()->height() / 2));
    EXPECT_FLOAT_EQ(rir_source_get_balance_value(beta), 0.5f) << "a double click centres it";

    // The dB box's minimum clamps to silence and reads "-inf dB".
    r->volumeBox()->setValue(r->volumeBox()->minimum());
    EXPECT_EQ(rir_source_get_volume(beta), 0.0f);
    EXPECT_EQ(r->volumeBox()->text(), QStringLiteral("-inf dB"));
    // 2000 percent is a multiplier of 20. That is about 26.02 dB, of which the decibel box holds
    // 26.0.
    type(r->percentBox(), QStringLiteral("2000"));
    EXPECT_FLOAT_EQ(rir_source_get_volume(beta), 20.0f);
    EXPECT_DOUBLE_EQ(r->volumeBox()->value(), 26.0);

    // A change from another thread arrives queued.
    std::thread([&] { rir_source_set_sync_offset(beta, 300'000'000); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->syncOffsetBox()->value() == 300; }, 2000));
    // 0x2 is the second track alone, so the first box has to lose its tick.
    std::thread([&] { rir_source_set_audio_mixers(beta, 0x2); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->trackBox(1)->isChecked() && !r->trackBox(0)->isChecked(); }, 2000));
}

// Follows the percent switch into the configuration and back into a new window, and checks that
// destroying the window saves the collection once.
TEST_F(AdvAudio, PercentChoiceIsStoredAndClosingSavesTheCollection)
{
    open();
    QTest::mouseClick(window->form()->usePercent, Qt::LeftButton);
    EXPECT_EQ(config_get_int(MixerEnvironment::globalConfig(), "BasicWindow", "AdvAudioVolumeType"), 1);
    // The switch turns the volume cell of all rows at once, not just of new ones.
    for (RIRAdvAudioCtrl *r : window->rows())
        EXPECT_EQ(r->volumeStack()->currentWidget(), r->percentBox());
    screenshot(window, "advanced-audio-percent");

    const int saves = MixerEnvironment::mainWindow()->saves;
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    // Deletes the window directly, which is also what closing leads to with the attribute checked
    // above. The counter must rise by exactly one.
    delete window.data();
    EXPECT_EQ(MixerEnvironment::mainWindow()->saves, saves + 1);

    open();
    EXPECT_TRUE(window->form()->usePercent->isChecked()) << "the choice stays in the configuration";
    EXPECT_TRUE(window->form()->activeOnly->isChecked()) << "every window starts with active sources only";
    // 7 is not a known choice; the new window treats it as decibels and leaves the switch
    // unticked.
    config_set_int(MixerEnvironment::globalConfig(), "BasicWindow", "AdvAudioVolumeType", 7);
    delete window;
    open();
    EXPECT_FALSE(window->form()->usePercent->isChecked());
    EXPECT_EQ(row(beta)->volumeStack()->currentWidget(), row(beta)->volumeBox());
}

// Every text of the header row is bold, the volume header's "%" switch too.
TEST_F(AdvAudio, TheHeaderRowIsBoldThroughout)
{
    open();
    // The switch draws its text in a child label, so the font has to be checked there and not on
    // the switch itself.
    QLabel *percent = window->form()->usePercent->findChild<QLabel *>(QStringLiteral("vexCheckBox_text"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), QStringLiteral("%"));
    const std::vector<std::pair<const char *, QWidget *>> cells = {
        {"name", window->form()->label},          {"status", window->form()->label_7},
        {"volume", window->form()->label_9},      {"percent", percent},
        {"mono", window->form()->label_3},        {"balance", window->form()->label_2},
        {"sync offset", window->form()->label_4}, {"monitoring", window->form()->label_6},
        {"tracks", window->form()->label_5},
    };
    for (const auto &[name, cell] : cells) {
        // A style sheet's font reaches a widget when it is polished; without this call font()
        // could still return the earlier one.
        cell->ensurePolished();
        EXPECT_EQ(cell->font().weight(), QFont::Bold) << name;
    }
    screenshot(window, "advanced-audio-header");
}

TEST_F(AdvAudio, MonoChannelSetupLocksTheBalance)
{
    // Set before the window is built, because the balance slider's state is checked without any
    // later change of the setting.
    config_set_string(MixerEnvironment::profileConfig(), "Audio", "ChannelSetup", "Mono");
    open();
    EXPECT_FALSE(row(beta)->balanceSlider()->isEnabled());
    // Takes the setting out again for the tests that follow. The check above does not end the test
    // when it fails, so this line is still reached.
    config_remove_value(MixerEnvironment::profileConfig(), "Audio", "ChannelSetup");
}

TEST_F(AdvAudio, RowsKeepThePlaceOfTheNameTheyWereMadeWith)
{
    open();
    // Measures the label in window coordinates, which tests the place on screen separately from
    // the order of rows().
    const auto labelY = [&](rir_source_t *source) {
        QLabel *label = row(source)->nameLabelWidget();
        return label->mapTo(window.data(), QPoint(0, 0)).y();
    };
    const auto rowSources = [&] {
        std::vector<rir_source_t *> sources;
        for (RIRAdvAudioCtrl *r : window->rows())
            sources.push_back(r->GetSource());
        return sources;
    };

    // A second source named like an earlier one goes after it, on screen too.
    rir_source_t *twin = make_tone("Beta", -18.0);
    // Drops the extra source even when a failed assertion leaves the test early. It runs at the
    // end of the test body, before TearDown deletes the window.
    struct Drop
    {
        rir_source_t *source;
        ~Drop() { drop_tone(source); }
    } dropTwinAfterwards{twin};
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rows().size() == 3; }, 2000));
    // With equal names the earlier source keeps its place, so the new Beta comes after the first
    // one.
    EXPECT_EQ(rowSources(), (std::vector<rir_source_t *>{alpha, beta, twin}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelY(twin) > labelY(beta) && labelY(beta) > labelY(alpha); }, 2000));

    // A new name shows in the row but does not move it.
    rir_source_set_name(twin, "Aaa");
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(twin)->nameLabelWidget()->text() == QLatin1String("Aaa"); }, 2000));
    EXPECT_EQ(rowSources(), (std::vector<rir_source_t *>{alpha, beta, twin}));
    // The object name keeps the name used for sorting, while the label shows the new one.
    EXPECT_EQ(row(twin)->objectName(), QStringLiteral("Beta"));

    // A name wider than its column is cut at the right with the whole name as tool tip; a later
    // short name shows whole and leaves that tool tip.
    const QString longName = QStringLiteral("Alpha with a name far too long for the name column of this window");
    rir_source_set_name(alpha, longName.toUtf8().constData());
    QLabel *label = row(alpha)->nameLabelWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->toolTip() == longName; }, 2000));
    // U+2026 is the ellipsis that marks the cut, and the shortened text including it has to fit
    // the label's width.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    screenshot(window, "advanced-audio-long-name");
    rir_source_set_name(alpha, "Al");
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QLatin1String("Al"); }, 2000));
    EXPECT_EQ(label->toolTip(), longName);
    EXPECT_EQ(rowSources(), (std::vector<rir_source_t *>{alpha, beta, twin}));
}

TEST_F(AdvAudio, VolumeEditsOfOneSourceBecomeOneUndoStepAndOtherSourcesTheirOwn)
{
    // The bundle's English texts, so that each entry's name carries its source's name as in the program.
    std::unique_ptr<lookup_t, decltype(&text_lookup_destroy)> english(text_lookup_create(VEX_ENGLISH_TEXTS),
                                                                      &text_lookup_destroy);
    ASSERT_TRUE(english) << VEX_ENGLISH_TEXTS;
    // Passes a plain pointer while english keeps ownership, so the lookup must stay alive for as
    // long as it is in use.
    SetTextsWithoutApp(english.get());
    // Declared after english and therefore destroyed before it: the texts are switched back to
    // keys before the lookup is freed.
    struct Keys
    {
        ~Keys() { SetTextsWithoutApp(nullptr); }
    } keysAgainAfterwards;
    open();
    RIRAdvAudioCtrl *b = row(beta);
    RIRAdvAudioCtrl *a = row(alpha);
    // Goes to -3 dB and then to 50 percent through two different boxes. Both change the volume of
    // the same source and end up in one entry.
    type(b->volumeBox(), QStringLiteral("-3.0"));
    QTest::mouseClick(window->form()->usePercent, Qt::LeftButton);
    type(b->percentBox(), QStringLiteral("50"));
    EXPECT_FLOAT_EQ(rir_source_get_volume(beta), 0.5f);
    ASSERT_EQ(undo.undo_entries().size(), 1u) << "decibel and percent edits of one source merge";
    type(a->percentBox(), QStringLiteral("25"));
    ASSERT_EQ(undo.undo_entries().size(), 2u) << "another source's edit is a step of its own";
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Volume change on 'Alpha'"));
    // The older entry lies at the back and keeps its own source's name.
    EXPECT_EQ(undo.undo_entries().back().name, QStringLiteral("Volume change on 'Beta'"));

    // Takes back Alpha's edit alone; Beta stays at 0.5.
    undo.undo();
    EXPECT_NEAR(rir_source_get_volume(alpha), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(rir_source_get_volume(beta), 0.5f);
    // Returns Beta straight to full volume without a stop at -3 dB, because the merged entry kept
    // the value from before the first edit.
    undo.undo();
    EXPECT_NEAR(rir_source_get_volume(beta), 1.0f, 1e-5) << "one step takes back both edits of the first source";
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->percentBox()->value() == 100; }, 2000));
}

#include "moc_mixer-test-support.cpp"
