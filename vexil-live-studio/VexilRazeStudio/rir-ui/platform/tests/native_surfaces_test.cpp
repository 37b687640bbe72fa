// Native child windows of a window that turns to OpenGL drawing (a texture widget, as a web view
// is, placed in it before or after it shows) draw what their widgets paint, on the X display.
#include <native-surfaces.h>

#include "vex-test-x11.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QStringList &messages()
{
    // A Qt message handler is a plain function pointer and can carry no state of its own, so the
    // captured lines live in this function's static list.
    static QStringList lines;
    return lines;
}

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    // The text is only stored, so nothing is printed while this handler is installed; the test
    // puts the lines into its failure message instead.
    messages().append(text);
}

// Creating a context is not enough proof: it must also become current on a surface. The context is
// declared after the surface and so is destroyed before it.
bool haveOpenGL()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    return context.create() && context.makeCurrent(&surface);
}

// Something else draws into it, as the core does into the preview's display.
class ForeignSurface : public QWidget
{
public:
    explicit ForeignSurface(QWidget *parent) : QWidget(parent)
    {
        // With this attribute and a null paintEngine(), Qt does not paint the widget itself. The
        // native window gives it a windowHandle() whose surface type can be checked.
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NativeWindow);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }
};

// Grabs the whole screen (window id 0) and not the widget, so the colour is what the X server
// really shows, including anything that covers the widget.
QColor centreOnScreen(QWidget *widget)
{
    const QImage screen = widget->screen()->grabWindow(0).toImage();
    return screen.pixelColor(widget->mapToGlobal(widget->rect().center()));
}

} // namespace

TEST(NativeSurfaces, NativeChildrenOfAWindowThatTurnsToOpenGLDrawTheirWidgets)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (!haveOpenGL())
        GTEST_SKIP() << "no OpenGL on this display";
    vex_follow_native_surfaces();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);

    for (const bool textureFirst : {true, false}) {
        SCOPED_TRACE(textureFirst ? "the texture widget placed before the first show" : "placed in the shown window");
        messages().clear();
        const int before = vex_native_surfaces_followed();
        QWidget window;
        window.setObjectName(QStringLiteral("followedWindow"));
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("native"));
        // Text and background share one colour, so the centre pixel is the same whether or not it
        // falls on a letter. An unpainted black or white label fails the check below: black has
        // too little red, white too much green.
        label->setStyleSheet(QStringLiteral("background: rgb(220, 20, 20); color: rgb(220, 20, 20);"));
        label->setAttribute(Qt::WA_NativeWindow);
        layout->addWidget(label);
        auto *foreign = new ForeignSurface(&window);
        layout->addWidget(foreign);
        auto addTexture = [&] {
            auto *texture = new QOpenGLWidget;
            texture->setMinimumSize(200, 100);
            layout->addWidget(texture);
        };
        if (textureFirst)
            addTexture();
        window.resize(400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (!textureFirst) {
            // Lets the window draw with its plain surface first, so that adding the texture widget
            // really makes a shown window change over.
            QTest::qWait(300);
            addTexture();
        }

        // Declared outside the lambda so that a failure can report the last colour read.
        QColor seen;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Polled for up to five seconds, because the first correct frame may reach the
                // screen some time after the window is exposed.
                seen = centreOnScreen(label);
                return seen.red() > 180 && seen.green() < 60;
            },
            5000))
            << "the native label shows rgb(" << seen.red() << ", " << seen.green() << ", " << seen.blue() << ")";
        EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
        EXPECT_EQ(label->windowHandle()->surfaceType(), QSurface::OpenGLSurface);
        EXPECT_EQ(foreign->windowHandle()->surfaceType(), QSurface::RasterSurface) << "another's surface is kept";
        EXPECT_GT(vex_native_surfaces_followed(), before);
        EXPECT_TRUE(messages().filter(QStringLiteral("makeCurrent")).isEmpty()) << messages().join('\n').toStdString();
    }

    // A window without a texture widget keeps plain surfaces.
    QWidget plain;
    auto *child = new QLabel(QStringLiteral("plain"), &plain);
    child->setAttribute(Qt::WA_NativeWindow);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    // That nothing changes cannot be waited for as an event, so a fixed pause gives a wrong switch
    // time to happen.
    QTest::qWait(200);
    EXPECT_EQ(child->windowHandle()->surfaceType(), QSurface::RasterSurface);
    qInstallMessageHandler(previous);
}
