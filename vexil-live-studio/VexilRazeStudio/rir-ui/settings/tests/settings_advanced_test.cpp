// The Advanced page on a main window: the colour format and space warnings,
// the memory a stream delay takes (also for very high bitrates), the file
// name format that takes no colon, the removed rows, and what a save writes.
#include "settings-window-fixture.h"

#include <VEXCheckBox.h>
#include <ISettingsHost.h>
#include <VEXComboBox.h>

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using vex::test::SettingsWindowFixture;

// The product's completion popup as the Advanced page sees it.
class CompleterHost : public ISettingsHost
{
public:
    bool settingsCanChange() override { return true; }
    QString outputActivityText() override { return {}; }
    QMetaObject::Connection connectOutputStateChanged(QObject *, std::function<void()>) override { return {}; }
    bool attachCompleter(QWidget *, QLineEdit *edit, const QStringList &items, std::function<void()> picked) override
    {
        // One popup per edit: a second attach is refused and leaves the stored entries and
        // callback as they are.
        if (attached.contains(edit))
            return false;
        attached << edit;
        entries = items;
        // Kept so that a test can play the user's pick by calling activated() itself.
        activated = std::move(picked);
        return true;
    }

    QList<QLineEdit *> attached;
    QStringList entries;
    std::function<void()> activated;
};

class AdvancedPage : public SettingsWindowFixture
{
protected:
    // SetUp reads this while it writes basic.ini, so a change of extra takes effect with the next
    // SetUp.
    QByteArray profileExtra() const override { return extra; }

    QStringList shownAlertLines() const
    {
        QStringList lines;
        auto *layout = child<QVBoxLayout>("alertMessageFrameLayout");
        for (int i = 0; i < layout->count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            // Labels without text are skipped as well as hidden ones, so an empty list means the
            // user reads no warning.
            if (label && label->isVisibleTo(dialog) && !label->text().isEmpty())
                lines << label->text();
        }
        return lines;
    }

    QByteArray extra;
};

TEST_F(AdvancedPage, ColourFormatAndSpaceWarn)
{
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::AdvancedPage);
    auto *formats = child<VEXComboBox>("colorFormat");
    auto *spaces = child<VEXComboBox>("colorSpace");
    // Stops the test here if the list is shorter, since entry 7 is read next.
    ASSERT_EQ(formats->count(), 8);
    EXPECT_EQ(formats->itemData(7).toString(), QStringLiteral("RGB")) << "the BGRA entry stores RGB";
    EXPECT_EQ(formats->currentData().toString(), QStringLiteral("NV12")) << "the profile's default";
    EXPECT_EQ(spaces->currentData().toString(), QStringLiteral("709"));
    EXPECT_TRUE(shownAlertLines().isEmpty());

    struct Case
    {
        const char *format;
        const char *space;
        const char *line; // nullptr: no line
    };
    // The cases run on one open dialog, each from the state the last one left. The exact list
    // comparison therefore also shows that a new warning replaces the old one and that a fitting
    // pair clears it.
    const Case cases[] = {
        {"P010", "2100PQ", nullptr},
        {"P010", "709", "Basic.Settings.Advanced.FormatWarningPreciseSdr"},
        {"I010", "2100HLG", "Basic.Settings.Advanced.FormatWarning"},
        {"NV12", "2100HLG", "Basic.Settings.Advanced.FormatWarning2100"},
        {"NV12", "sRGB", nullptr},
        {"I444", "601", "Basic.Settings.Advanced.FormatWarning"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.space);
        formats->setCurrentIndex(formats->findData(QLatin1String(c.format)));
        spaces->setCurrentIndex(spaces->findData(QLatin1String(c.space)));
        if (c.line)
            EXPECT_EQ(shownAlertLines(), QStringList{QLatin1String(c.line)});
        else
            EXPECT_TRUE(shownAlertLines().isEmpty());
        if (QByteArray(c.format) == "P010" && QByteArray(c.space) == "709")
            screenshot("advanced_precise_sdr");
    }

    // The rows this platform does not offer are gone.
    for (const char *removed :
         {"renderer", "adapter", "processPriority", "enableNewSocketLoop", "enableLowLatencyMode"})
        EXPECT_EQ(child<QWidget>(removed), nullptr) << removed;
}

TEST_F(AdvancedPage, TheStreamDelayEstimateHoldsLargeBitrates)
{
    struct Case
    {
        const char *name;
        QByteArray profile;
        int seconds;
        const char *megabytes;
    };
    // The estimate is (video + audio) kbit/s times seconds, divided by 8000, with the fraction
    // dropped. Case one: 2660 * 20 = 53200 kbit, 6.65, shown as 6. Case two: 3600000 * 1800 / 8000
    // = 810000. Case three takes 4640 from streamEncoder.json and 320 from track 2: 4960 * 100 /
    // 8000 = 62. The space before each number keeps 16 MB from passing as 6 MB.
    const Case cases[] = {
        {"2500+160 kbit/s for 20 s", "[SimpleOutput]\nVBitrate=2500\nABitrate=160\n", 20, " 6 MB"},
        // 3.6 Gbit/s for half an hour: 6.48e9 kbit do not fit a 32-bit int.
        {"3.6 Gbit/s for 1800 s", "[SimpleOutput]\nVBitrate=3599840\nABitrate=160\n", 1800, " 810000 MB"},
        {"advanced: the stream encoder and track 2",
         "[Output]\nMode=Advanced\n[AdvOut]\nTrackIndex=2\nTrack2Bitrate=320\n", 100, " 62 MB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        extra = c.profile;
        // The framework already ran SetUp with an empty extra, so the fixture is taken down and
        // set up again to write this case's profile. The framework's own TearDown then ends the
        // last round.
        TearDown();
        SetUp();
        // Written after SetUp, which clears the basic folder, and before the window opens. The
        // simple cases get the file too and must ignore it: their sums leave no room for 4640.
        vex::test::writeFile(profilePath("streamEncoder.json"), R"({"bitrate": 4640})");
        openWindow();
        openDialog();
        showPage(RIRBasicSettings::AdvancedPage);
        child<QSpinBox>("streamDelaySec")->setValue(c.seconds);
        const QString shown = child<QLabel>("streamDelayInfo")->text();
        EXPECT_TRUE(shown.endsWith(QLatin1String(c.megabytes))) << shown.toStdString();
        // In 32 bits 6480000000 would wrap to -2109934592, so a minus sign in the text gives an
        // overflow away.
        EXPECT_FALSE(shown.contains(QLatin1Char('-'))) << shown.toStdString();
    }
}

TEST_F(AdvancedPage, TheEstimateFollowsTheOutputPageOnceItIsBuilt)
{
    openWindow();
    openDialog();
    // Opening the page first makes its bitrate widgets the source of the estimate. Nothing is
    // saved in this test, so the profile cannot supply the values.
    showPage(RIRBasicSettings::OutputPage);
    auto *video = child<QSpinBox>("simpleOutputVBitrate");
    auto *audio = child<QComboBox>("simpleOutputABitrate");
    ASSERT_TRUE(video && audio);
    video->setValue(2500);
    audio->setCurrentIndex(audio->findText(QStringLiteral("160")));
    ASSERT_EQ(audio->currentText(), QStringLiteral("160"));
    showPage(RIRBasicSettings::AdvancedPage);
    // A spin box signals just real changes. Going to 21 first makes the step to 20 a change even
    // if the box already stood at 20.
    child<QSpinBox>("streamDelaySec")->setValue(21);
    child<QSpinBox>("streamDelaySec")->setValue(20);
    const QString shown = child<QLabel>("streamDelayInfo")->text();
    EXPECT_TRUE(shown.endsWith(QLatin1String(" 6 MB"))) << "the unsaved simple bitrates count: " << shown.toStdString();
}

TEST_F(AdvancedPage, TheFileNameFormatTakesNoColonAndASaveWritesTheEditedRows)
{
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::AdvancedPage);
    auto *name = child<QLineEdit>("filenameFormatting");
    EXPECT_EQ(name->text(), QStringLiteral("%CCYY-%MM-%DD %hh-%mm-%ss"));
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("<tr><th align='left'>%%</th>"))) << "the % row shows %%";
    name->selectAll();
    // Typed key by key, so each colon meets the edit's own input check and is dropped while the
    // rest goes in.
    QTest::keyClicks(name, QStringLiteral("show:%hh:%mm"));
    EXPECT_EQ(name->text(), QStringLiteral("show%hh%mm"));
    QTest::mouseClick(child<VEXCheckBox>("streamDelayEnable"), Qt::LeftButton);
    EXPECT_TRUE(child<QSpinBox>("streamDelaySec")->isEnabled());
    ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("advanced_page");
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);

    EXPECT_STREQ(config_get_string(profile(), "Output", "FilenameFormatting"), "show%hh%mm");
    EXPECT_TRUE(config_get_bool(profile(), "Output", "DelayEnable"));
    EXPECT_FALSE(config_has_user_value(profile(), "Output", "Reconnect")) << "an untouched row writes nothing";
    EXPECT_TRUE(config_has_user_value(global, "General", "BrowserHWAccel")) << "written on every save of the page";
    EXPECT_TRUE(vex::test::readFile(profilePath("basic.ini")).contains("FilenameFormatting=show%hh%mm"));
}

TEST_F(AdvancedPage, BrowserAccelerationAsksForARestartOnlyWhenItDiffersFromTheLoadedState)
{
    openWindow();
    // The round that changes nothing comes first, so both rounds load the same state.
    for (const bool toggleBack : {true, false}) {
        SCOPED_TRACE(toggleBack ? "on and off again" : "changed");
        int result = -2;
        // Prepared before exec(), which blocks until the dialog ends. The click on Ok in here is
        // what lets it return.
        vex::test::answerNextModal<RIRBasicSettings>([&](RIRBasicSettings *) {
            showPage(RIRBasicSettings::AdvancedPage);
            auto *accel = child<VEXCheckBox>("browserHWAccel");
            QTest::mouseClick(accel, Qt::LeftButton);
            if (toggleBack)
                QTest::mouseClick(accel, Qt::LeftButton);
            // The line is expected in both rounds, even after toggling back. What tells them apart
            // is the result: 0 against RestartNeeded.
            EXPECT_TRUE(shownAlertLines().contains(QStringLiteral("Basic.Settings.ProgramRestart")));
            QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        // Built by hand because openDialog shows the dialog and returns, whereas the result is
        // wanted from a modal run.
        dialog = new RIRBasicSettings(window, nullptr);
        dialog->switchToDualOutputMode(QStringLiteral("General"), QString());
        result = dialog->exec();
        EXPECT_EQ(result, toggleBack ? 0 : int(RIRBasicSettings::RestartNeeded));
        // The QPointer turns null here, so closeWindow in TearDown deletes nothing a second time.
        delete dialog;
    }
}

TEST_F(AdvancedPage, APickedFileNameFormatIsAnEdit)
{
    openWindow();
    CompleterHost host;
    openDialog(&host);
    showPage(RIRBasicSettings::AdvancedPage);
    auto *name = child<QLineEdit>("filenameFormatting");
    // Attached by the time the page shows, and to this one edit.
    ASSERT_EQ(host.attached, QList<QLineEdit *>{name});
    EXPECT_EQ(host.entries, QStringList{"FilenameFormatting.completer"}) << "untranslated: the key is the one entry";
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());

    // Picking the entry the edit already shows still counts as an edit.
    host.activated();
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    // The text equals the default, so a stored user value is the proof that the pick was saved.
    EXPECT_TRUE(config_has_user_value(profile(), "Output", "FilenameFormatting"));
    EXPECT_EQ(QString::fromUtf8(config_get_string(profile(), "Output", "FilenameFormatting")), name->text());

    // A reload of the page attaches no second popup.
    dialog->LoadAdvancedSettings();
    EXPECT_EQ(host.attached.size(), 1);
}

} // namespace
