// Starts the product's application object in a process of its own and prints
// what it set up, one JSON object on the last line of its output.
#include "VEXCustomMacWindow.h"
#include "VEXUiApp.h"
#include "vex-ui-css.h"

#include <QCursor>
#include <QDir>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QStyle>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <utility>

#include <vex-x-test-pointer.h>

#include <cstdio>

#include <vex-single-instance.h>

#include <vex-async.h>

namespace {

// Filled by the start hooks that main registers, and copied to the output once the application
// object exists.
int g_startHooks = 0;
QStringList g_hookOrder;

// Qt's tool tip label is a private class, so it can be recognised only by its class name among the
// top-level widgets. A label that exists but is hidden does not count.
QWidget *visibleTipLabel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

// The event is delivered directly instead of through the queue, so its effect can be examined as
// soon as this returns. The position is the widget's centre.
void sendToolTip(QWidget *widget)
{
    const QPoint local(widget->width() / 2, widget->height() / 2);
    QHelpEvent event(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
}

// Feeds the application a move without any button and without moving the real cursor, so
// QCursor::pos() stays as it was.
void sendMove(QWidget *widget)
{
    const QPointF local(5, 5);
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A null first picture never counts as the same, so two icons that both failed to load are not
// reported as equal.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

} // namespace

// --hover: on the X server, the real pointer rests for 3 s on the left and on the right half of a wide label
// with a tool tip; prints whether the tip still shows each time.
int hoverWithTheRealPointer(int argc, char **argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so this must
    // come first. The other modes of this program run offscreen.
    qputenv("QT_QPA_PLATFORM", "xcb");
    VEXUiApp app(argc, argv);
    QWidget window;
    window.setGeometry(100, 100, 400, 200);
    auto *label = new QLabel(QStringLiteral("Start Streaming *"), &window);
    label->setGeometry(20, 20, 200, 30);
    label->setToolTip(QStringLiteral("Key combinations shared with 'Stop Streaming' act as toggles"));
    window.show();
    // Gives the window system time to map the window before it is activated and its position is
    // used.
    QTest::qWait(500);
    window.activateWindow();
    QTest::qWait(300);
    vex::test::XTestPointer pointer;
    // If the pointer cannot be driven, the output holds this one entry with false and the loop
    // ends at once.
    QJsonObject out{{"pointer", pointer.ready()}};
    // The label is 200 px wide, so 20 lies in its left half and 150 in its right half.
    for (const auto &[name, x] : {std::pair{"left", 20}, std::pair{"right", 150}}) {
        if (!pointer.ready())
            break;
        // Parks the pointer outside the window, which starts at 100, 100. The next round then
        // enters the label afresh and does not inherit the tip of the previous one.
        pointer.moveTo(QPoint(5, 5));
        QTest::qWait(300);
        const QPoint spot = label->mapToGlobal(QPoint(x, label->height() / 2));
        // Arrives 3 px to the left and then moves on, so the label sees movement inside itself,
        // not just a single jump.
        pointer.moveTo(spot - QPoint(3, 0));
        pointer.moveTo(spot);
        QTest::qWait(3000);
        QWidget *tip = visibleTipLabel();
        out[QLatin1String(name)] = tip != nullptr && QToolTip::text() == label->toolTip();
        // Tells whether the tip lies over the pointer. A tip in that place takes the mouse away
        // from the label.
        out[QLatin1String(name) + QStringLiteral("Covered")] = tip != nullptr && tip->geometry().contains(spot);
    }
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--hover") == 0)
        return hoverWithTheRealPointer(argc, argv);
    // Holds for the wake mode and for the normal run; both create their application object after
    // this line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // --wake NAME: start as a second instance of NAME and wake the running one.
    if (argc == 3 && qstrcmp(argv[1], "--wake") == 0) {
        QApplication app(argc, argv);
        // The exit code tells the caller what happened: 2 when no running instance was found, 3
        // when the signal could not be sent, 0 on success.
        if (!VEXSingleInstance::instance()->checkOtherInstance(QString::fromLatin1(argv[2]), {}))
            return 2;
        return vex::mac::sendVexilActiveSignal() ? 0 : 3;
    }
    // The hooks are registered before the application object exists, so that its construction can
    // run them. Only this one raises the counter, while both add to the order list.
    vex_qapp_construct_add_cb([]() {
        ++g_startHooks;
        g_hookOrder << QStringLiteral("first");
    });
    vex_qapp_construct_add_cb([]() { g_hookOrder << QStringLiteral("second"); });
    // Prints directly instead of adding to the JSON. The JSON is printed after the block below has
    // destroyed the application object, so it stays the last line of the output.
    vex_qapp_deconstruct_add_cb([]() { std::printf("stop-hook\n"); });
    QJsonObject out;
    {
        // The inner block ends the life of the application object, which lets the code after it
        // see what instance() gives once the object is gone.
        VEXUiApp app(argc, argv);
        out["startHooks"] = g_startHooks;
        out["hookOrder"] = QJsonArray::fromStringList(g_hookOrder);
        out["instance"] = VEXUiApp::instance() == &app;
        out["cssNames"] = QJsonArray::fromStringList(app.property("$.QWidget.cssNames").toStringList());
        out["csses"] = QJsonArray::fromStringList(app.property("$.QWidget.csses").toStringList());
        const QString sheet = app.styleSheet();
        out["sheetHasToolTip"] = sheet.contains(QStringLiteral("QToolTip {"));
        out["sheetHasDialogView"] = sheet.contains(QStringLiteral("qproperty-captionBarHeight: 34"));
        // A single leading space before the named sheets is accepted as equal too.
        out["sheetEqualsNamed"] = sheet == QStringLiteral(" ") + vex_load_css(VEXUiApp::globalCssNames()) ||
                                  sheet == vex_load_css(VEXUiApp::globalCssNames());
        // The name is written only if the application owns exactly one such style object; none or
        // two give an empty text.
        out["style"] = app.findChildren<VEXStyle *>().size() == 1 ? QStringLiteral("VEXStyle") : QString();
        out["wakeUpDelay"] = app.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
        out["subMenuOverlap"] = app.style()->pixelMetric(QStyle::PM_SubMenuOverlap);
        out["tabAlignment"] = app.style()->styleHint(QStyle::SH_TabBar_Alignment);
        out["effectsOff"] = !QApplication::isEffectEnabled(Qt::UI_AnimateMenu) &&
                            !QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) &&
                            !QApplication::isEffectEnabled(Qt::UI_FadeMenu) &&
                            !QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
        out["currentIsAppDir"] = QDir::currentPath() == QDir(QCoreApplication::applicationDirPath()).absolutePath();

        QJsonArray check, radio, toggle;
        // Walks through all icon states. A null pixmap has width 0, so an icon that did not load
        // shows up as 0 in the lists.
        for (int i = 0; i < VEXUiApp::IconCount; ++i) {
            const auto icon = VEXUiApp::Icon(i);
            check.append(app.checkBoxIcon(icon).width());
            radio.append(app.radioButtonIcon(icon).width());
            toggle.append(app.switchButtonIcon(icon).width());
        }
        out["checkWidths"] = check;
        out["radioWidths"] = radio;
        out["switchWidths"] = toggle;
        out["radioHoverIsNormal"] =
            samePicture(app.radioButtonIcon(VEXUiApp::CheckedHover), app.radioButtonIcon(VEXUiApp::CheckedNormal)) &&
            samePicture(app.radioButtonIcon(VEXUiApp::UncheckedPressed),
                        app.radioButtonIcon(VEXUiApp::UncheckedNormal));
        // For check boxes pressed looks like hover, whereas for radio buttons above hover and
        // pressed look like normal.
        out["checkPressedIsHover"] =
            samePicture(app.checkBoxIcon(VEXUiApp::UncheckedPressed), app.checkBoxIcon(VEXUiApp::UncheckedHover));
        out["checkOnDiffersFromOff"] =
            !samePicture(app.checkBoxIcon(VEXUiApp::CheckedNormal), app.checkBoxIcon(VEXUiApp::UncheckedNormal));

        // Tool tips: shown at once; hidden when the mouse moves over another widget.
        QWidget window;
        window.setGeometry(100, 100, 400, 300);
        auto *tipped = new QWidget(&window);
        tipped->setGeometry(20, 20, 100, 40);
        tipped->setToolTip(QStringLiteral("Hello"));
        auto *other = new QWidget(&window);
        other->setGeometry(200, 20, 100, 40);
        auto *keeper = new QWidget(&window);
        keeper->setGeometry(200, 120, 100, 40);
        // Marks this widget as one that leaves a showing tool tip alone when the mouse moves over
        // it.
        keeper->setProperty("ignoreHideToolTip", true);
        auto *empty = new QWidget(&window);
        empty->setGeometry(20, 120, 100, 40);
        window.show();

        // Comes first, while no tip has been shown yet, so a visible label could only come from
        // the widget without a text.
        sendToolTip(empty);
        out["emptyTipShown"] = visibleTipLabel() != nullptr;

        sendToolTip(tipped);
        QWidget *label = visibleTipLabel();
        out["tipShown"] = label != nullptr && QToolTip::text() == QStringLiteral("Hello");
        const QPoint centre = tipped->mapToGlobal(QPoint(tipped->width() / 2, tipped->height() / 2));
        // The tip has to start above the widget's centre, but by no more than 22 px. For a centre
        // at y 140 its top may lie from 118 to 139.
        out["tipAboveCentre"] =
            label != nullptr && label->geometry().top() < centre.y() && label->geometry().top() >= centre.y() - 20 - 2;
        // Must come before the move over the other widget, which hides the tip and would leave
        // nothing to keep.
        sendMove(keeper);
        out["tipKeptOverIgnoring"] = visibleTipLabel() != nullptr;
        sendMove(other);
        out["tipHiddenOverOther"] = visibleTipLabel() == nullptr;
        // The tool tip's own window is another widget too.
        sendToolTip(tipped);
        label = visibleTipLabel();
        // Guards against a null widget when no tip came up; the result below is then false.
        if (label)
            sendMove(label);
        out["tipHiddenOverItself"] = label != nullptr && visibleTipLabel() == nullptr;

        tipped->setProperty("posFollowCursor", true);
        // The cursor is put well away from the widget, so a tip placed by the widget's centre
        // would miss the range around the cursor that is checked below.
        QCursor::setPos(QPoint(300, 300));
        sendToolTip(tipped);
        label = visibleTipLabel();
        out["followTipShown"] = label != nullptr;
        out["followTipNearCursor"] = label != nullptr && label->geometry().top() < QCursor::pos().y() &&
                                     label->geometry().top() >= QCursor::pos().y() - 20 - 2;
        // Takes the last tip down before the window and the application object are destroyed.
        QToolTip::hideText();
    }
    out["instanceAfter"] = VEXUiApp::instance() == nullptr;
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
