// The multitrack video group of the Output page on a main window, in an
// ordinary start: it stays hidden, locks nothing, and a save leaves its
// stored keys alone; its override text reads back from the stored form.
#include "settings-window-fixture.h"

#include <VEXCheckBox.h>
#include <multitrack-video-output.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

using vex::test::SettingsWindowFixture;

// Checks that stored multitrack settings survive the dialog when the program runs without the
// developer switch. The profile text puts the keys in place before the window opens; the first
// test compares them with the hidden widgets and saves without an edit. The second sets a two-line
// override through the page and looks at the raw value that Apply stores.
class MultitrackVideo : public SettingsWindowFixture
{
protected:
    QByteArray profileExtra() const override
    {
        // In the file the override is a single line: its line break is written as a backslash and
        // an n, and its inner quotes are escaped. No key for the maximum video tracks is given,
        // which is the case the test expects to show as 0.
        return "[Output]\nMode=Simple\n[Stream1]\nEnableMultitrackVideo=true\n"
               "MultitrackVideoMaximumAggregateBitrate=8000\n"
               "MultitrackVideoConfigOverride={\"text\":\"{\\\"encoder_configurations\\\": []}\\nsecond line\"}\n";
    }
};

TEST_F(MultitrackVideo, AnOrdinaryStartHidesTheGroupLocksNothingAndKeepsTheStoredKeys)
{
    ASSERT_FALSE(MultitrackVideoDeveloperModeEnabled());
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::OutputPage);
    auto *group = child<QGroupBox>("multitrackVideoGroupBox");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isVisibleTo(dialog));
    EXPECT_FALSE(child<VEXCheckBox>("enableMultitrackVideo")->isChecked())
        << "a service without a multitrack configuration turns it off";
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "that is no edit";
    EXPECT_EQ(child<QSpinBox>("multitrackVideoMaximumAggregateBitrate")->value(), 8000);
    EXPECT_EQ(child<QSpinBox>("multitrackVideoMaximumVideoTracks")->value(), 0) << "no stored value shows 0";
    EXPECT_EQ(child<QPlainTextEdit>("multitrackVideoConfigOverride")->toPlainText(),
              QStringLiteral("{\"encoder_configurations\": []}\nsecond line"))
        << "the stored form reads back as plain text";
    for (const char *name : {"simpleOutputVBitrate", "simpleOutputABitrate", "simpleOutStrEncoder"}) {
        auto *widget = child<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isEnabled()) << name << " is not locked";
    }
    screenshot("output_multitrack_hidden");

    // The hidden box is unticked while the stored key is true, so a save that wrote every widget
    // would turn the key to false.
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(config_get_bool(profile(), "Stream1", "EnableMultitrackVideo")) << "an unedited key stays";
    EXPECT_EQ(config_get_int(profile(), "Stream1", "MultitrackVideoMaximumAggregateBitrate"), 8000);
}

TEST_F(MultitrackVideo, TheOverrideIsStoredInItsSingleLineForm)
{
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::OutputPage);
    auto *text = child<QPlainTextEdit>("multitrackVideoConfigOverride");
    text->setPlainText(QStringLiteral("{\"a\": 1}\n{\"b\": 2}"));
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    const char *stored = config_get_string(profile(), "Stream1", "MultitrackVideoConfigOverride");
    ASSERT_NE(stored, nullptr);
    // A raw line break would split the value over two lines of the ini file.
    EXPECT_FALSE(QByteArray(stored).contains('\n')) << stored;
    EXPECT_EQ(DeserializeConfigText(stored), "{\"a\": 1}\n{\"b\": 2}");
}

} // namespace
