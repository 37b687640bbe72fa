// The gallery's small widgets under Xvfb: the install button's idle and
// installing states, the preview label's badge, border and name pill, and the
// return button's status and click, and the pictures the gallery's style
// sheet gives the return arrow and the failure toast's buttons.
#include <VEXSceneInstallButton.h>
#include <VEXSceneTemplateBorderLabel.h>
#include <VEXSceneTemplateReturnButton.h>
#include <VEXSceneTemplateToast.h>
#include <scene-templates-resources.h>
#include <vex-ui-css.h>
#include <vex-studio-screenshot.h>

#include <VEXLoadingView.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QVBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace {

// Whether the widget's area of the grabbed host holds a pixel near the colour.
bool drawsColour(QWidget *host, QWidget *widget, const QColor &colour)
{
    // Grabbing the host rather than the widget keeps the backgrounds painted behind it, and each
    // call renders afresh, so a status change made just before is seen. The loops index this image
    // in widget coordinates, which match its pixels at a device pixel ratio of 1.
    const QImage image = host->grab().toImage();
    const QRect area(widget->mapTo(host, QPoint(0, 0)), widget->size());
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=: an
    // area starting at y 10 with height 20 ends at 29.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel must differ by less than 24, which allows for antialiased edges. For
            // #dddddd (221 per channel) that accepts 198 to 244.
            if (qAbs(pixel.red() - colour.red()) < 24 && qAbs(pixel.green() - colour.green()) < 24 &&
                qAbs(pixel.blue() - colour.blue()) < 24)
                return true;
        }
    }
    return false;
}

// A plain filled pixmap stands in for real artwork; the label test depends on its size, not its
// content.
QPixmap badge(int width, int height, Qt::GlobalColor color)
{
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

TEST(TemplateWidgets, InstallButtonSwitchesBetweenIdleAndInstalling)
{
    VEXSceneInstallButton button;
    button.resize(150, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.installLabel()->text(), QStringLiteral("SceneTemplate.Install.Button"));
    // isHidden() reads the widget's own hide flag, so the answer doesn't depend on whether its
    // parents are on screen.
    EXPECT_TRUE(button.loadingWidget()->isHidden());
    EXPECT_TRUE(vex::test::saveScreenshot(&button, "scene-template-install-idle"));

    button.startInstall();
    EXPECT_TRUE(button.isInstalling());
    EXPECT_FALSE(button.loadingWidget()->isHidden());
    EXPECT_EQ(button.installLabel()->text(), QStringLiteral("SceneTemplate.Installing.Button"));
    const auto views = button.loadingWidget()->findChildren<VEXLoadingView *>();
    // An assertion that stops the test, because first() on an empty list is undefined.
    ASSERT_EQ(views.size(), 1);
    // With this attribute Qt doesn't erase the background before painting, so the view has to fill
    // its whole area itself.
    EXPECT_TRUE(views.first()->testAttribute(Qt::WA_OpaquePaintEvent));
    button.startInstall();
    EXPECT_EQ(button.loadingWidget()->findChildren<VEXLoadingView *>().size(), 1) << "a second start changes nothing";

    // Disabling and installing are independent: the button can be greyed without ending the
    // installation. The label carries the state as a dynamic property, checked separately from
    // isEnabled().
    button.setEnableState(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.installLabel()->property("enable"), QVariant(false)) << "greyed also while busy";
    EXPECT_TRUE(vex::test::saveScreenshot(&button, "scene-template-install-busy"));

    button.endInstall();
    EXPECT_FALSE(button.isInstalling());
    EXPECT_TRUE(button.loadingWidget()->isHidden());
    EXPECT_EQ(button.installLabel()->text(), QStringLiteral("SceneTemplate.Install.Button"));
    // Objects released with deleteLater() stay children until their DeferredDelete event is
    // delivered. Sending those events here makes the search below find only views that are really
    // left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.loadingWidget()->findChildren<VEXLoadingView *>().isEmpty());

    button.endInstall(); // without a start: still idle
    EXPECT_EQ(button.installLabel()->text(), QStringLiteral("SceneTemplate.Install.Button"));
    button.setEnableState(true);
    EXPECT_EQ(button.installLabel()->property("enable"), QVariant(true));
}

TEST(TemplateWidgets, BorderLabelKeepsTheFirstBadgeAndShowsTheNamePill)
{
    VEXSceneTemplateBorderLabel label;
    // The border style sheet checked further down selects by this object name, so the two must
    // agree.
    label.setObjectName("imageLabel");
    label.resize(536, 308);
    label.setPixmap(badge(536, 308, Qt::darkBlue));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(label.sceneNameLabel()->isHidden());

    // The badge is shown at a quarter of its pixmap size: 160 x 64 becomes 40 x 16. The flag picks
    // the inset, here 6 at the left and top.
    label.showAIBadge(badge(160, 64, Qt::magenta), false);
    EXPECT_TRUE(label.aiBadgeLabel()->isVisible());
    EXPECT_TRUE(label.aiBadgeLabel()->styleSheet().contains("min-width:40px"))
        << label.aiBadgeLabel()->styleSheet().toStdString();
    EXPECT_TRUE(label.aiBadgeLabel()->styleSheet().contains("max-height:16px"));
    EXPECT_EQ(label.layout()->contentsMargins(), QMargins(6, 6, 20, 20));

    // A different size makes a replacement visible: 322 would be reported as the width if the
    // second pixmap were taken. The flag still takes effect, moving the left and top margins to 20
    // and 23.
    label.showAIBadge(badge(322, 130, Qt::green), true);
    EXPECT_EQ(label.aiBadgeLabel()->pixmap().width(), 160) << "the first badge stays";
    EXPECT_TRUE(label.aiBadgeLabel()->styleSheet().contains("min-width:40px"));
    EXPECT_EQ(label.layout()->contentsMargins(), QMargins(20, 23, 20, 20)) << "the latest inset applies";

    // A null pixmap hides the badge, yet the flag is applied as before, so the margins return to
    // 6.
    label.showAIBadge(QPixmap(), false);
    EXPECT_TRUE(label.aiBadgeLabel()->isHidden());
    EXPECT_EQ(label.layout()->contentsMargins(), QMargins(6, 6, 20, 20));

    label.setSceneNameLabel("Opening");
    EXPECT_TRUE(label.sceneNameLabel()->isVisible());
    EXPECT_EQ(label.sceneNameLabel()->text(), QStringLiteral("Opening"));
    label.setHasBorder(true);
    EXPECT_EQ(label.styleSheet(), QStringLiteral("#imageLabel { border: 2px solid #EFFC35; }"));
    EXPECT_TRUE(vex::test::saveScreenshot(&label, "scene-template-border-label"));
    // An empty name hides the pill, and the next non-empty one brings it back.
    label.setSceneNameLabel("");
    EXPECT_TRUE(label.sceneNameLabel()->isHidden());
    label.setSceneNameLabel("Ending");
    EXPECT_TRUE(label.sceneNameLabel()->isVisible());
    label.setHasBorder(false);
    EXPECT_EQ(label.styleSheet(), QStringLiteral("#imageLabel { border: none; }"));
}

TEST(TemplateWidgets, ReturnButtonFollowsThePointerAndClicksOnRelease)
{
    VEXSceneTemplateReturnButton button;
    button.resize(197, 36);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.property("showHandCursor"), QVariant(true));
    EXPECT_EQ(button.findChild<QLabel *>("returnLabel")->text(), QStringLiteral("SceneTemplate.Scene.Return.Button"));

    QString statusAtClick;
    int clicks = 0;
    QObject::connect(&button, &VEXSceneTemplateReturnButton::clicked, [&] {
        // The status is read inside the slot because a later read couldn't tell whether it changed
        // before or after the signal was emitted.
        statusAtClick = button.property("status").toString();
        ++clicks;
    });
    // The enter event is sent directly, so the hover check doesn't rely on where the real pointer
    // is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.property("status").toString(), QStringLiteral("hover"));
    EXPECT_TRUE(vex::test::saveScreenshot(&button, "scene-template-return-hover"));

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.property("status").toString(), QStringLiteral("clicked"));
    // property() returns an invalid QVariant for a name that was never set. Rules for the arrow
    // therefore have to select on the status of the button around it.
    EXPECT_EQ(button.findChild<QLabel *>("arrowLabel")->property("status"), QVariant()) << "only the frame carries it";
    // The point lies beyond the 197 x 36 button, but the release still counts as a click, and the
    // status is already back to normal when the signal arrives.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(500, 500)); // released outside
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(statusAtClick, QStringLiteral("normal"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.property("status").toString(), QStringLiteral("normal"));
}

// Under the gallery's style sheet: the arrow takes the colour of the button's status, and
// the toast's refresh and close buttons show their pictures.
TEST(TemplateWidgets, TheReturnArrowAndTheToastButtonsShowTheirPictures)
{
    vex_scene_templates_init_resources();
    // Paths starting with ":/" are looked up in Qt's compiled-in resources. Checking them first
    // names a missing picture directly, instead of leaving only a failed colour search below.
    for (const char *picture : {":/resource/images/scene-template/ic-return-arrow-hover.svg",
                                ":/resource/images/scene-template/btn-toast-refresh-normal.svg",
                                ":/libwidget/resource/images/btn-close-normal.svg"})
        EXPECT_TRUE(QFile::exists(picture)) << picture;
    QWidget host;
    host.setObjectName("host");
    vex_add_css(&host, {"VEXSceneTemplateContainer"});
    // setStyleSheet() replaces the whole sheet, so the background rule is appended to what is
    // already there. At 39 per channel the background is far from each colour searched for below.
    host.setStyleSheet(host.styleSheet() + "#host { background-color: #272727; }");
    host.setAttribute(Qt::WA_StyledBackground);
    // The host owns the layout and both widgets, so they are destroyed with it when the test ends.
    auto *column = new QVBoxLayout(&host);
    auto *button = new VEXSceneTemplateReturnButton(&host);
    auto *toast = new VEXSceneTemplateToast(&host);
    toast->setObjectName("toastView");
    column->addWidget(button);
    column->addWidget(toast);
    host.resize(400, 260);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto *arrow = button->findChild<QLabel *>("arrowLabel");
    ASSERT_NE(arrow, nullptr);

    // The two colours can't be confused: their blue values are 221 and 53, so no pixel is within
    // 24 of both.
    const QColor normal("#dddddd");
    const QColor clicked("#EFFC35");
    EXPECT_TRUE(drawsColour(&host, arrow, normal)) << "the arrow is drawn";
    // Without this check, finding the colour after the press wouldn't show that the press caused
    // it.
    EXPECT_FALSE(drawsColour(&host, arrow, clicked));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(drawsColour(&host, arrow, clicked)) << "a pressed button's arrow";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(drawsColour(&host, arrow, clicked));

    // The search covers just the button's own rectangle, so matching pixels elsewhere in the toast
    // don't count.
    EXPECT_TRUE(drawsColour(&host, toast->refreshButton(), QColor("#bababa"))) << "the refresh picture";
    EXPECT_TRUE(drawsColour(&host, toast->closeButton(), QColor("#bababa"))) << "the close picture";
    EXPECT_TRUE(vex::test::saveScreenshot(&host, "scene-template-return-and-toast"));
}

} // namespace
