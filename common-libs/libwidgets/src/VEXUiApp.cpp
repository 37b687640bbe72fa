/*
 * Sets up the application object: global style sheets, the program's widget style and shared
 * indicator pictures. The constructor registers the instance, and instance() hands it out until
 * the destructor clears it. Events sent through Qt pass notify(), which takes over tooltip
 * placement and hiding for widgets and leaves the rest to QApplication. VEXStyle is a proxy that
 * changes a few drawing rules and hints, and adjusts the column widths in Qt's own file dialog.
 */
#include "VEXUiApp.h"

#include "vex-ui-css.h"
#include "vex-ui-pixmap.h"
#include "widgets-base.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include <private/qapplication_p.h>

namespace vex::ui {

void runAppStartHooks()
{
    detail::runAppStartHooks();
}

void runAppStopHooks()
{
    detail::runAppStopHooks();
}

} // namespace vex::ui

namespace {

// Null before the VEXUiApp constructor runs and after the destructor starts, so callers of
// instance() at those times get null.
VEXUiApp *g_instance = nullptr;

const QString k_images = QStringLiteral(":/libwidget/resource/images/");

} // namespace

VEXUiApp::VEXUiApp(int &argc, char **argv) : vex::Application<QApplication>(argc, argv)
{
    g_instance = this;

    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);

    // From here on relative paths resolve against the program's directory, not the one it was
    // started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    vex_add_global_css(globalCssNames(), {QString()});

    // QApplication takes ownership of the style.
    setStyle(new VEXStyle);

    loadIcons();
}

VEXUiApp::~VEXUiApp()
{
    // Cleared first, so that code reached during the rest of the teardown no longer gets a
    // half-destroyed application from instance().
    g_instance = nullptr;
    m_toolTipLabel = nullptr;
    for (int i = 0; i < IconCount; ++i) {
        m_checkBoxIcons[i] = QPixmap();
        m_radioButtonIcons[i] = QPixmap();
        m_switchButtonIcons[i] = QPixmap();
    }
}

VEXUiApp *VEXUiApp::instance()
{
    return g_instance;
}

QStringList VEXUiApp::globalCssNames()
{
    return {QStringLiteral("Common"),        QStringLiteral("QCheckBox"),    QStringLiteral("QComboBox"),
            QStringLiteral("QLineEdit"),     QStringLiteral("QMenu"),        QStringLiteral("QPlainTextEdit"),
            QStringLiteral("QPushButton"),   QStringLiteral("QRadioButton"), QStringLiteral("QScrollBar"),
            QStringLiteral("QSlider"),       QStringLiteral("QSpinBox"),     QStringLiteral("QTableView"),
            QStringLiteral("QTabWidget"),    QStringLiteral("QTextEdit"),    QStringLiteral("QToolButton"),
            QStringLiteral("QToolTip"),      QStringLiteral("CommonDialog"), QStringLiteral("VEXHelpIcon"),
            QStringLiteral("VEXDialogView"), QStringLiteral("VEXWindow")};
}

// Fills one picture per state for check boxes, radio buttons and switches. It runs in the
// constructor body because pixmaps need an existing QGuiApplication, which the base class has set
// up by then.
void VEXUiApp::loadIcons()
{
    const QSize checkSize(60, 60);
    // The two placeholders take the check state and the mouse state: "cheked" and "normal" give
    // txt-chekedbox-normal.svg. The words go into the path exactly as spelled.
    const QString check = k_images + QStringLiteral("txt-%1box-%2.svg");
    m_checkBoxIcons[CheckedNormal] = vex_load_pixmap(check.arg("cheked", "normal"), checkSize);
    m_checkBoxIcons[CheckedHover] = vex_load_pixmap(check.arg("cheked", "over"), checkSize);
    m_checkBoxIcons[CheckedPressed] = vex_load_pixmap(check.arg("cheked", "clicked"), checkSize);
    m_checkBoxIcons[CheckedDisabled] = vex_load_pixmap(check.arg("cheked", "disable"), checkSize);
    m_checkBoxIcons[UncheckedNormal] = vex_load_pixmap(check.arg("uncheked", "normal"), checkSize);
    m_checkBoxIcons[UncheckedHover] = vex_load_pixmap(check.arg("uncheked", "over"), checkSize);
    // Pressed reuses the hover picture, so hover must be loaded first. Copying a QPixmap shares
    // its data and loads nothing again.
    m_checkBoxIcons[UncheckedPressed] = m_checkBoxIcons[UncheckedHover];
    m_checkBoxIcons[UncheckedDisabled] = vex_load_pixmap(check.arg("uncheked", "disable"), checkSize);

    const QSize radioSize(72, 72);
    m_radioButtonIcons[CheckedNormal] = vex_load_pixmap(k_images + "radio-button-checked.svg", radioSize);
    // Radio buttons look the same when idle, hovered and pressed; only the disabled state has a
    // picture of its own.
    m_radioButtonIcons[CheckedHover] = m_radioButtonIcons[CheckedNormal];
    m_radioButtonIcons[CheckedPressed] = m_radioButtonIcons[CheckedNormal];
    m_radioButtonIcons[CheckedDisabled] = vex_load_pixmap(k_images + "radio-button-checked-disable.svg", radioSize);
    m_radioButtonIcons[UncheckedNormal] = vex_load_pixmap(k_images + "radio-button-unchecked.svg", radioSize);
    m_radioButtonIcons[UncheckedHover] = m_radioButtonIcons[UncheckedNormal];
    m_radioButtonIcons[UncheckedPressed] = m_radioButtonIcons[UncheckedNormal];
    m_radioButtonIcons[UncheckedDisabled] = vex_load_pixmap(k_images + "radio-button-unchecked-disable.svg", radioSize);

    const QSize switchSize(112, 68);
    // The position in this list is the index of the icon slot, so the names must stay in the order
    // of the state constants.
    const char *const switchNames[IconCount] = {"slider-on",         "slider-on-over",     "slider-on-click",
                                                "slider-on-disable", "slider-off-default", "slider-off-over",
                                                "slider-off-click",  "slider-off-disable"};
    for (int i = 0; i < IconCount; ++i)
        m_switchButtonIcons[i] =
            vex_load_pixmap(k_images + QStringLiteral("checkbox/%1.svg").arg(switchNames[i]), switchSize);
}

void VEXUiApp::setAppState(bool state)
{
    // The value is stored before the signal, which goes out even if the state did not change.
    m_appState = state;
    emit appStateChanged(state);
}

// Every object's events pass here, the browser engine's too, whose classes carry no type
// information: the sanitizers' type check would take each of them for a broken object.
__attribute__((no_sanitize("vptr"))) bool VEXUiApp::notify(QObject *object, QEvent *event)
{
    // Only widgets get special treatment; the check also makes the cast below valid.
    if (!object || !object->isWidgetType())
        return QApplication::notify(object, event);
    auto *widget = static_cast<QWidget *>(object);

    switch (event->type()) {
    case QEvent::ToolTip: {
        const QString tip = widget->toolTip();
        // Without a tip of its own the widget gets Qt's normal handling, so a subclass can still
        // answer the event itself.
        if (tip.isEmpty())
            break;
        QPoint pos;
        // The tip goes 20 pixels above the pointer if the widget asks for it, otherwise 20 above
        // the widget's centre. A 200x40 widget at global (100, 300) has its centre at (200, 320),
        // so the point is (200, 300).
        if (widget->property("posFollowCursor").toBool()) {
            pos = QCursor::pos() - QPoint(0, 20);
        } else {
            pos = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2)) - QPoint(0, 20);
            event->ignore();
        }
        QToolTip::showText(pos, tip, widget);
        // The event ends here: neither event filters nor the widget's own event() see it.
        return true;
    }
    case QEvent::Show:
        // QTipLabel is the class Qt uses for its tooltip window. It is matched by name because it
        // is private, and remembered for the mouse move case below.
        if (object->inherits("QTipLabel")) {
            m_toolTipLabel = widget;
            // Shown over the widget's centre, a tip can come to lie under the pointer resting there: the widget
            // then sees the pointer leave and Qt hides the tip at once, so that the right half of a wide label
            // never kept its tip. Before it is drawn, such a tip moves up just above the pointer (below it at
            // the screen's top).
            const QPoint cursor = QCursor::pos();
            const QRect place = widget->geometry();
            if (place.contains(cursor)) {
                // For a 24 pixel high tip and a pointer at y 500 the top becomes 472. At y 10 it
                // would be -18, above a screen starting at 0, so the tip goes to 30 instead.
                int top = cursor.y() - place.height() - 4;
                const QScreen *screen = QGuiApplication::screenAt(cursor);
                if (screen && top < screen->geometry().top())
                    top = cursor.y() + 20;
                widget->move(place.x(), top);
            }
        }
        break;
    case QEvent::MouseMove:
        if (m_toolTipLabel && m_toolTipLabel->isVisible()) {
            // Qt's private application data holds the widget the current tip belongs to. Moving
            // within that widget keeps the tip, moving over another hides it, unless that one sets
            // ignoreHideToolTip as the help button of titled views does.
            QApplicationPrivate *d = QApplicationPrivate::instance();
            const QWidget *current = d ? d->toolTipWidget.data() : nullptr;
            if (widget != current && !widget->property("ignoreHideToolTip").toBool())
                m_toolTipLabel->hide();
        }
        break;
    default:
        break;
    }
    return QApplication::notify(object, event);
}

VEXStyle::VEXStyle(QStyle *base) : QProxyStyle(base) {}

void VEXStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                            const QString &text, QPalette::ColorRole textRole) const
{
    // Tooltip text is centred vertically. The old vertical bits are cleared first, since leaving
    // them would combine conflicting alignments; horizontal alignment and the other flags stay.
    if (textRole == QPalette::ToolTipText)
        flags = (flags & ~int(Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter)) | Qt::AlignVCenter;
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

void VEXStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    // Leaves out the base line that styles draw beneath a tab bar.
    if (element == QStyle::PE_FrameTabBarBase)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int VEXStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Submenus start at the edge of their parent menu instead of overlapping it.
    if (metric == QStyle::PM_SubMenuOverlap)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int VEXStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_TabBar_Alignment)
        return Qt::AlignLeft;
    // Tips appear without the usual waiting time.
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return 0;
    // Dialog buttons carry their words only, like every button of the program (the desktop theme gave
    // Save, Cancel and OK stock pictures: a floppy, a red cross, a green arrow).
    if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// Picks out the header of a file dialog's detail list by three tests: it is horizontal, its view
// is named "treeView", and a QFileDialog is among the view's ancestors. Other widgets get only the
// base class's polishing.
void VEXStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // The detail list of a file window sizes its size, type and date columns to what they hold, so
    // that a date is not cut in its middle ("3 Jan 2…7:08:05").
    auto *header = qobject_cast<QHeaderView *>(widget);
    if (!header || header->orientation() != Qt::Horizontal)
        return;
    QWidget *view = header->parentWidget();
    if (!view || view->objectName() != QLatin1String("treeView"))
        return;
    for (QWidget *up = view->parentWidget(); up; up = up->parentWidget()) {
        if (!qobject_cast<QFileDialog *>(up))
            continue;
        // A widget can be polished more than once, for example after a style change; the mark
        // prevents a second connection.
        if (header->property("vexWholeColumns").toBool())
            return;
        header->setProperty("vexWholeColumns", true);
        // Per-section modes need the sections: they come with the list's model.
        const auto fit = [header] {
            // With fewer than two sections there is no first column to stretch beside others, so
            // nothing is set yet.
            if (header->count() < 2)
                return;
            header->setStretchLastSection(false);
            header->setSectionResizeMode(QHeaderView::ResizeToContents);
            // Must follow the call for all sections, which would otherwise overwrite it. The first
            // column then takes the width the others leave.
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        };
        fit();
        // Run once now for a header that already has its sections, and again whenever their number
        // changes. With the header as context object, the connection ends when the header is
        // destroyed.
        QObject::connect(header, &QHeaderView::sectionCountChanged, header, fit);
        return;
    }
}
