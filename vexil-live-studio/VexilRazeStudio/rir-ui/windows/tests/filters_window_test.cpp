// The filters window driven as a user would: filters are added from the add menu, ordered,
// disabled and removed, the lists follow librir and the preview shows the filtered source
// (a colour filter turns a white source red); renames refuse empty and taken names.
#include "source-list-test-support.h"

#include "../../app/tests/test-source-types.h"

#include <ClickableLabel.h>
#include <FocusList.h>
#include <RIRBasicFilters.h>
#include <RIRQTDisplay.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXNameDialog.h>

#include <vex-modal-answer.h>

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Triggers the entry of the next popup menu whose text is `entry`, as a click would.
void ChooseFromNextMenu(const QString &entry, bool *found)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, entry, found] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                *found = true;
                menu->close();
                action->trigger();
                return;
            }
        }
        menu->close();
    });
    timer->start(20);
}

void ClickButtonOf(QDialog *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->text() == text) {
            button->click();
            return;
        }
    dialog->reject();
}

std::vector<std::string> FilterNames(rir_source_t *source)
{
    std::vector<std::string> names;
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            static_cast<std::vector<std::string> *>(param)->push_back(rir_source_get_name(filter));
        },
        &names);
    return names;
}

std::vector<std::string> RowNames(QListWidget *list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list->count(); ++row)
        names.push_back(rir_source_get_name(list->item(row)->data(Qt::UserRole).value<RIRSource>()));
    return names;
}

class FiltersWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
        if (!rir_get_module("rir-filters")) {
            ASSERT_TRUE(previewtest::OpenBuiltinModule("rir-filters"));
        }
        main = std::make_unique<SourceListMainWindow>();
        scene = RIRSceneAutoRelease(rir_scene_create("Filters scene"));
        main->current = scene;
        source = RIRSourceAutoRelease(previewtest::CreateColor("White card", 0xFFFFFFFF, 64, 36));
        rir_scene_add(scene, source);
    }
    void TearDown() override
    {
        main.reset();
        rir_source_remove(source);
        rir_source_remove(rir_scene_get_source(scene));
        source = RIRSource();
        scene = RIRScene();
    }

    // Adds a filter as a user does: the add button, the menu entry, the name dialog's OK.
    void AddThroughMenu(RIRBasicFilters *window, const QString &entry)
    {
        bool found = false;
        int named = 0;
        ChooseFromNextMenu(entry, &found);
        vex::test::answerNextModal<VEXNameDialog>([](VEXNameDialog *dialog) { dialog->accept(); }, &named);
        window->Form()->addEffectFilter->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return named == 1; }, 10000)) << entry.toStdString();
        EXPECT_TRUE(found);
    }

    std::unique_ptr<SourceListMainWindow> main;
    RIRScene scene;
    RIRSource source;
};

TEST_F(FiltersWindow, AddOrderDisableAndRemoveFiltersWithThePreviewFollowing)
{
    auto *window = new RIRBasicFilters(main.get(), source);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Ui_RIRBasicFilters *ui = window->Form();
    // A video source without audio or asynchronous output shows the effect list only.
    EXPECT_FALSE(ui->asyncWidget->isVisible());
    EXPECT_TRUE(ui->effectWidget->isVisible());
    EXPECT_TRUE(ui->effectEmptyDesLabel->isVisible());
    EXPECT_FALSE(ui->removeEffectFilter->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->preview->GetDisplayHandle() != nullptr; }, 5000));
    rir_display_t *display = ui->preview->GetDisplayHandle();
    QPoint centre;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage frame = vex_display_get_frame(display);
            centre = QPoint(frame.width() / 2, frame.height() / 2);
            return !frame.isNull();
        },
        5000));
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 255, 255)));

    // The general table carries the filter-use record to the product's analytics sender.
    InitializeGeneralAPIInterface();
    QList<QPair<int, QVariantMap>> records;
    VEXGeneralFrontendAPI::setAnalogSender([&records](AnalogType kind, const QVariantMap &fields) {
        records.append({int(kind), fields});
    });
    AddThroughMenu(window, QStringLiteral("Color Correction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 1; }));
    EXPECT_EQ(FilterNames(source), (std::vector<std::string>{"Color Correction"}));
    VEXGeneralFrontendAPI::setAnalogSender({});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().first, 5);
    const char *added = rir_source_get_id(window->FilterAtRow(0, false));
    EXPECT_EQ(records.first().second, (QVariantMap{{"filterType", vex_get_analog_filter_id(added)}}));
    EXPECT_EQ(ui->effectFilters->currentRow(), 0);
    EXPECT_TRUE(ui->removeEffectFilter->isEnabled());
    ASSERT_NE(window->PropertiesView(), nullptr);
    ASSERT_EQ(main->undo.undo_entries().size(), 1u);
    EXPECT_EQ(main->undo.undo_entries().front().name.toStdString(), "Undo.Add");

    // The colour filter keeps only red: the preview turns red.
    RIRSource color = window->FilterAtRow(0, false);
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_int(settings.Get(), "color_multiply", 0xFF0000FF);
    rir_source_update(color, settings.Get());
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 0, 0), 5000, 8));
    previewtest::SaveScreenshot(window->grab().toImage(), "filters-window-color");

    // Its row's switch disables it: white again; enabling brings the red back.
    auto *row = qobject_cast<FilterListRow *>(ui->effectFilters->itemWidget(ui->effectFilters->item(0)));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->EnableBox(), Qt::LeftButton);
    EXPECT_FALSE(rir_source_enabled(color));
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 255, 255), 5000, 8));
    QTest::mouseClick(row->EnableBox(), Qt::LeftButton);
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 0, 0), 5000, 8));

    // A second filter of the same type is proposed with a number; moving orders librir.
    AddThroughMenu(window, QStringLiteral("Color Correction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 2; }));
    EXPECT_EQ(FilterNames(source), (std::vector<std::string>{"Color Correction", "Color Correction 2"}));
    EXPECT_EQ(ui->effectFilters->currentRow(), 1);
    ui->moveEffectFilterUp->click();
    EXPECT_EQ(FilterNames(source), (std::vector<std::string>{"Color Correction 2", "Color Correction"}));
    EXPECT_EQ(RowNames(ui->effectFilters), FilterNames(source));
    EXPECT_EQ(ui->effectFilters->currentRow(), 0);

    // Removing asks first; OK removes the filter, its row and the red.
    ui->effectFilters->setCurrentRow(1);
    int asked = 0;
    QString askedName;
    vex::test::answerNextModal<QDialog>(
        [&askedName](QDialog *box) {
            // The filter's name stands on a line of its own.
            if (auto *alert = qobject_cast<VEXAlertView *>(box); alert && alert->nameLabel())
                askedName = alert->nameLabel()->text();
            ClickButtonOf(box, QStringLiteral("OK"));
        },
        &asked);
    ui->removeEffectFilter->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && ui->effectFilters->count() == 1; }, 10000));
    EXPECT_EQ(FilterNames(source), (std::vector<std::string>{"Color Correction 2"}));
    EXPECT_TRUE(askedName.contains(QStringLiteral("Color Correction"))) << askedName.toStdString();
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 255, 255), 5000, 8));
    EXPECT_EQ(main->undo.undo_entries().front().name.toStdString(), "Undo.Delete");
    // Undo brings the removed filter back, with its settings.
    main->undo.undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 2; }));
    ASSERT_TRUE(previewtest::WaitForPixel(display, centre, qRgb(255, 0, 0), 5000, 8));

    // Renaming in place: an empty or taken name keeps the old one with its message.
    struct Case
    {
        const char *typed;
        const char *message;
        const char *nameAfter;
    };
    const Case cases[] = {
        {"   ", "NoNameEntered.Text", "Color Correction 2"},
        {"Color Correction", "NameExists.Text", "Color Correction 2"},
        {"  Warm look ", nullptr, "Warm look"},
    };
    for (const Case &c : cases) {
        ui->effectFilters->setCurrentRow(0);
        window->RenameEffectFilter();
        // The open editor (one closed before may still wait for deletion).
        QLineEdit *editor = nullptr;
        for (QLineEdit *candidate : ui->effectFilters->findChildren<QLineEdit *>())
            if (candidate->isVisible())
                editor = candidate;
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->setText(QString::fromUtf8(c.typed));
        QString shown;
        int seen = 0;
        if (c.message)
            vex::test::answerNextModal<QDialog>(
                [&](QDialog *box) {
                    shown = DialogText(box);
                    box->reject();
                },
                &seen);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.message || seen == 1; }, 10000)) << c.typed;
        if (c.message) {
            EXPECT_TRUE(shown.contains(QLatin1String(c.message))) << shown.toStdString();
        }
        // The editor hands its text over once control is back in the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->itemWidget(ui->effectFilters->item(0)); }));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return std::string(rir_source_get_name(window->FilterAtRow(0, false))) == c.nameAfter;
        })) << c.typed;
    }

    // Undo of the rename finds the filter (a private source) by its UUID and names it back.
    ASSERT_EQ(main->undo.undo_entries().front().name.toStdString(), "Undo.Rename");
    main->undo.undo();
    EXPECT_STREQ(rir_source_get_name(window->FilterAtRow(0, false)), "Color Correction 2");
    main->undo.redo();
    EXPECT_STREQ(rir_source_get_name(window->FilterAtRow(0, false)), "Warm look");

    // Removing the source closes the window.
    QPointer<RIRBasicFilters> guard(window);
    rir_source_remove(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

// Source types that only announce their outputs: audio alone, audio with video, video alone.
void RegisterOutputKinds()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct
    {
        const char *id;
        uint32_t flags;
    } kinds[] = {
        {"filters_test_audio", RIR_SOURCE_AUDIO},
        {"filters_test_audio_video", RIR_SOURCE_AUDIO | RIR_SOURCE_VIDEO},
        {"filters_test_video", RIR_SOURCE_VIDEO},
    };
    for (const auto &kind : kinds)
        registerTestSourceType(kind.id, kind.flags);
}

TEST_F(FiltersWindow, AudioOnlySourcesShowTheAudioListAlone)
{
    RegisterOutputKinds();
    struct Case
    {
        const char *id;
        bool audioList, effectList;
        const char *audioTitle; // nullptr: the form's own title
    };
    const Case cases[] = {
        {"filters_test_audio", true, false, "Basic.Filters.AudioFilters"},
        {"filters_test_audio_video", true, true, "Basic.Filters.AudioFilters"},
        {"filters_test_video", false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        RIRSourceAutoRelease kind(rir_source_create(c.id, c.id, nullptr, nullptr));
        ASSERT_NE(kind.Get(), nullptr);
        RIRBasicFilters window(main.get(), RIRSource(kind.Get()));
        window.Init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Ui_RIRBasicFilters *ui = window.Form();
        EXPECT_EQ(ui->asyncWidget->isVisible(), c.audioList);
        EXPECT_EQ(ui->effectWidget->isVisible(), c.effectList);
        EXPECT_EQ(ui->separatorLine->isVisible(), c.audioList && c.effectList);
        if (c.audioTitle) {
            EXPECT_EQ(ui->asyncLabel->text(), QString::fromLatin1(c.audioTitle));
        }
        if (c.audioList && !c.effectList)
            previewtest::SaveScreenshot(window.grab().toImage(), "filters-window-audio-only");
        window.close();
        rir_source_remove(kind);
    }

    RIRBasicFilters window(main.get(), RIRSource());
    // Without a source the lists stay empty and nothing is drawn.
    EXPECT_EQ(window.Form()->effectFilters->count(), 0);
    EXPECT_EQ(window.FilterAtRow(0, false).Get(), nullptr);
    EXPECT_EQ(window.FilterAtRow(-1, true).Get(), nullptr);
}

// The entries of a menu as a user reads them: the texts of its actions, separators left out.
QStringList MenuEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    return entries;
}

// Opens a row's menu through its "more" button with the pointer on the row, as a user does, and
// hands the menu to the step.
void OnRowMenu(QListWidget *list, int row, std::function<void(QMenu *)> step)
{
    QListWidgetItem *item = list->item(row);
    auto *widget = qobject_cast<FilterListRow *>(list->itemWidget(item));
    ASSERT_NE(widget, nullptr);
    QCursor::setPos(list->viewport()->mapToGlobal(list->visualItemRect(item).center()));
    vex::test::onNextPopup(std::move(step));
    QTest::mouseClick(widget->MoreButton(), Qt::LeftButton);
}

// A filter copied in one source's window is pasted in another's from its menu; a duplicate keeps
// the original's enabled state under a free name; restoring defaults asks first and can be undone;
// undoing an added filter goes back to the scene it was added in.
TEST_F(FiltersWindow, CopyPasteDuplicateResetAndUndoFromTheMenus)
{
    auto *first = new RIRBasicFilters(main.get(), source);
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    Ui_RIRBasicFilters *ui = first->Form();
    AddThroughMenu(first, QStringLiteral("Color Correction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 1; }));
    RIRSource color = first->FilterAtRow(0, false);
    ASSERT_TRUE(color);

    // Undo of the add, made while another scene is current, returns to the scene of the add first.
    RIRSceneAutoRelease other(rir_scene_create("Other scene"));
    main->current = other.Get();
    main->sceneSwitches.clear();
    main->undo.undo();
    EXPECT_EQ(main->sceneSwitches, QStringList{QStringLiteral("Filters scene")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 0; }));
    main->undo.redo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->effectFilters->count() == 1; }));
    color = first->FilterAtRow(0, false);
    ASSERT_TRUE(color);
    ui->effectFilters->setCurrentRow(0);

    // The row's menu: add, duplicate, rename, remove, copy and paste (nothing copied yet).
    QStringList entries;
    bool pasteEnabled = true;
    ASSERT_NO_FATAL_FAILURE(OnRowMenu(ui->effectFilters, 0, [&](QMenu *menu) {
        entries = MenuEntries(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Paste"))
                pasteEnabled = action->isEnabled();
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Copy")) {
                menu->close();
                action->trigger();
                return;
            }
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entries.isEmpty(); }));
    EXPECT_EQ(entries, (QStringList{"Add", "Duplicate", "Rename", "Remove", "Copy", "Paste"}));
    EXPECT_FALSE(pasteEnabled);
    EXPECT_EQ(RIRBasicFilters::CopiedFilter().Get(), color.Get());
    EXPECT_TRUE(first->PasteAction()->isEnabled());

    // A second source without filters: its empty label's menu offers the add menu and Paste only.
    RIRSourceAutoRelease black(previewtest::CreateColor("Black card", 0xFF000000, 64, 36));
    QStringList pastes;
    std::vector<size_t> sizes;
    RIRBasicFilters::SetPasteRecorder(
        [&](const QString &name, rir_source_t *, rir_data_array_t *before, rir_data_array_t *after) {
            pastes << name;
            sizes = {rir_data_array_count(before), rir_data_array_count(after)};
        });
    auto *second = new RIRBasicFilters(main.get(), RIRSource(black.Get()));
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    ClickableLabel *empty = second->Form()->effectEmptyDesLabel;
    ASSERT_TRUE(empty->isVisible());
    entries.clear();
    vex::test::onNextPopup([&](QMenu *menu) {
        entries = MenuEntries(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Paste") && action->isEnabled()) {
                menu->close();
                action->trigger();
                return;
            }
    });
    QCursor::setPos(empty->mapToGlobal(empty->rect().center()));
    QTest::mouseClick(empty, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->Form()->effectFilters->count() == 1; }));
    EXPECT_EQ(entries, (QStringList{"Add", "Paste"}));
    EXPECT_EQ(FilterNames(black.Get()), (std::vector<std::string>{"Color Correction"}));
    EXPECT_EQ(pastes, QStringList{QStringLiteral("Undo.Filters.Paste.Single")});
    EXPECT_EQ(sizes, (std::vector<size_t>{0, 1}));
    RIRBasicFilters::SetPasteRecorder({});
    second->close();

    // Duplicating a disabled filter proposes the next free name and keeps it disabled.
    rir_source_set_enabled(color, false);
    QString proposed;
    int named = 0;
    vex::test::answerNextModal<VEXNameDialog>(
        [&](VEXNameDialog *dialog) {
            proposed = dialog->userText->text();
            dialog->accept();
        },
        &named);
    ASSERT_NO_FATAL_FAILURE(OnRowMenu(ui->effectFilters, 0, [](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Duplicate")) {
                menu->close();
                action->trigger();
                return;
            }
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return named == 1 && ui->effectFilters->count() == 2; }, 10000));
    EXPECT_EQ(proposed, QStringLiteral("Color Correction 2"));
    EXPECT_EQ(FilterNames(source), (std::vector<std::string>{"Color Correction", "Color Correction 2"}));
    EXPECT_FALSE(rir_source_enabled(first->FilterAtRow(1, false)));
    rir_source_set_enabled(color, true);

    // Restore defaults asks; Yes clears the filter's own settings with an entry that undo reverses.
    ui->effectFilters->setCurrentRow(0);
    ui->effectFilters->setFocus();
    {
        RIRDataAutoRelease settings(rir_data_create());
        rir_data_set_int(settings.Get(), "color_multiply", 0xFF0000FF);
        rir_source_update(color, settings.Get());
    }
    auto multiplied = [&] {
        RIRDataAutoRelease settings(rir_source_get_settings(color));
        return rir_data_has_user_value(settings.Get(), "color_multiply");
    };
    ASSERT_TRUE(multiplied());
    QPushButton *reset = ui->property_buttonBox->button(QDialogButtonBox::RestoreDefaults);
    ASSERT_TRUE(reset && reset->isEnabled());
    struct Case
    {
        const char *answer;
        bool clearedAfter;
    };
    for (const Case &c : {Case{"No", false}, Case{"Yes", true}}) {
        int asked = 0;
        vex::test::answerNextModal<QDialog>([&](QDialog *box) { ClickButtonOf(box, QLatin1String(c.answer)); }, &asked);
        reset->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000)) << c.answer;
        EXPECT_EQ(!multiplied(), c.clearedAfter) << c.answer;
    }
    ASSERT_EQ(main->undo.undo_entries().front().name.toStdString(), "Undo.Filters");
    main->undo.undo();
    EXPECT_TRUE(multiplied());
    QTest::qWait(200); // the closed question box leaves the screen
    previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                "filters-window-after-duplicate");
    first->close();
    rir_source_remove(black.Get());
}

// A drag of a row inside a list gives the current filter the librir place of its neighbour on the
// side the row came from; the lists then follow librir.
TEST_F(FiltersWindow, ADraggedRowTakesItsNeighboursPlace)
{
    for (const char *name : {"F0", "F1", "F2", "F3", "F4"}) {
        RIRSourceAutoRelease crop(rir_source_create("crop_filter", name, nullptr, nullptr));
        ASSERT_NE(crop.Get(), nullptr);
        rir_source_filter_add(source, crop.Get());
    }
    RIRBasicFilters window(main.get(), source);
    window.Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget *list = window.Form()->effectFilters;
    ASSERT_EQ(list->count(), 5);
    struct Case
    {
        int current;
        int start;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {1, 4, {"F0", "F2", "F1", "F3", "F4"}},
        {4, 1, {"F0", "F2", "F1", "F4", "F3"}},
        {2, 2, {"F0", "F2", "F1", "F4", "F3"}},
    };
    for (const Case &c : cases) {
        list->setFocus();
        list->setCurrentRow(c.current);
        window.FiltersMoved(QModelIndex(), c.start, c.start, QModelIndex(), c.current);
        EXPECT_EQ(FilterNames(source), c.order) << c.current << " from " << c.start;
        EXPECT_TRUE(QTest::qWaitFor([&] { return RowNames(list) == c.order; })) << c.current << " from " << c.start;
    }
}

// The forms of the list's filters, shown one after another in one place, keep one column for their sliders:
// Sharpen's short label put its slider some 20 px left of Color Correction's.
TEST_F(FiltersWindow, TheSlidersOfEveryFilterInTheListStandInOneColumn)
{
    for (const char *id : {"color_filter", "sharpness_filter"}) {
        RIRSourceAutoRelease filter(rir_source_create(id, id, nullptr, nullptr));
        ASSERT_NE(filter.Get(), nullptr) << id;
        rir_source_filter_add(source, filter.Get());
    }
    RIRBasicFilters window(main.get(), source);
    window.Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget *list = window.Form()->effectFilters;
    ASSERT_EQ(list->count(), 2);
    QList<int> columns;
    for (int row = 0; row < 2; ++row) {
        list->setCurrentRow(row);
        QTest::qWait(300);
        QSlider *first = nullptr;
        for (QSlider *slider : window.findChildren<QSlider *>())
            if (slider->isVisible() && slider->window() == &window &&
                window.Form()->propertiesFrame->isAncestorOf(slider) &&
                (!first || slider->mapTo(&window, QPoint()).y() < first->mapTo(&window, QPoint()).y()))
                first = slider;
        ASSERT_NE(first, nullptr) << "row " << row;
        columns << first->mapTo(&window, QPoint()).x();
    }
    EXPECT_EQ(columns[0], columns[1]) << "Color Correction's sliders at x " << columns[0] << ", Sharpen's at x "
                                      << columns[1];
}

// Filter types of each kind of output, one deprecated and one disabled, and a source kind with
// asynchronous video and no audio.
void RegisterMenuFilterTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct
    {
        const char *id;
        const char *name;
        uint32_t flags;
        enum rir_source_type type;
    } kinds[] = {
        {"menu_test_audio", "Menu test audio", RIR_SOURCE_AUDIO, RIR_SOURCE_TYPE_FILTER},
        {"menu_test_async", "Menu test async", RIR_SOURCE_VIDEO | RIR_SOURCE_ASYNC, RIR_SOURCE_TYPE_FILTER},
        {"menu_test_upper", "Menu test Zeta", RIR_SOURCE_VIDEO, RIR_SOURCE_TYPE_FILTER},
        {"menu_test_lower", "Menu test alpha", RIR_SOURCE_VIDEO, RIR_SOURCE_TYPE_FILTER},
        {"menu_test_deprecated", "Menu test deprecated", RIR_SOURCE_VIDEO | RIR_SOURCE_DEPRECATED,
         RIR_SOURCE_TYPE_FILTER},
        {"menu_test_disabled", "Menu test disabled", RIR_SOURCE_VIDEO | RIR_SOURCE_CAP_DISABLED,
         RIR_SOURCE_TYPE_FILTER},
        {"filters_test_async_video", "Filters test kind", RIR_SOURCE_VIDEO | RIR_SOURCE_ASYNC, RIR_SOURCE_TYPE_INPUT},
    };
    for (const auto &kind : kinds) {
        rir_source_info info{};
        info.id = kind.id;
        info.type = kind.type;
        info.output_flags = kind.flags;
        info.type_data = const_cast<char *>(kind.name);
        info.get_name = [](void *typeData) { return static_cast<const char *>(typeData); };
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        info.destroy = [](void *data) { delete static_cast<int *>(data); };
        info.get_width = [](void *) { return 16u; };
        info.get_height = [](void *) { return 16u; };
        rir_register_source(&info);
    }
}

// The add menu of each list offers the filter types that fit the source's outputs, sorted by name
// (capitals first), never a deprecated or disabled type; with none that fits there is no menu.
TEST_F(FiltersWindow, TheAddMenusOfferTheTypesThatFitTheSource)
{
    RegisterOutputKinds();
    RegisterMenuFilterTypes();
    struct Case
    {
        const char *source;
        bool async;          // the audio and asynchronous list's menu, else the effect list's
        QStringList offered; // the test's own types, in menu order
    };
    const Case cases[] = {
        {"filters_test_audio", true, {"Menu test audio"}},
        {"filters_test_async_video", true, {"Menu test async"}},
        {"filters_test_audio_video", true, {"Menu test audio"}},
        {"filters_test_video", false, {"Menu test Zeta", "Menu test alpha"}},
        {"filters_test_async_video", false, {"Menu test Zeta", "Menu test alpha"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.async ? " audio list" : " effect list"));
        RIRSourceAutoRelease kind(rir_source_create(c.source, c.source, nullptr, nullptr));
        ASSERT_NE(kind.Get(), nullptr);
        RIRBasicFilters window(main.get(), RIRSource(kind.Get()));
        window.Init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Ui_RIRBasicFilters *ui = window.Form();
        QStringList entries;
        vex::test::onNextPopup([&](QMenu *menu) { entries = MenuEntries(menu); });
        (c.async ? ui->addAsyncFilter : ui->addEffectFilter)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !entries.isEmpty(); }));
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
            return a.toUtf8() < b.toUtf8();
        })) << entries.join(QLatin1Char('|')).toStdString();
        QStringList own;
        for (const QString &entry : entries)
            if (entry.startsWith(QLatin1String("Menu test")))
                own << entry;
        EXPECT_EQ(own, c.offered) << entries.join(QLatin1Char('|')).toStdString();
        window.close();
        rir_source_remove(kind);
    }
}

} // namespace
