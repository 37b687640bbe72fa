// The timer's properties page in the product's real properties dialog under Xvfb: the
// design chooser, the settings page with its type row, and the control buttons, driven by
// mouse clicks as a user would.
#include "VEXBasicProperties.h"
#include "VEXPropertiesView.h"
#include "VEXPropertyModel.h"

#include <VEXDialogButtonBox.h>
#include <VEXRadioButton.h>
#include <vex-studio-screenshot.h>

#include "rir/calldata.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/signal.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <vex-core-video.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "vex-bundle-module.h"

namespace {

std::vector<QObject *> boundObjects(VEXPropertiesView *view, const char *name)
{
    std::vector<QObject *> objects;
    for (const auto &info : view->bindings()) {
        const char *own = rir_property_name(info->boundProperty());
        if (!own || std::strcmp(own, name) != 0)
            continue;
        if (auto *product = qobject_cast<VEXWidgetInfo *>(info.get()))
            objects.push_back(product->boundObject());
        else
            objects.push_back(info->boundWidget());
    }
    return objects;
}

template <typename T> T *boundAs(VEXPropertiesView *view, const char *name, int nth = 0)
{
    int seen = 0;
    for (QObject *object : boundObjects(view, name))
        if (auto *typed = qobject_cast<T *>(object))
            if (seen++ == nth)
                return typed;
    return nullptr;
}

void click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    if (auto *scroll = qobject_cast<QScrollArea *>(w->window()->findChild<VEXPropertiesView *>()))
        scroll->ensureWidgetVisible(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QJsonObject timerState(rir_source_t *source)
{
    rir_data_t *d = rir_data_create();
    rir_data_set_string(d, "method", "get_timer_state");
    vex_source_get_private_data(source, d);
    const QJsonObject out = QJsonDocument::fromJson(rir_data_get_json(d)).object();
    rir_data_release(d);
    return out;
}

QPushButton *buttonWithText(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

class TimerDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(720, 210), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex::test::openBundleModule("vexil-timer-source"));
    }
    static void TearDownTestSuite()
    {
        QTest::qWait(100);
        rir_shutdown();
    }
};

TEST_F(TimerDialog, DesignsAndTheSettingsPageAreEditedInTheDialog)
{
    rir_source_t *timer = rir_source_create("vexil_timer_source", "Timer", nullptr, nullptr);
    ASSERT_TRUE(timer);
    auto *dialog = new VEXBasicProperties(nullptr, RIRSource(timer), 0);
    QPointer<VEXBasicProperties> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundAs<QButtonGroup>(view, "template_list") != nullptr; }, 5000));
    vex::test::saveScreenshot(dialog, "timer-dialog-designs");

    // The fifth design (digital) is countdown only.
    click(boundAs<QButtonGroup>(view, "template_list")->button(4));
    rir_data_t *settings = rir_source_get_settings(timer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_data_get_int(settings, "template_list") == 4; }, 5000));
    EXPECT_EQ(rir_data_get_int(settings, "timer_type"), 2);

    // The settings page: the other three types are offered no more.
    std::vector<QAbstractButton *> tabs;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>("TMTabButton"))
        tabs.push_back(b);
    ASSERT_EQ(tabs.size(), 2u);
    click(tabs[1]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return boundAs<VEXRadioButton>(view, "timer_type", 3) != nullptr &&
                   boundAs<VEXRadioButton>(view, "timer_type", 3)->isVisible();
        },
        5000));
    QTest::qWait(200);
    for (int i : {0, 1, 3})
        EXPECT_FALSE(boundAs<VEXRadioButton>(view, "timer_type", i)->isEnabled()) << i;
    EXPECT_TRUE(boundAs<VEXRadioButton>(view, "timer_type", 2)->isEnabled());
    EXPECT_TRUE(boundAs<VEXRadioButton>(view, "timer_type", 2)->isChecked());
    vex::test::saveScreenshot(dialog, "timer-dialog-settings");

    // Start from the page: the state runs and the button offers the pause.
    click(buttonWithText(dialog, "Start"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonWithText(dialog, "Pause") != nullptr; }, 5000))
        << "the start button did not turn into pause";
    EXPECT_TRUE(timerState(timer).value("start_highlight").toBool());
    vex::test::saveScreenshot(dialog, "timer-dialog-running");

    // Discarding the dialog after a control change stops the count again.
    QPushButton *cancel = dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "the dialog stayed open";
    EXPECT_FALSE(timerState(timer).value("start_highlight").toBool());
    rir_data_release(settings);
    rir_source_release(timer);
}

} // namespace
