// The General page on a main window: what it loads and writes back, the
// language that asks to restart, and the scene display method that the
// scene dock follows.
#include "settings-window-fixture.h"

#include <ISettingsHost.h>
#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <global-vars.h>

#include <vex-app-info.h>

#include <rir/rir-scene.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace {

using vex::test::SettingsWindowFixture;
using vex::test::userPath;

// The product's side as the General page sees it.
class GeneralHost : public ISettingsHost
{
public:
    // With the two overrides below, this gives the quietest possible answers: edits are allowed,
    // there is no activity text, and the connection is empty. The callback handed to
    // connectOutputStateChanged is dropped, so this host reports no output change to the page.
    bool settingsCanChange() override { return true; }
    QString outputActivityText() override { return {}; }
    QMetaObject::Connection connectOutputStateChanged(QObject *, std::function<void()>) override { return {}; }
    // The label takes the parent it is given, so Qt's parent ownership deletes it with the page.
    // The object name is what child<QLabel>("testAccount") looks up.
    QWidget *createAccountView(QWidget *parent) override
    {
        auto *view = new QLabel(QStringLiteral("account"), parent);
        view->setObjectName(QStringLiteral("testAccount"));
        return view;
    }
    // Keeps every reported width in call order, so a test can clear the list, resize the dialog
    // and read the last entry.
    void setAccountViewWidth(QWidget *, int width) override { widths << width; }
    QString businessServiceName() override { return business; }
    // Only records the number and switches nothing. A test that passes this host therefore reads
    // the saved method from this list, while one that opens the dialog without a host looks at the
    // scene dock itself.
    void setSceneDisplayMethod(int method) override { methods << method; }

    // Empty by default, which stands for a user without a business service, so the watermark group
    // stays hidden. A test that wants the group must fill this in before it opens the dialog.
    QString business;
    QList<int> widths;
    QList<int> methods;
};

// Adds scene handling to the window fixture. Scenes made by addScenesUpTo belong to the fixture
// until TearDown, so a test that returns early on a failed ASSERT still leaves none behind.
class GeneralPage : public SettingsWindowFixture
{
protected:
    // The scenes are given back before the base class takes down what it set up, because removing
    // a source still needs the library running.
    void TearDown() override
    {
        // Each entry is removed first and released second: the release gives up the reference that
        // came from rir_scene_create, so the pointer must not be used after it. The list is then
        // emptied.
        for (rir_source_t *scene : addedScenes)
            rir_source_remove(scene), rir_source_release(scene);
        addedScenes.clear();
        SettingsWindowFixture::TearDown();
    }

    // The argument is the total wanted, not the number to add, and scenes the window already has
    // count towards it. A call with 10 followed by one with 11 adds a single scene the second
    // time, and a total already reached adds nothing. Names start at "Scene 2", because the list
    // size 0 plus 2 gives 2.
    void addScenesUpTo(int count)
    {
        // The loop ends because the manager's count rises while rir_scene_create runs. Events are
        // processed only after the loop, so a count that waited for a queued event would keep it
        // going.
        while (VEXSceneDataMgr::Instance()->GetSceneSize() < count) {
            const QByteArray name = "Scene " + QByteArray::number(int(addedScenes.size()) + 2);
            rir_scene_t *scene = rir_scene_create(name.constData());
            // A failed ASSERT returns from this helper alone; the calling test goes on with fewer
            // scenes than it asked for.
            ASSERT_NE(scene, nullptr);
            addedScenes.push_back(rir_scene_get_source(scene));
        }
        QCoreApplication::processEvents();
    }

    // Goes through mouse events instead of setChecked, so the box toggles the way it does for a
    // user. The effect depends on its present state: one click on a checked box clears it.
    void click(const char *name) { QTest::mouseClick(child<VEXCheckBox>(name), Qt::LeftButton); }

    // Holds sources, not scenes, since TearDown removes and releases through the source. Each
    // entry stands for one reference.
    std::vector<rir_source_t *> addedScenes;
};

TEST_F(GeneralPage, LoadsTheStoredValuesAndWritesOnlyWhatTheUserChanged)
{
    // These values go in before the window and the dialog open, so the page has them to load. Of
    // the overflow keys only OverflowSelectionHidden is set here, which lets the checks after
    // Apply show that the other two were written by the save.
    config_set_bool(global, "BasicWindow", "SnappingEnabled", false);
    config_set_double(global, "BasicWindow", "SnapDistance", 4.5);
    config_set_bool(global, "BasicWindow", "OverflowSelectionHidden", true);
    config_set_int(global, "BasicWindow", "MultiviewLayout", 5);
    openWindow();
    GeneralHost host;
    openDialog(&host);

    EXPECT_FALSE(child<VEXCheckBox>("snappingEnabled")->isChecked());
    EXPECT_FALSE(child<QDoubleSpinBox>("snapDistance")->isEnabled()) << "snapping off disables its distance";
    EXPECT_FALSE(child<QWidget>("screenSnapping")->isEnabled());
    // A disabled field must still show its stored distance; otherwise switching snapping back on
    // would offer some other number.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("snapDistance")->value(), 4.5);
    EXPECT_TRUE(child<VEXCheckBox>("systemTrayEnabled")->isChecked()) << "the registered default";
    EXPECT_EQ(child<VEXComboBox>("multiviewLayout")->currentIndex(), 4) << "a stored 5 is the fifth entry";
    EXPECT_EQ(child<QWidget>("hideRIRFromCapture"), nullptr) << "not offered on this platform";
    EXPECT_FALSE(child<QGroupBox>("waterMarkGroupBox")->isVisibleTo(dialog)) << "only business users see it";
    EXPECT_NE(child<QLabel>("testAccount"), nullptr) << "the product's account block sits in the page";
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "loading is no edit";
    screenshot("general_page");

    // Snapping back on enables its rows; one overflow box writes all three.
    click("snappingEnabled");
    EXPECT_TRUE(child<QDoubleSpinBox>("snapDistance")->isEnabled());
    click("overflowHide");
    auto *layouts = child<VEXComboBox>("multiviewLayout");
    // Position and stored number are not tied by a fixed offset. A stored 5 loads as index 4, yet
    // index 5 stores 4, so the save has to take the number that belongs to the entry and cannot
    // compute it from the index.
    layouts->setCurrentIndex(5);
    ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);

    EXPECT_TRUE(config_get_bool(global, "BasicWindow", "SnappingEnabled"));
    // config_get_bool also answers from registered defaults, so it cannot prove a write.
    // config_has_user_value can: it is true only when the key itself was stored.
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "OverflowHidden"));
    EXPECT_TRUE(config_get_bool(global, "BasicWindow", "OverflowHidden"));
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "OverflowAlwaysVisible"));
    EXPECT_TRUE(config_get_bool(global, "BasicWindow", "OverflowSelectionHidden")) << "written as it shows";
    EXPECT_EQ(config_get_int(global, "BasicWindow", "MultiviewLayout"), 4) << "the sixth entry stores 4";
    // Four boxes nobody clicked must leave no value behind. If the save wrote them all, today's
    // defaults would be frozen into the user's file.
    for (const char *untouched : {"SysTrayEnabled", "ShowSafeAreas", "StudioModeLabels", "SaveProjectors"})
        EXPECT_FALSE(config_has_user_value(global, "BasicWindow", untouched)) << untouched;
    EXPECT_FALSE(config_has_user_value(global, "General", "Language"));
    // Reads the file itself, because the config object would give back 4 from memory even if Apply
    // had not saved it.
    const QByteArray written = vex::test::readFile(userPath("VexilRazeStudio/global.ini"));
    EXPECT_TRUE(written.contains("MultiviewLayout=4")) << "saved to disk";
}

TEST_F(GeneralPage, ItsLabelsTake133AndTheAdvancedPagesLooseLabelsShareItsFormWidth)
{
    openWindow();
    openDialog();
    // Gathers the labels of all form layouts below the page. Labels outside a form are missed by
    // this, which is why each case also names its loose ones.
    const auto formLabels = [&](const char *pageName) {
        QList<QLabel *> labels;
        for (QFormLayout *form : child<QWidget>(pageName)->findChildren<QFormLayout *>())
            labels << RIRBasicSettings::getLabelsFromForm(form);
        return labels;
    };
    struct Case
    {
        int page;
        const char *pageName;
        std::vector<const char *> loose;
        int fixed; // 0: the widest text, at most 180
    };
    const Case cases[] = {
        {RIRBasicSettings::GeneralPage, "generalPage", {"label_9", "label_10", "label_64"}, 133},
        {RIRBasicSettings::AdvancedPage,
         "advancedPage",
         {"label_7", "label_57", "label_21", "label_17", "label_56", "bindToIPLabel"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageName);
        showPage(c.page);
        QList<QLabel *> labels = formLabels(c.pageName);
        // An empty list would let the loops below pass without checking one label.
        ASSERT_FALSE(labels.isEmpty());
        for (const char *name : c.loose) {
            auto *label = child<QLabel>(name);
            ASSERT_NE(label, nullptr) << name;
            labels << label;
        }
        // A fixed width is used as it stands. With 0, the widest text among form labels and loose
        // labels together sets one width for all of them, capped at 180: a widest text of 150 px
        // gives 150, one of 240 px gives 180.
        int width = c.fixed;
        if (!width) {
            for (QLabel *label : labels)
                width = std::max(width, QFontMetrics(label->font()).horizontalAdvance(label->text()));
            width = std::min(width, 180);
        }
        for (QLabel *label : labels) {
            // The whole style sheet string is compared, so a unit, a trailing semicolon or a
            // second rule in it would fail. Word wrap must be on as well, since a text wider than
            // the cap needs a second line.
            EXPECT_EQ(label->styleSheet(), QStringLiteral("min-width: %1").arg(width))
                << label->objectName().toStdString();
            EXPECT_TRUE(label->wordWrap()) << label->objectName().toStdString();
        }
    }
}

// The rows that hold only a spacer on the label side: the capture row keeps its spacer after the
// load removed the box that cannot work here.
TEST_F(GeneralPage, TheCaptureAndHotkeyFocusRowsKeepTheirSpacers)
{
    openWindow();
    openDialog();
    struct Case
    {
        int page;
        const char *form;
        int spacerRow;
        const char *besideSpacer; // the field of the spacer's row, or null
    };
    for (const Case &c : {Case{RIRBasicSettings::GeneralPage, "formLayout_language", 1, nullptr},
                          Case{RIRBasicSettings::AdvancedPage, "formLayout_hotkeyFocus", 1, nullptr},
                          Case{RIRBasicSettings::GeneralPage, "formLayout_sceneDisplay", 3, "sceneDisplayTipsLabel"}}) {
        SCOPED_TRACE(c.form);
        showPage(c.page);
        auto *form = child<QFormLayout>(c.form);
        ASSERT_NE(form, nullptr);
        // The spacer's row must be the last one: row 1 means two rows in the form, row 3 means
        // four. A row left over from the removed box would make the count too high.
        ASSERT_EQ(form->rowCount(), c.spacerRow + 1);
        QLayoutItem *spacer = form->itemAt(c.spacerRow, QFormLayout::LabelRole);
        ASSERT_NE(spacer, nullptr);
        // spacerItem() gives null for an item that holds a widget or a layout, so this fails if
        // something other than a spacer took the label cell.
        EXPECT_NE(spacer->spacerItem(), nullptr);
        if (c.besideSpacer) {
            QLayoutItem *field = form->itemAt(c.spacerRow, QFormLayout::FieldRole);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(field->widget(), nullptr);
            EXPECT_EQ(field->widget()->objectName(), QLatin1String(c.besideSpacer));
        }
    }
    // Looks through the whole dialog, which tells a box that was deleted from one that is merely
    // hidden: a hidden one would still be found.
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("hideRIRFromCapture")), nullptr);
    screenshot("capture_and_hotkey_focus_rows");
}

TEST_F(GeneralPage, ANewLanguageAsksToRestart)
{
    // A bundle whose locale table this test program finds under its own
    // product folder too (the studio's table, as the program reads it).
    QTemporaryDir bundle;
    const QByteArray table = vex::test::readFile(QStringLiteral(VEX_BUNDLE_DIR "/data/data/vexil-studio/locale.ini"));
    // Stops here if the studio's table could not be read; empty copies would leave the language
    // list without entries and make the later failures hard to trace.
    ASSERT_FALSE(table.isEmpty());
    for (const char *folder : {"vexil-studio", "vexil-lens"})
        vex::test::writeFile(bundle.filePath(QStringLiteral("data/data/%1/locale.ini").arg(QLatin1String(folder))),
                             table);
    const QByteArray savedBundle = qgetenv("VEX_BUNDLE_DIR");
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    // The variable belongs to the whole process, so the guard puts it back on every way out,
    // including a failed ASSERT. It is declared after the bundle and so runs before the temporary
    // folder is deleted.
    const auto restore = qScopeGuard([&] { qputenv("VEX_BUNDLE_DIR", savedBundle); });
    openWindow();
    const QString inEffect = vex_vexil_get_locale();
    ASSERT_EQ(inEffect, QStringLiteral("en-US"));
    struct Case
    {
        const char *name;
        QDialogButtonBox::StandardButton answer;
        int result;
        bool restartAsked;
    };
    // No comes first on purpose: Yes leaves GlobalVars::restart true, nothing in the loop clears
    // it, and the No case expects it to be false.
    const Case cases[] = {
        {"No keeps the old language and saves the rest", QDialogButtonBox::No, 0, false},
        {"Yes ends the dialog to restart at once", QDialogButtonBox::Yes, int(RIRBasicSettings::RestartNow), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the recorded language back to en-US, so each case starts with InstallLanguage at
        // 1033 whatever the case before it left.
        vex_vexil_set_locale("en-US");
        config_set_bool(global, "BasicWindow", "SaveProjectors", false);
        alerts.clear();
        answerAlerts({c.answer});
        int result = -1;
        int opened = 0;
        // Has to be set up before exec(), which blocks in its own event loop; the function runs
        // inside that loop. The counter proves that it ran exactly once, as its checks would
        // otherwise be skipped unnoticed.
        vex::test::answerNextModal<RIRBasicSettings>(
            [&](RIRBasicSettings *) {
                auto *language = child<VEXComboBox>("language");
                ASSERT_EQ(language->currentData().toString(), inEffect);
                EXPECT_GE(language->count(), 2);
                language->setCurrentIndex(language->findData(QStringLiteral("ko-KR")));
                click("saveProjectors");
                screenshot("general_language");
                QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
            },
            &opened);
        // The member must be set before exec(), because child() and button() inside the answer
        // function work on it. The dialog is created here because the case needs the value that
        // exec() returns.
        dialog = new RIRBasicSettings(window, nullptr);
        dialog->switchToDualOutputMode(QStringLiteral("General"), QString());
        result = dialog->exec();
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(alerts, QStringList{"Basic.Settings.General.language.changed"});
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(config_get_bool(global, "BasicWindow", "SaveProjectors")) << "the other edit is saved";
        // A fresh QSettings reads what was stored in the ini file. The value is the LID of the
        // locale table, 1042 for ko-KR and 1033 for en-US, so it shows which language the next
        // start would take.
        const int installed = QSettings(vex_product_settings_path(), QSettings::IniFormat)
                                  .value(QStringLiteral("InstallLanguage"))
                                  .toInt();
        EXPECT_EQ(installed, c.restartAsked ? 1042 : 1033);
        // After No the key is still written, with en-US: the list was edited, and it shows English
        // again by the time of the save.
        EXPECT_EQ(QString::fromUtf8(config_get_string(global, "General", "Language")),
                  c.restartAsked ? QStringLiteral("ko-KR") : QStringLiteral("en-US"))
            << "the edited list is written as it shows";
        EXPECT_EQ(GlobalVars::restart, c.restartAsked);
        if (!c.restartAsked) {
            EXPECT_EQ(child<VEXComboBox>("language")->currentData().toString(), inEffect) << "English is back";
        }
        delete dialog;
        // Takes away the value this case stored, so the next one, and the check after the loop
        // that no Language was written, start without it.
        config_remove_value(global, "General", "Language");
    }

    // A save that cannot write global.ini records no new language, and Cancel leaves it as it was.
    vex_vexil_set_locale("en-US");
    const QString file = userPath("VexilRazeStudio/global.ini");
    // A folder with the temporary file's name blocks the save, which writes to global.ini.tmp
    // before it replaces global.ini. The guard removes the folder again so that later saves work.
    ASSERT_TRUE(QDir().mkdir(file + QStringLiteral(".tmp")));
    const auto writable = qScopeGuard([&] { QDir().rmdir(file + QStringLiteral(".tmp")); });
    alerts.clear();
    // The answers are used in order: Yes to the restart question, then Ok to the message about the
    // failed write.
    answerAlerts({QDialogButtonBox::Yes, QDialogButtonBox::Ok});
    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *) {
            auto *language = child<VEXComboBox>("language");
            language->setCurrentIndex(language->findData(QStringLiteral("ko-KR")));
            QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
            // The failed save does not end exec(), so the same function can go on and press
            // Cancel. Without that click the modal loop would keep running.
            EXPECT_TRUE(dialog->isVisible()) << "the failed save keeps the dialog";
            screenshot("general_language_save_failed");
            QTest::mouseClick(button(QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        &opened);
    dialog = new RIRBasicSettings(window, nullptr);
    dialog->switchToDualOutputMode(QStringLiteral("General"), QString());
    const int result = dialog->exec();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(result, int(RIRBasicSettings::Cancelled));
    ASSERT_EQ(alerts.size(), 2) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(alerts[0], QStringLiteral("Basic.Settings.General.language.changed"));
    EXPECT_TRUE(alerts[1].contains(file)) << "the failure names the file";
    // Still 1033 although the question was answered with Yes: the language is recorded only once
    // the settings file has been written.
    EXPECT_EQ(
        QSettings(vex_product_settings_path(), QSettings::IniFormat).value(QStringLiteral("InstallLanguage")).toInt(),
        1033);
    EXPECT_FALSE(config_has_user_value(global, "General", "Language"));
    delete dialog;
}

TEST_F(GeneralPage, ALocaleThatNoListedCodeMatchesLeavesTheListBlankAndAsksNothing)
{
    // The locale in effect comes from the studio's own table; the list then reads a table whose
    // English code differs from it in letter case only, which is no match.
    const QString inEffect = vex_vexil_get_locale();
    ASSERT_EQ(inEffect, QStringLiteral("en-US"));
    QTemporaryDir bundle;
    // Two sections give two list entries. Codes are compared exactly, so "en-us" does not match
    // the "en-US" in effect and no entry gets selected.
    const QByteArray table = "[en-us]\nLID=1033\nName=English\n\n[ko-KR]\nLID=1042\nName=Korean\n";
    for (const char *folder : {"vexil-studio", "vexil-lens"})
        vex::test::writeFile(bundle.filePath(QStringLiteral("data/data/%1/locale.ini").arg(QLatin1String(folder))),
                             table);
    const QByteArray savedBundle = qgetenv("VEX_BUNDLE_DIR");
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("VEX_BUNDLE_DIR", savedBundle); });
    config_set_bool(global, "BasicWindow", "SaveProjectors", false);
    openWindow();
    alerts.clear();
    // An answer is prepared although no question is expected. If one came up, it would be answered
    // and listed in alerts, and the checks below would fail without the test hanging.
    answerAlerts({QDialogButtonBox::Yes});
    openDialog();

    auto *language = child<VEXComboBox>("language");
    ASSERT_EQ(language->count(), 2);
    EXPECT_EQ(language->currentIndex(), -1) << "no language in effect is listed";
    EXPECT_TRUE(language->currentText().isEmpty());
    screenScreenshot("general_language_unmatched");

    // Another edit saves without a question about a language nobody changed.
    click("saveProjectors");
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialog->isVisible());
    // Yes was waiting as the answer, so a restart result here would mean that the blank list had
    // been taken for a change of language.
    EXPECT_NE(dialog->result(), int(RIRBasicSettings::RestartNow));
    EXPECT_TRUE(config_get_bool(global, "BasicWindow", "SaveProjectors"));
    EXPECT_FALSE(config_has_user_value(global, "General", "Language")) << "the unchanged list writes nothing";
    EXPECT_FALSE(GlobalVars::restart);
}

TEST_F(GeneralPage, TheSceneDisplayMethodSwitchesTheSceneDockAndIsStoredOnEverySave)
{
    openWindow();
    openDialog();
    auto *methods = child<VEXComboBox>("sceneDisplayComboBox");
    ASSERT_EQ(methods->count(), 3);
    EXPECT_EQ(methods->currentIndex(), 0) << "nothing stored: thumbnails";
    EXPECT_EQ(child<QLabel>("sceneDisplayTipsLabel")->text(), QStringLiteral("Setting.Scene.Display.Thumbnail.Tips"));

    // The tip follows the choice at once, while the dock is checked only after OK. The three
    // entries are thumbnails at 0, the realtime view at 1 and text at 2.
    methods->setCurrentIndex(2);
    EXPECT_EQ(child<QLabel>("sceneDisplayTipsLabel")->text(), QStringLiteral("Setting.Scene.Display.Text.Tips"));
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled()) << "the choice enables Apply";
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Stored by name and not by index, so the value in the file does not depend on the order of
    // the list.
    EXPECT_STREQ(config_get_string(global, "BasicWindow", "SceneDisplayMethod"), "TextView");
    EXPECT_EQ(window->SceneDock()->GetSceneDisplayMethod(), VEXSceneDisplay::TextView);
    const QList<VEXSceneItemView *> rows = window->SceneDock()->FindItems(QStringLiteral("Main"));
    ASSERT_FALSE(rows.isEmpty());
    for (VEXSceneItemView *row : rows) {
        auto *text = row->findChild<QWidget *>(QStringLiteral("listFrame"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisibleTo(row)) << "the scene dock shows text rows";
    }
    screenshot("general_scene_text_rows");
    delete dialog;

    // Eleven scenes: the realtime entry cannot be chosen; ten keep it.
    for (const int scenes : {10, 11}) {
        addScenesUpTo(scenes);
        GeneralHost host;
        openDialog(&host);
        methods = child<VEXComboBox>("sceneDisplayComboBox");
        EXPECT_EQ(methods->currentIndex(), 2) << "the stored method shows";
        // Qt's combo box has no enabled state per entry of its own; the items of its standard
        // model carry it.
        auto *model = qobject_cast<QStandardItemModel *>(methods->model());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->item(1)->isEnabled(), scenes <= 10) << scenes;
        // A save without any edit still stores the method, through the product.
        QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The host is new in each pass, so exactly one 2 means that OK passed the method on once
        // and that loading the page passed on nothing.
        EXPECT_EQ(host.methods, QList<int>{2});
        delete dialog;
    }
}

TEST_F(GeneralPage, BusinessUsersSeeTheWatermarkAndTheAccountBlockFollowsThePageWidth)
{
    openWindow();
    GeneralHost host;
    host.business = QStringLiteral("Cloud");
    openDialog(&host);
    EXPECT_TRUE(child<QGroupBox>("waterMarkGroupBox")->isVisibleTo(dialog));
    // Drops the widths reported while the dialog opened, so that the checks below can be met only
    // by the resize.
    host.widths.clear();
    dialog->resize(dialog->width() + 120, dialog->height());
    // Gives the resize and layout events time to arrive. Several widths may be reported on the
    // way, so only the last one is compared with the page's widget.
    QTest::qWait(50);
    ASSERT_FALSE(host.widths.isEmpty());
    EXPECT_EQ(host.widths.last(), child<QWidget>("widget_2")->width());
    click("watermarkCheckBox");
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // One click ends in false, so the box was checked when the page loaded.
    EXPECT_FALSE(config_get_bool(global, "General", "Watermark"));
}

} // namespace
