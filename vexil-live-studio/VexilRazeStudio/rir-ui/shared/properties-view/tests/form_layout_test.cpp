// The layout of the properties form by what it edits: spacing and margins per
// source, the vertical box of the background-template source, rows without
// labels, and the "Filters" row that opens the source's filters.
#include "properties-view.hpp"
#include "view-test-support.h"

#include <vex-frontend-api.h>

#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace viewtest;

namespace {

// Gives a stubbed callback its answer from the return type alone: nothing for void, otherwise a
// value-initialised R, so a pointer comes back null, a bool false and a number zero.
template <typename R> R neutral()
{
    // The branch not taken is discarded at compile time, so one template can serve void and value
    // results.
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// Overrides the callbacks named in the two list macros with neutral answers, so a derived table
// needs to override just the calls a test watches. The override keyword turns a signature that
// drifts from the base into a compile error.
struct NeutralTable : vex_frontend_callbacks
{
#define FORM_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                  \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    // The list applies the slot macro to its callbacks; kind and arguments go unused, since the
    // bodies neither forward nor read anything.
    RIR_FRONTEND_CALLBACK_LIST(FORM_TEST_RIR_SLOT)
#undef FORM_TEST_RIR_SLOT
#define FORM_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                       \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(FORM_TEST_VEX_SLOT)
#undef FORM_TEST_VEX_SLOT
};

// Records the sources whose filters were asked for.
struct FiltersTable final : NeutralTable
{
    // Keeps the raw pointer for comparison and takes no reference. A null source is recorded too,
    // which the last test relies on.
    void rir_frontend_open_source_filters(rir_source_t *source) override { opened.push_back(source); }
    std::vector<rir_source_t *> opened;
};

// Makes a new object on every call. The names "title" and "subtitle" are the keys that the tests
// pass to findBinding().
rir_properties_t *twoTexts()
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "title", "Title", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "subtitle", "Subtitle", RIR_TEXT_DEFAULT);
    return props;
}

// Registers an input source under the given id with the same two text rows, so differences between
// the layouts come from the id and the settings, not from the properties.
void registerFixture(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.get_name = [](void *) { return "Form fixture"; };
    // The heap int gives the source a non-null data pointer; destroy has to delete it as the same
    // type.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_properties = [](void *) { return twoTexts(); };
    info.update = [](void *, rir_data_t *) {};
    rir_register_source(&info);
}

class FormLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The core has to run before sources are registered; if startup fails, the assertion
        // leaves this function before the registrations.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The view picks its layout by these ids: the first gets the narrower spacing, the second
        // the vertical box, and the third is an ordinary source to compare with.
        registerFixture("vexil_timer_source");
        registerFixture("vexil_background_template_source");
        registerFixture("vexil_form_fixture");
    }
    static void TearDownTestSuite() { rir_shutdown(); }
    void SetUp() override { vex_frontend_set_callbacks_internal(&table); }
    void TearDown() override
    {
        // The view goes first because it was given a raw pointer to the source. The callbacks are
        // detached last, so the table is still in place while both are torn down.
        view.reset();
        source = RIRSourceAutoRelease();
        vex_frontend_set_callbacks_internal(nullptr);
    }

public:
    void openSource(const char *id, const char *json = "{}", bool filters = false)
    {
        RIRDataAutoRelease settings(rir_data_create_from_json(json));
        source = RIRSourceAutoRelease(rir_source_create(id, "Form", settings, nullptr));
        ASSERT_TRUE(source.Get());
        RIRDataAutoRelease stored(rir_source_get_settings(source));
        // The source pointer doubles as the view's callback data and is cast back to fetch the
        // properties. The update callback is empty because these tests look at the layout alone.
        view = std::make_unique<RIRPropertiesView>(
            RIRData(stored.Get()), source.Get(),
            [](void *data) { return rir_source_properties(static_cast<rir_source_t *>(data)); },
            [](void *, rir_data_t *, rir_data_t *) {});
        show(filters);
    }
    // Opens a view on a type id instead of a live source. The compact flag decides whether the
    // bottom margin of 50 is kept.
    void openType(bool compact)
    {
        RIRDataAutoRelease settings(rir_data_create());
        view = std::make_unique<RIRPropertiesView>(
            RIRData(settings.Get()), "fixture_encoder", [](void *) { return twoTexts(); }, 0, compact);
        show(false);
    }
    void show(bool filters)
    {
        // Set before show(), so the form that is waited for below is already built with or without
        // the button.
        view->showFiltersButton = filters;
        view->resize(600, 500);
        view->show();
        ASSERT_TRUE(waitForForm(view.get()));
    }

    FiltersTable table;
    RIRSourceAutoRelease source;
    std::unique_ptr<RIRPropertiesView> view;
};

TEST_F(FormLayout, SpacingAndMarginsFollowWhatTheFormEdits)
{
    struct Case
    {
        const char *name;
        // Takes the fixture as FormLayout*. Protected members can't be reached from a test class
        // through a pointer to its base, so the open functions are public.
        std::function<void(FormLayout *)> open;
        int horizontalSpacing;
        QMargins margins;
    };
    // Margins read left, top, right, bottom. A source gets 10 and 19 at the sides, a type id gets
    // none, and compact also drops the 50 at the bottom.
    const Case cases[] = {
        {"timer source", [](FormLayout *t) { t->openSource("vexil_timer_source"); }, 10, QMargins(10, 0, 19, 50)},
        {"other source", [](FormLayout *t) { t->openSource("vexil_form_fixture"); }, 20, QMargins(10, 0, 19, 50)},
        {"type id", [](FormLayout *t) { t->openType(false); }, 20, QMargins(0, 0, 0, 50)},
        {"compact type id", [](FormLayout *t) { t->openType(true); }, 20, QMargins(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open(this);
        auto *form = qobject_cast<QFormLayout *>(view->contentWidget()->layout());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->horizontalSpacing(), c.horizontalSpacing);
        EXPECT_EQ(view->contentWidget()->contentsMargins(), c.margins);
        // "subtitle" is the last property added, so finding it shows that the form was filled to
        // its end.
        EXPECT_TRUE(view->findBinding("subtitle"));
        // Drops the view before the next case replaces the source it points to.
        view.reset();
    }
}

TEST_F(FormLayout, BackgroundTemplateSourceStacksItsRowsUnlessFiltersAreShown)
{
    openSource("vexil_background_template_source");
    auto *box = qobject_cast<QVBoxLayout *>(view->contentWidget()->layout());
    ASSERT_TRUE(box);
    // The margins are read from the layout here, whereas the form cases above read them from the
    // content widget.
    EXPECT_EQ(box->contentsMargins(), QMargins(9, 0, 5, 0));
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_FALSE(view->findChild<QLabel *>("formLabel")) << "a stacked row has no caption";
    for (int i = 0; i < box->count(); ++i)
        EXPECT_FALSE(box->itemAt(i)->spacerItem()) << "no end spacer";
    view.reset();

    // The same source with the filters button falls back to the form layout, so the id alone
    // doesn't decide the box.
    openSource("vexil_background_template_source", "{}", true);
    EXPECT_TRUE(qobject_cast<QFormLayout *>(view->contentWidget()->layout()));
    EXPECT_TRUE(view->findChild<QPushButton *>("previewBtn"));
}

TEST_F(FormLayout, WithoutLabelHeadersEveryRowAndTheFiltersButtonSpanTheForm)
{
    struct Case
    {
        const char *json;
        QFormLayout::ItemRole fieldRole;
        QFormLayout::ItemRole filtersRole;
    };
    const Case cases[] = {
        {"{}", QFormLayout::FieldRole, QFormLayout::FieldRole},
        {R"({"noLabelHeader": true})", QFormLayout::SpanningRole, QFormLayout::SpanningRole},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        openSource("vexil_form_fixture", c.json, true);
        auto *form = qobject_cast<QFormLayout *>(view->contentWidget()->layout());
        ASSERT_TRUE(form);
        // Returns the column a widget occupies. For a widget outside the form the row stays -1 and
        // fails the check; the starting LabelRole is a value that no case expects.
        const auto roleOf = [form](QWidget *w) {
            int row = -1;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getWidgetPosition(w, &row, &role);
            EXPECT_GE(row, 0);
            return role;
        };
        auto *title = qobject_cast<QLineEdit *>(view->findBinding("title")->boundWidget());
        EXPECT_EQ(roleOf(title), c.fieldRole);
        // A row in FieldRole must have a caption and a spanning row must have none, so the caption
        // is checked in both directions.
        EXPECT_EQ(form->labelForField(title) != nullptr, c.fieldRole == QFormLayout::FieldRole);
        auto *filters = view->findChild<QPushButton *>("previewBtn");
        ASSERT_TRUE(filters);
        EXPECT_EQ(roleOf(filters), c.filtersRole);

        // The table lives through both cases, so it is emptied to count this click alone.
        table.opened.clear();
        QTest::mouseClick(filters, Qt::LeftButton);
        EXPECT_EQ(table.opened, std::vector<rir_source_t *>{source.Get()});
        view.reset();
    }
}

TEST_F(FormLayout, FiltersRowOfAFormWithoutPropertiesStandsUnderTheNotice)
{
    RIRDataAutoRelease settings(rir_data_create());
    // The address of a plain int serves as the edited object. The view is thus given no source,
    // and its callback returns an empty property set.
    int object = 0;
    view = std::make_unique<RIRPropertiesView>(
        RIRData(settings.Get()), static_cast<void *>(&object), [](void *) { return rir_properties_create(); },
        [](void *, rir_data_t *, rir_data_t *) {}, nullptr, 0, true);
    show(true);
    auto *form = qobject_cast<QFormLayout *>(view->contentWidget()->layout());
    ASSERT_TRUE(form);
    auto *notice = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::SpanningRole)->widget());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "Basic.PropertiesWindow.NoProperties");
    auto *filters = view->findChild<QPushButton *>("previewBtn");
    ASSERT_TRUE(filters);
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    form->getWidgetPosition(filters, &row, &role);
    EXPECT_EQ(role, QFormLayout::SpanningRole);
    EXPECT_EQ(row, 2) << "notice, gap, button";

    // Without a source to open, the click still reaches the frontend, with no source.
    QTest::mouseClick(filters, Qt::LeftButton);
    // A list with one null differs from an empty list, so this proves that the call was made.
    EXPECT_EQ(table.opened, std::vector<rir_source_t *>{nullptr});
}

} // namespace
