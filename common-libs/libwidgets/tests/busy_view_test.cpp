// The loading view's geometry and factories, and the loading button.
#include "VEXLoadingView.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

TEST(LoadingView, NeverSmallerThanItsPictureAndFollowsItsParent)
{
    QWidget parent;
    parent.resize(10, 10);
    parent.show();
    // The parent is 10 by 10, smaller than the picture, so the view has to keep 24 by 24 and reach
    // beyond its parent.
    VEXLoadingView *view = VEXLoadingView::newLoadingView(&parent);
    EXPECT_EQ(view->size(), QSize(24, 24));
    EXPECT_TRUE(view->isVisibleTo(&parent));

    view->setAbsoluteTop(40);
    view->updateViewGeometry();
    // The height is 40 for the top offset, 24 for the picture and 1 more; the width needs no
    // offset and stays at 24.
    EXPECT_EQ(view->size(), QSize(24, 65));
    EXPECT_EQ(view->pictureRect().top(), 40);

    // No update call is needed here: the visible parent gets its resize event at once and the view
    // follows it.
    parent.resize(200, 150);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 150));
    // Each side is limited on its own: 5 is raised to 24 while 500 is kept.
    EXPECT_EQ(view->calcSuggestedSize(QSize(5, 500)), QSize(24, 500));
}

TEST(LoadingView, CallbackOverridesTheRectangleOnlyWhenItAnswersTrue)
{
    QWidget parent;
    parent.resize(120, 80);
    VEXLoadingView *refusing = VEXLoadingView::newLoadingView(&parent, [](QRect &rect, VEXLoadingView *) {
        // Writes a rectangle although it refuses, to show that the written value is dropped and
        // the parent's 120 by 80 is used.
        rect = QRect(1, 2, 300, 300);
        return false;
    });
    EXPECT_EQ(refusing->geometry(), QRect(0, 0, 120, 80));
    VEXLoadingView *custom = VEXLoadingView::newLoadingView(&parent, [](QRect &rect, VEXLoadingView *) {
        rect = QRect(10, 20, 50, 40);
        return true;
    });
    EXPECT_EQ(custom->geometry(), QRect(10, 20, 50, 40));
}

TEST(LoadingView, PointerFormsKeepExactlyOneView)
{
    QWidget parent;
    parent.resize(50, 50);
    VEXLoadingView *view = nullptr;
    VEXLoadingView::newLoadingView(view, &parent);
    QPointer<VEXLoadingView> first(view);
    // The earlier view must be destroyed within this call, not by a deferred delete, because no
    // event loop runs before the check.
    VEXLoadingView::newLoadingView(view, &parent);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(parent.findChildren<VEXLoadingView *>().size(), 1);

    VEXLoadingView *kept = view;
    // With false an existing view is left alone; the null result means that no new one was made.
    EXPECT_EQ(VEXLoadingView::newLoadingView(view, false, &parent), nullptr);
    EXPECT_EQ(view, kept);

    VEXLoadingView::deleteLoadingView(view);
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(parent.findChildren<VEXLoadingView *>().isEmpty());
    // The pointer is null by now, so a repeated delete has to be harmless.
    VEXLoadingView::deleteLoadingView(view);
}

TEST(LoadingView, AnimatesAndSurvivesItsFollowedWidget)
{
    QWidget parent;
    auto *followed = new QWidget(&parent);
    // Declared after its parent, so it is destroyed first and the parent does not delete a stack
    // object.
    VEXLoadingView view(&parent, QStringLiteral(":/libwidget/resource/images/loading/loading-%1.svg"));
    view.setAutoResizeFrom(followed);
    const int start = view.currentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.currentFrame() != start; }, 5000));
    delete followed;
    // The followed widget is gone, and the update has to cope without touching it.
    view.updateViewGeometry();
}

TEST(LoadingButton, DisabledWhileLoadingAndTextsFollowTheState)
{
    VEXLoadingButton button(QStringLiteral("Go live"));
    // The text lives in a separate label, and the button's own text stays empty.
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Go live"));

    button.setLoadingText(QStringLiteral("Connecting"));
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Go live"));
    button.setLoading(true);
    EXPECT_TRUE(button.isLoading());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Connecting"));
    EXPECT_TRUE(button.view()->isVisibleTo(&button));

    // A text set for the state not on show is stored and appears only when that state returns.
    button.setNormalText(QStringLiteral("Start"));
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Connecting"));
    button.setLoading(false);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(button.view()->isVisibleTo(&button));
}
