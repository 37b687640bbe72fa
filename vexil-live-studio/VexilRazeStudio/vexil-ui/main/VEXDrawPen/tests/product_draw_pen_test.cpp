// The drawing pen in the product main window: the side bar turns it on, real
// mouse drags on the preview draw on the current scene's drawing layer (read
// back through the core), the tool bar's undo, redo, clear, hide, rubber and
// colour work, and each scene keeps its own strokes.
#include "product-window-fixture.h"

#include <VEXDrawPenMgr.h>
#include <VEXDrawPenQt.h>
#include <VEXDrawPenView.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPreviewProgramTitle.h>
#include <ui_VEXDrawPenView.h>

#include <rir/graphics.h>
#include <rir/rir-display-frame.hpp>
#include <rir/rir-graphics-lock.h>

#include <liblog.h>

#include <QButtonGroup>
#include <QMutex>
#include <QPointer>
#include <QPointingDevice>
#include <QResizeEvent>
#include <QTabletEvent>
#include <vex-test-log-lines.h>

namespace {

using vex::test::ProductWindowFixture;

constexpr QRgb kCyan = qRgb(0x06, 0xF7, 0xD8);
constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF); // the sixth colour

class ProductDrawPen : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        // The analytics records go out through the general table, as the application start sets it up.
        InitializeGeneralAPIInterface();
        VEXPlatformApi::installGeneralTableHooks();
        VEXPlatformApi::instance()->setAnalogSender(AnalogType(3), [this](const QVariantMap &fields) {
            draws.append(fields.value(QStringLiteral("draw")).toString());
        });
        // The pen's tool settings last as long as the program: each case starts from the defaults.
        VEXDrawPenMgr::Instance()->ResetProperties();
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        view = qobject_cast<VEXDrawPenView *>(basic->drawPenView());
        ASSERT_NE(view, nullptr);
        preview = basic->Ui()->preview;
    }
    void TearDown() override
    {
        if (view && view->isVisible())
            basic->OnDrawPenClicked();
        VEXPlatformApi::instance()->setAnalogSender(AnalogType(3), {});
        ProductWindowFixture::TearDown();
    }

    void turnPen()
    {
        QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::DrawPenConfig);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static rir_scene_t *sceneNamed(const char *name)
    {
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        return source ? rir_scene_from_source(source) : nullptr;
    }

    // The scene's drawing layer as the core holds it (null without one).
    static QImage layer(rir_scene_t *scene)
    {
        QImage image;
        rir_enter_graphics();
        if (gs_texture_t *texture = scene ? vex_scene_get_canvas(scene, 0) : nullptr) {
            uint8_t *data = nullptr;
            uint32_t pitch = 0;
            if (gs_texture_map(texture, &data, &pitch)) {
                image = QImage(data, int(gs_texture_get_width(texture)), int(gs_texture_get_height(texture)),
                               int(pitch), QImage::Format_RGBA8888_Premultiplied)
                            .copy();
                gs_texture_unmap(texture);
            }
        }
        rir_leave_graphics();
        return image;
    }
    static bool shows(rir_scene_t *scene, int x, int y, QRgb color = kCyan)
    {
        const QImage image = layer(scene);
        if (image.isNull() || !image.rect().contains(x, y))
            return false;
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && std::abs(c.red() - qRed(color)) <= 2 && std::abs(c.green() - qGreen(color)) <= 2 &&
               std::abs(c.blue() - qBlue(color)) <= 2;
    }
    static bool clear(rir_scene_t *scene, int x, int y)
    {
        const QImage image = layer(scene);
        return image.isNull() || image.pixelColor(x, y).alpha() == 0;
    }

    // The widget point of a canvas point.
    QPoint at(QPointF canvas) const
    {
        const QPoint origin = basic->PreviewOrigin();
        const float scale = basic->PreviewScale();
        return QPoint(origin.x() + int(std::lround(canvas.x() * scale)),
                      origin.y() + int(std::lround(canvas.y() * scale)));
    }
    void mouse(QTest::MouseAction action, QPointF canvas, Qt::MouseButton button)
    {
        QTest::mouseEvent(action, preview->windowHandle(), button, Qt::NoModifier, at(canvas));
    }
    // A drag with the left button as the user makes it, in canvas points.
    void drag(QPointF from, QPointF to, int steps = 12)
    {
        mouse(QTest::MouseMove, from, Qt::NoButton);
        mouse(QTest::MousePress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            mouse(QTest::MouseMove, from + (to - from) * (double(i) / steps), Qt::NoButton);
            QTest::qWait(5);
        }
        mouse(QTest::MouseRelease, to, Qt::LeftButton);
    }
    void waitForDrawing() const
    {
        if (const auto drawing = VEXDrawPenMgr::Instance()->GetCurrentInterface())
            if (auto *own = dynamic_cast<VEXDrawPenQt *>(drawing.get()))
                own->waitForQueue();
        QCoreApplication::processEvents();
    }
    void shot(const char *name) { screenshot((std::string("drawpen_") + name).c_str()); }

    VEXDrawPenView *view = nullptr;
    RIRBasicPreview *preview = nullptr;
    QStringList draws; // the "draw" values of the analytics records, in order
};

TEST_F(ProductDrawPen, DrawsOnTheCurrentSceneAndTheToolBarActsOnIt)
{
    Ui_VEXDrawPenView *form = view->form();
    rir_scene_t *main = sceneNamed("Main");
    ASSERT_NE(main, nullptr);
    basic->Ui()->toggleContextBar->setChecked(true);

    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    EXPECT_EQ(view->height(), 44);
    EXPECT_TRUE(form->pushButton_Pen->isChecked());
    EXPECT_EQ(form->pushButton_Width->property("style").toInt(), 1);
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 0);
    EXPECT_FALSE(form->pushButton_Undo->isEnabled());
    EXPECT_FALSE(form->pushButton_Redo->isEnabled());
    EXPECT_FALSE(basic->Ui()->contextContainer->isVisible());
    EXPECT_TRUE(frame->sideBarButton(WindowConfigEnum::DrawPenConfig)->property("showMode").toBool());
    EXPECT_TRUE(view->IsDrawPenMode());
    shot("toolbar_on");

    // A drag across the preview draws a smoothed cyan stroke on Main's layer.
    drag(QPointF(40, 40), QPointF(200, 120));
    waitForDrawing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 80); }, 15000));
    EXPECT_TRUE(clear(main, 40, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pushButton_Undo->isEnabled(); }, 5000));
    EXPECT_FALSE(form->pushButton_Redo->isEnabled());
    // The scene's picture carries it: the preview's next frames show it over the colour source.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage frame = vex_display_get_frame(preview->GetDisplayHandle());
            const QPoint p = at(QPointF(120, 80));
            if (frame.isNull() || !frame.rect().contains(p))
                return false;
            const QColor c = frame.pixelColor(p);
            return std::abs(c.red() - 0x06) <= 2 && std::abs(c.green() - 0xF7) <= 2 && std::abs(c.blue() - 0xD8) <= 2;
        },
        5000));
    shot("stroke_drawn");

    // Undo, redo, clear, and undo after clear.
    QTest::mouseClick(form->pushButton_Undo, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pushButton_Redo->isEnabled(); }, 5000));
    QTest::mouseClick(form->pushButton_Redo, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(shows(main, 120, 80));
    QTest::mouseClick(form->pushButton_Clear, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 80));
    QTest::mouseClick(form->pushButton_Undo, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(shows(main, 120, 80));

    // Hidden, the layer goes at once and only the visible button stays usable.
    QTest::mouseClick(form->pushButton_Visible, Qt::LeftButton);
    EXPECT_EQ(vex_scene_get_canvas(main, 0), nullptr);
    waitForDrawing();
    EXPECT_EQ(vex_scene_get_canvas(main, 0), nullptr);
    EXPECT_FALSE(view->IsDrawPenMode());
    for (QWidget *off : {static_cast<QWidget *>(form->widget_draw), static_cast<QWidget *>(form->pushButton_Width),
                         static_cast<QWidget *>(form->pushButton_Color), static_cast<QWidget *>(form->pushButton_Undo),
                         static_cast<QWidget *>(form->pushButton_Redo), static_cast<QWidget *>(form->pushButton_Clear)})
        EXPECT_FALSE(off->isEnabled()) << qPrintable(off->objectName());
    EXPECT_TRUE(form->pushButton_Visible->isEnabled());
    EXPECT_FALSE(form->pushButton_Visible->property("visibled").toBool());
    shot("hidden");
    QTest::mouseClick(form->pushButton_Visible, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(shows(main, 120, 80));
    EXPECT_TRUE(form->pushButton_Undo->isEnabled());
    EXPECT_TRUE(form->pushButton_Width->isEnabled());

    // The rubber turns width and colour off and erases what it crosses.
    QTest::mouseClick(form->pushButton_Rubber, Qt::LeftButton);
    EXPECT_FALSE(form->pushButton_Width->isEnabled());
    EXPECT_FALSE(form->pushButton_Color->isEnabled());
    EXPECT_EQ(VEXDrawPenMgr::Instance()->GetCurrentDrawType(), vex::drawpen::Rubber);
    shot("rubber");
    drag(QPointF(120, 20), QPointF(120, 140));
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 80));
    QTest::mouseClick(form->pushButton_Pen, Qt::LeftButton);
    EXPECT_TRUE(form->pushButton_Width->isEnabled());

    // The colour pop-up: 2 rows of 6; the sixth (white) gives the pen cursor a dark ring.
    QTest::mouseClick(form->pushButton_Color, Qt::LeftButton);
    QWidget *popup = view->colorPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
    auto *group = popup->findChild<QButtonGroup *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->buttons().size(), 12);
    shot("colour_popup");
    QAbstractButton *white = group->button(5);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->objectName(), QStringLiteral("color_5"));
    QTest::mouseClick(white, Qt::LeftButton);
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 5);
    EXPECT_EQ(VEXDrawPenMgr::Instance()->GetColorIndex(), 5);
    // Deleted after the choice: the next opening builds a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colorPopup() == nullptr; }, 5000));
    const QImage cursor = VEXDrawPenMgr::Instance()->GetCurrentCursorPixmap().toImage();
    ASSERT_FALSE(cursor.isNull());
    const QColor ring = cursor.pixelColor(cursor.width() / 2, 0);
    EXPECT_LE(std::max({ring.red(), ring.green(), ring.blue()}), 0x20) << qPrintable(ring.name());

    // Each choice went out as a drawing-pen analytics record.
    for (const char *expected : {"Undo", "Redo", "Clear", "Invisible", "Visible", "Rubber", "Color_5"})
        EXPECT_TRUE(draws.contains(QLatin1String(expected))) << expected << " in " << qPrintable(draws.join(','));
}

// The view menu's context bar stays hidden only while the pen draws: with the pen's drawing
// hidden, the tool area is shown but not in drawing mode, and the bar comes back.
TEST_F(ProductDrawPen, TheContextBarComesBackWhileThePensDrawingIsHidden)
{
    Ui_VEXDrawPenView *form = view->form();
    QAction *contextBar = basic->Ui()->toggleContextBar;
    contextBar->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    const struct
    {
        bool hideDrawing;
        bool barShown;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hideDrawing ? "drawing hidden" : "drawing shown");
        if (c.hideDrawing) {
            QTest::mouseClick(form->pushButton_Visible, Qt::LeftButton);
            waitForDrawing();
        }
        EXPECT_EQ(basic->DrawPenModeOn(), !c.hideDrawing);
        EXPECT_TRUE(view->isVisible());
        contextBar->trigger();
        contextBar->trigger();
        ASSERT_TRUE(contextBar->isChecked());
        EXPECT_EQ(basic->Ui()->contextContainer->isVisible(), c.barShown);
        if (c.hideDrawing)
            shot("context_bar_while_drawing_hidden");
    }
    QTest::mouseClick(form->pushButton_Visible, Qt::LeftButton);
    waitForDrawing();
}

TEST_F(ProductDrawPen, ShapesAndTheBarsWidthRows)
{
    Ui_VEXDrawPenView *form = view->form();
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));

    // Picking a shape while the pen is on: the shape tool with the old shape, then the new one.
    draws.clear();
    QTest::mouseClick(form->pushButton_ShapeOpen, Qt::LeftButton);
    QWidget *popup = view->shapePopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
    EXPECT_FALSE(form->pushButton_ShapeOpen->property("open").toBool());
    shot("shape_popup");
    auto *group = popup->findChild<QButtonGroup *>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->buttons().size(), 5);
    QTest::mouseClick(group->button(4), Qt::LeftButton);
    EXPECT_TRUE(form->pushButton_CurShape->isChecked());
    EXPECT_EQ(form->pushButton_CurShape->property("style").toInt(), 4);
    EXPECT_EQ(VEXDrawPenMgr::Instance()->GetCurrentDrawType(), vex::drawpen::Shape);
    EXPECT_EQ(VEXDrawPenMgr::Instance()->GetCurrentShapeType(), vex::drawpen::Triangle);
    EXPECT_TRUE(form->pushButton_ShapeOpen->property("open").toBool());
    EXPECT_EQ(draws, QStringList({QStringLiteral("Shape_0"), QStringLiteral("Shape_4")}));
    EXPECT_EQ(form->pushButton_CurShape->toolTip(), QTStr("drawpen.toolbar.triangle.toolTip"));

    // A triangle dragged on the preview: its base at the last point's height.
    rir_scene_t *main = sceneNamed("Main");
    drag(QPointF(160, 40), QPointF(220, 160));
    waitForDrawing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(main, 160, 160); }, 15000));
    EXPECT_TRUE(clear(main, 160, 100));

    // The spacing rows by the bar's width against the content's 564 to 636 pixels.
    struct Row
    {
        int width;
        int outer;
        int inner;
        int margin;
    } rows[] = {{700, 20, 10, 46}, {600, 16, 6, 38}, {500, 16, 6, 38}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        view->resize(row.width, 44);
        QResizeEvent event(QSize(row.width, 44), view->size());
        QCoreApplication::sendEvent(view, &event);
        EXPECT_EQ(form->widget->layout()->spacing(), row.outer);
        EXPECT_EQ(form->horizontalLayout_7->spacing(), row.inner);
        EXPECT_EQ(form->widget->layout()->contentsMargins().left(), row.margin);
        EXPECT_EQ(form->widget_options->layout()->contentsMargins().right(), row.margin);
    }
}

// A pop-up closed by a click elsewhere unchecks its opener and is kept for the
// next opening; closed while the cursor is over the opener, the opener stays
// checked so that the same click turns it off.
TEST_F(ProductDrawPen, APopupClosedWithoutAChoiceIsKeptForTheNextOpening)
{
    Ui_VEXDrawPenView *form = view->form();
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    const struct
    {
        QPushButton *opener;
        QWidget *(VEXDrawPenView::*popupOf)() const;
        int buttons;
    } cases[] = {{form->pushButton_ShapeOpen, &VEXDrawPenView::shapePopup, 5},
                 {form->pushButton_Width, &VEXDrawPenView::widthPopup, 5},
                 {form->pushButton_Color, &VEXDrawPenView::colorPopup, 12}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.opener->objectName()));
        const bool shape = entry.opener == form->pushButton_ShapeOpen;
        QCursor::setPos(entry.opener->mapToGlobal(entry.opener->rect().center()));
        QTest::mouseClick(entry.opener, Qt::LeftButton);
        QPointer<QWidget> popup = (view->*entry.popupOf)();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
        EXPECT_TRUE(entry.opener->isChecked());
        if (shape) {
            EXPECT_FALSE(entry.opener->property("open").toBool());
        }

        // A click outside the pop-up, away from the opener.
        QCursor::setPos(preview->mapToGlobal(QPoint(preview->width() - 5, preview->height() - 5)));
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-40, popup->height() + 40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 5000));
        EXPECT_FALSE(entry.opener->isChecked());
        if (shape) {
            EXPECT_TRUE(entry.opener->property("open").toBool());
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(popup) << "a pop-up closed without a choice was deleted";

        // The next opening shows the same pop-up, with nothing chosen in it.
        QCursor::setPos(entry.opener->mapToGlobal(entry.opener->rect().center()));
        QTest::mouseClick(entry.opener, Qt::LeftButton);
        EXPECT_EQ((view->*entry.popupOf)(), popup.data());
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
        auto *group = popup->findChild<QButtonGroup *>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->buttons().size(), entry.buttons);
        EXPECT_EQ(group->checkedId(), -1);

        // Closed with the cursor over the opener: it stays checked for the closing click.
        popup->hide();
        EXPECT_TRUE(entry.opener->isChecked());
        if (shape) {
            EXPECT_TRUE(entry.opener->property("open").toBool());
        }
        QTest::mouseClick(entry.opener, Qt::LeftButton);
        EXPECT_FALSE(entry.opener->isChecked());
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(ProductDrawPen, ATabletPenDrawsLikeTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    rir_scene_t *main = sceneNamed("Main");
    // Xvfb has no tablet: the events a stylus would bring, sent to the preview.
    const QPointingDevice *stylus = QPointingDevice::primaryPointingDevice();
    auto send = [&](QEvent::Type type, QPointF canvas, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = at(canvas);
        QTabletEvent event(type, stylus, local, preview->mapToGlobal(local), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                           buttons);
        QCoreApplication::sendEvent(preview, &event);
        return event.isAccepted();
    };
    // Hovering between strokes: the pen's cursor follows, and the events go on to the widget.
    preview->setCursor(Qt::ArrowCursor);
    EXPECT_FALSE(send(QEvent::TabletMove, QPointF(30, 190), Qt::NoButton, Qt::NoButton))
        << "the preview swallowed the tablet event";
    EXPECT_EQ(preview->cursor().shape(), Qt::BitmapCursor) << "the pen's cursor does not follow the hovering pen";
    EXPECT_FALSE(VEXDrawPenMgr::Instance()->StrokeUnderWay());
    send(QEvent::TabletPress, QPointF(40, 200), Qt::LeftButton, Qt::LeftButton);
    for (int x = 60; x <= 200; x += 20)
        send(QEvent::TabletMove, QPointF(x, 200), Qt::NoButton, Qt::LeftButton);
    send(QEvent::TabletRelease, QPointF(200, 200), Qt::LeftButton, Qt::NoButton);
    waitForDrawing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 200); }, 15000));
    EXPECT_FALSE(VEXDrawPenMgr::Instance()->StrokeUnderWay());
}

TEST_F(ProductDrawPen, EachSceneKeepsItsOwnStrokes)
{
    ASSERT_NO_FATAL_FAILURE(addScenesUpTo(2));
    rir_scene_t *main = sceneNamed("Main");
    rir_scene_t *second = sceneNamed("Scene 2");
    ASSERT_NE(second, nullptr);
    // A scene made outside a load becomes the current one: draw on Main first.
    basic->SetCurrentScene(main, true);
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    drag(QPointF(40, 40), QPointF(200, 40));
    waitForDrawing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 40); }, 15000));

    // A scene added meanwhile leaves the shown drawing alone.
    ASSERT_NO_FATAL_FAILURE(addScenesUpTo(3));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(main, 120, 40));

    // Scene 2 shows no drawing; what is drawn there stays there.
    basic->SetCurrentScene(second, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXDrawPenMgr::Instance()->GetCurrentInterface() ==
                   VEXDrawPenMgr::Instance()->FindDrawPenData(QStringLiteral("Scene 2"));
        },
        5000));
    EXPECT_EQ(vex_scene_get_canvas(second, 0), nullptr);
    drag(QPointF(40, 160), QPointF(200, 160));
    waitForDrawing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(second, 120, 160); }, 15000));
    EXPECT_TRUE(clear(second, 120, 40));
    EXPECT_TRUE(clear(main, 120, 160));
    shot("second_scene");

    // Main's drawing redrawn while Scene 2 is current paints Main only.
    const auto mainDrawing = VEXDrawPenMgr::Instance()->FindDrawPenData(QStringLiteral("Main"));
    ASSERT_NE(mainDrawing, nullptr);
    mainDrawing->undo();
    mainDrawing->redo();
    dynamic_cast<VEXDrawPenQt *>(mainDrawing.get())->waitForQueue();
    EXPECT_TRUE(clear(second, 120, 40));
    EXPECT_TRUE(shows(second, 120, 160));
    EXPECT_TRUE(shows(main, 120, 40));

    // Back on Main: its own stroke, and new strokes go there.
    basic->SetCurrentScene(main, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return VEXDrawPenMgr::Instance()->GetCurrentInterface() == mainDrawing; }, 5000));
    EXPECT_TRUE(shows(main, 120, 40));
    EXPECT_TRUE(clear(main, 120, 160));
    EXPECT_TRUE(view->form()->pushButton_Undo->isEnabled());

    // Removing a scene whose layer shows takes the layer away with the drawing.
    removeLastScene();
    basic->SetCurrentScene(second, true);
    QCoreApplication::processEvents();
    removeLastScene();
    basic->SetCurrentScene(main, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(VEXDrawPenMgr::Instance()->HasSceneData(QStringLiteral("Scene 2")));
    drag(QPointF(40, 200), QPointF(200, 200));
    waitForDrawing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 200); }, 15000));
}

// The main window hands the pen each new current scene: once per switch (the
// bar's three tool records), also while the frame is hidden, and a collection
// load resets the tools.
TEST_F(ProductDrawPen, TheMainWindowHandsThePenItsScenesAndALoadResetsTheTools)
{
    Ui_VEXDrawPenView *form = view->form();
    VEXDrawPenMgr *manager = VEXDrawPenMgr::Instance();
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    const auto choose = [&](QPushButton *opener, QWidget *(VEXDrawPenView::*popupOf)() const, int id) {
        QTest::mouseClick(opener, Qt::LeftButton);
        QWidget *popup = (view->*popupOf)();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
        auto *group = popup->findChild<QButtonGroup *>();
        ASSERT_NE(group, nullptr);
        QTest::mouseClick(group->button(id), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (view->*popupOf)() == nullptr; }, 5000));
    };
    ASSERT_NO_FATAL_FAILURE(choose(form->pushButton_Color, &VEXDrawPenView::colorPopup, 5));
    ASSERT_NO_FATAL_FAILURE(choose(form->pushButton_Width, &VEXDrawPenView::widthPopup, 3));
    ASSERT_EQ(manager->GetColorIndex(), 5);
    ASSERT_EQ(manager->GetLineWidthIndex(), 3);

    ASSERT_NO_FATAL_FAILURE(addScenesUpTo(2));
    const auto drawingOf = [&](const char *name) { return manager->FindDrawPenData(QString::fromLatin1(name)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawingOf("Scene 2") != nullptr; }, 5000));
    draws.clear();
    basic->SetCurrentScene(sceneNamed("Scene 2"), true);
    EXPECT_EQ(manager->GetCurrentInterface(), drawingOf("Scene 2"));
    QCoreApplication::processEvents();
    EXPECT_EQ(draws, QStringList({QStringLiteral("Shape_0"), QStringLiteral("Line_3"), QStringLiteral("Color_5")}));
    EXPECT_EQ(manager->GetColorIndex(), 5) << "a switch keeps the user's tools";

    // While the frame is hidden the pen is told all the same: its drawing follows the switch and
    // the bar sends its tool records.
    frame->hide();
    draws.clear();
    basic->SetCurrentScene(sceneNamed("Main"), true);
    EXPECT_EQ(manager->GetCurrentInterface(), drawingOf("Main")) << "told while the frame is hidden";
    QCoreApplication::processEvents();
    EXPECT_EQ(draws, QStringList({QStringLiteral("Shape_0"), QStringLiteral("Line_3"), QStringLiteral("Color_5")}));
    EXPECT_EQ(manager->GetColorIndex(), 5) << "the switch keeps the user's tools";

    // A load while the frame is hidden resets the tools at once.
    basic->ClearSceneData();
    basic->Load(collectionPath.toUtf8().constData());
    {
        RIRSourceAutoRelease hiddenLoad(basic->GetCurrentScene());
        ASSERT_TRUE(hiddenLoad);
        EXPECT_EQ(manager->GetCurrentInterface(), drawingOf(rir_source_get_name(hiddenLoad)));
    }
    EXPECT_EQ(manager->GetColorIndex(), 0) << "the load's reset reached the hidden pen";
    EXPECT_EQ(manager->GetLineWidthIndex(), 1);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 0);
    manager->SetColorIndex(5);
    manager->SetLineWidthIndex(3);

    // The saved collection, loaded again: the pen takes its current scene.
    basic->ClearSceneData();
    basic->Load(collectionPath.toUtf8().constData());
    RIRSourceAutoRelease loaded(basic->GetCurrentScene());
    ASSERT_TRUE(loaded);
    const QByteArray loadedName = rir_source_get_name(loaded);
    EXPECT_NE(drawingOf(loadedName.constData()), nullptr);
    EXPECT_EQ(manager->GetCurrentInterface(), drawingOf(loadedName.constData()));
    EXPECT_EQ(manager->GetColorIndex(), 0);
    EXPECT_EQ(manager->GetLineWidthIndex(), 1);
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 0);
    EXPECT_EQ(form->pushButton_Width->property("style").toInt(), 1);
    EXPECT_TRUE(form->pushButton_Pen->isChecked());
    shot("after_load");
}

// With the pen off, a switch leaves the bar alone (no rebuild, no tool
// records) while the pen's drawing follows the scene; turning the pen on
// shows the current scene's board, and a load made meanwhile resets the tools.
TEST_F(ProductDrawPen, SwitchesWhileThePenIsOffSetTheBarAndSendItsToolRecords)
{
    Ui_VEXDrawPenView *form = view->form();
    VEXDrawPenMgr *manager = VEXDrawPenMgr::Instance();
    ASSERT_NO_FATAL_FAILURE(addScenesUpTo(2));
    rir_scene_t *main = sceneNamed("Main");
    rir_scene_t *second = sceneNamed("Scene 2");
    ASSERT_NE(second, nullptr);
    const auto drawingOf = [&](const char *name) { return manager->FindDrawPenData(QString::fromLatin1(name)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawingOf("Scene 2") != nullptr; }, 5000));

    // Scene 2 gets a stroke (its undo is on), Main none, and a colour that is not the default.
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    QTest::mouseClick(form->pushButton_Color, Qt::LeftButton);
    QWidget *popup = view->colorPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
    QTest::mouseClick(popup->findChild<QButtonGroup *>()->button(5), Qt::LeftButton);
    ASSERT_EQ(manager->GetColorIndex(), 5);
    basic->SetCurrentScene(second, true);
    drag(QPointF(40, 60), QPointF(200, 60));
    waitForDrawing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(second, 120, 60, kWhite); }, 15000));
    basic->SetCurrentScene(main, true);
    QCoreApplication::processEvents();
    ASSERT_FALSE(form->pushButton_Undo->isEnabled());
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_FALSE(view->isVisible());

    // Off: each switch sets the bar and sends its three tool records, unchanged or not.
    draws.clear();
    for (rir_scene_t *to : {second, main, second}) {
        basic->SetCurrentScene(to, true);
        QCoreApplication::processEvents();
    }
    const QStringList tools{QStringLiteral("Shape_0"), QStringLiteral("Line_1"), QStringLiteral("Color_5")};
    EXPECT_EQ(draws, tools + tools + tools);
    EXPECT_EQ(manager->GetCurrentInterface(), drawingOf("Scene 2"));
    EXPECT_TRUE(form->pushButton_Undo->isEnabled()) << "the hidden bar shows Scene 2";

    // On: the bar is Scene 2's already, and a drag draws there.
    draws.clear();
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    EXPECT_TRUE(form->pushButton_Undo->isEnabled());
    EXPECT_FALSE(form->pushButton_Redo->isEnabled());
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 5);
    EXPECT_EQ(draws, QStringList()) << "the shown bar was current";
    drag(QPointF(40, 160), QPointF(200, 160));
    waitForDrawing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(second, 120, 160, kWhite); }, 15000));
    EXPECT_TRUE(clear(main, 120, 160));
    shot("shown_after_hidden_switches");

    // A load while the pen is off: shown again, the bar has the default tools.
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_FALSE(view->isVisible());
    draws.clear();
    basic->ClearSceneData();
    basic->Load(collectionPath.toUtf8().constData());
    RIRSourceAutoRelease loaded(basic->GetCurrentScene());
    ASSERT_TRUE(loaded);
    ASSERT_GE(draws.size(), 3);
    EXPECT_EQ(draws.mid(draws.size() - 3),
              QStringList({QStringLiteral("Shape_0"), QStringLiteral("Line_1"), QStringLiteral("Color_0")}))
        << "the load set the hidden bar to the default tools";
    EXPECT_EQ(manager->GetCurrentInterface(), drawingOf(rir_source_get_name(loaded)));
    EXPECT_EQ(manager->GetColorIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    EXPECT_EQ(form->pushButton_Color->property("style").toInt(), 0);
    EXPECT_EQ(form->pushButton_Width->property("style").toInt(), 1);
    EXPECT_TRUE(form->pushButton_Pen->isChecked());
    EXPECT_FALSE(form->pushButton_Undo->isEnabled());
}

// Unlocking the preview turns a shown pen off and takes its mark off the
// preview's title, in either mode; locking again leaves it off.
TEST_F(ProductDrawPen, UnlockingThePreviewTurnsAShownPenOff)
{
    basic->CreatePreviewTitle();
    ASSERT_NE(basic->previewTitle(), nullptr);
    QLabel *mark = basic->previewTitle()->landscapeEdit()->drawPenLabel();
    QAction *lock = basic->Ui()->actionLockPreview;
    QAbstractButton *side = frame->sideBarButton(WindowConfigEnum::DrawPenConfig);
    for (const bool studio : {false, true}) {
        SCOPED_TRACE(studio ? "studio mode" : "plain");
        ASSERT_TRUE(basic->SetPreviewProgramMode(studio) || basic->IsPreviewProgramMode() == studio);
        ASSERT_NO_FATAL_FAILURE(turnPen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        EXPECT_FALSE(mark->isHidden());
        EXPECT_TRUE(lock->isChecked()) << "drawing locks the preview";
        if (studio)
            shot("studio_mode_on");

        lock->trigger();
        EXPECT_FALSE(view->isVisible());
        EXPECT_TRUE(mark->isHidden());
        EXPECT_EQ(mark->property("studio_mode").toString(), QLatin1String(studio ? "on" : "off"));
        EXPECT_FALSE(side->property("showMode").toBool());
        EXPECT_FALSE(lock->isChecked());
        EXPECT_FALSE(preview->Locked());

        lock->trigger();
        EXPECT_FALSE(view->isVisible());
        EXPECT_TRUE(preview->Locked());
        lock->trigger();
    }
    shot("unlocked_pen_off");
    basic->SetPreviewProgramMode(false);
}

} // namespace

namespace {

// The analytics service answers every drawing-pen record with 500: the
// records go out through the program's own uploader, each reaches the
// stand-in exactly once, and the tools go on working without an alert.
TEST_F(ProductDrawPen, AnAnalyticsServiceAnswering500ChangesNothing)
{
    static const bool logging = [] {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "drawpen");
        return true;
    }();
    Q_UNUSED(logging);
    const QByteArray path = vex::test::ProductStandIn::statusPrefix() + "/vexilpc/behavior/drawpen";
    services.server().route("POST", path, vex::test::Reply::json(R"({"code":500,"message":"stand-in failure"})", 500));
    VEXPlatformApi::instance()->setAnalogSender(AnalogType(3), {});
    QStringList sent; // the records the uploader took, in order
    const VEXPlatformApi::RecordUploader upload = VEXPlatformApi::ownServiceUploader();
    VEXPlatformApi::instance()->setRecordUploader([&sent, upload](const QString &to, const QVariantMap &fields) {
        if (to.endsWith(QLatin1String("/behavior/drawpen")))
            sent.append(fields.value(QStringLiteral("draw")).toString());
        upload(to, fields);
    });
    int alerts = 0;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *box) {
        ++alerts;
        QTimer::singleShot(0, box, [box] { box->done(0); });
    });

    Ui_VEXDrawPenView *form = view->form();
    rir_scene_t *main = sceneNamed("Main");
    ASSERT_NO_FATAL_FAILURE(turnPen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    drag(QPointF(40, 40), QPointF(200, 120));
    waitForDrawing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 80); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pushButton_Undo->isEnabled(); }, 5000));
    QTest::mouseClick(form->pushButton_Undo, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pushButton_Redo->isEnabled(); }, 5000));
    QTest::mouseClick(form->pushButton_Redo, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(shows(main, 120, 80));
    QTest::mouseClick(form->pushButton_Highlighter, Qt::LeftButton);
    EXPECT_EQ(VEXDrawPenMgr::Instance()->GetCurrentDrawType(), vex::drawpen::Highlighter);
    QTest::mouseClick(form->pushButton_Rubber, Qt::LeftButton);
    drag(QPointF(120, 20), QPointF(120, 140));
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 80));
    QTest::mouseClick(form->pushButton_Pen, Qt::LeftButton);
    drag(QPointF(40, 160), QPointF(200, 160));
    waitForDrawing();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(main, 120, 160); }, 15000));
    QTest::mouseClick(form->pushButton_Clear, Qt::LeftButton);
    waitForDrawing();
    EXPECT_TRUE(clear(main, 120, 160));
    shot("analytics_failing");

    for (const char *expected : {"Undo", "Redo", "Rubber", "Clear"})
        EXPECT_TRUE(sent.contains(QLatin1String(expected))) << expected << " in " << qPrintable(sent.join(','));
    const auto received = [&] {
        QStringList values;
        for (const QJsonObject &record : services.statusRecords(QStringLiteral("/vexilpc/behavior/drawpen")))
            values.append(record.value(QStringLiteral("draw")).toString());
        values.sort();
        return values;
    };
    QStringList expected = sent;
    expected.sort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received().size() >= expected.size(); }, 15000));
    QTest::qWait(1500); // time for a retry, were there one
    EXPECT_EQ(received(), expected) << "each record once: none lost, none sent again";
    for (const vex::test::RecordedRequest &request : services.server().requests()) {
        if (request.path == path) {
            EXPECT_EQ(request.answeredStatus, 500);
        }
    }
    EXPECT_EQ(alerts, 0);
    VEXAlertView::setRunHook({});
    VEXPlatformApi::instance()->setRecordUploader({});
}

} // namespace
