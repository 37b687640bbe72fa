/*
 * Draws push buttons from a set of pictures, one for each mix of on or off with normal, hover,
 * pressed and disabled. Mouse events move an icon index, and painting shows the picture at that
 * index. The on or off half comes from the dynamic property "showMode", so outside code can switch
 * a button by setting it. The switch variant owns a checked flag, mirrors it into that property,
 * toggles on release and takes its pictures from the application object.
 */
#include "VEXIconButton.h"

#include "vex-ui-pixmap.h"

#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool showModeOf(const QObject *object)
{
    return object->property("showMode").toBool();
}

} // namespace

VEXIconButton::VEXIconButton(QWidget *parent) : QPushButton(parent)
{
    // Without tracking, move events arrive only while a mouse button is held.
    setAttribute(Qt::WA_MouseTracking);
}

void VEXIconButton::setMarginLeft(int value)
{
    m_marginLeft = value;
    update();
}

void VEXIconButton::setMarginRight(int value)
{
    m_marginRight = value;
    update();
}

void VEXIconButton::setIconFile(const QString &path, VEXUiApp::Icon icon)
{
    if (icon < 0 || icon >= VEXUiApp::IconCount)
        return;
    m_paths[icon] = path;
    // Loaded at four times the icon size so that painting normally scales down: a 16 pixel icon is
    // loaded at 64 and drawn from a 32 pixel copy on a display with ratio 2.
    m_pixmaps[icon] = vex_load_pixmap(path, QSize(qRound(m_iconWidth * 4.0), qRound(m_iconHeight * 4.0)));
    update();
}

// Picks the icon index before QPushButton handles the event. While the button is disabled the
// index stays as it was, since painting chooses the disabled picture by itself.
bool VEXIconButton::event(QEvent *event)
{
    const bool showMode = showModeOf(this);
    const bool enabled = isEnabled();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (enabled)
            m_iconIndex = showMode ? VEXUiApp::CheckedPressed : VEXUiApp::UncheckedPressed;
        break;
    case QEvent::MouseButtonRelease:
        if (enabled) {
            const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The button keeps the mouse grab while held, so a release can land outside it; the
            // picture then falls back to normal instead of hover.
            if (rect().contains(point))
                m_iconIndex = showMode ? VEXUiApp::CheckedHover : VEXUiApp::UncheckedHover;
            else
                m_iconIndex = showMode ? VEXUiApp::CheckedNormal : VEXUiApp::UncheckedNormal;
        }
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (enabled) {
            m_hovered = true;
            m_iconIndex = showMode ? VEXUiApp::CheckedHover : VEXUiApp::UncheckedHover;
        }
        break;
    case QEvent::Leave:
        if (enabled) {
            m_hovered = false;
            m_iconIndex = showMode ? VEXUiApp::CheckedNormal : VEXUiApp::UncheckedNormal;
        }
        break;
    case QEvent::EnabledChange:
        update();
        break;
    case QEvent::DynamicPropertyChange:
        // Qt sends this event after the property has changed, so showMode, read at the top,
        // already holds the new value.
        if (enabled && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "showMode") {
            if (showMode)
                m_iconIndex = m_hovered ? VEXUiApp::CheckedHover : VEXUiApp::CheckedNormal;
            else
                m_iconIndex = m_hovered ? VEXUiApp::UncheckedHover : VEXUiApp::UncheckedNormal;
            update();
        }
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void VEXIconButton::drawPicture(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QPixmap scaled = pixmap.scaled(qRound(m_iconWidth * ratio), qRound(m_iconHeight * ratio),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The picture is stretched to the space between the margins, less one pixel above and below: a
    // button 20 high gets a picture 18 high.
    painter.drawPixmap(QRect(m_marginLeft, 1, width() - m_marginLeft - m_marginRight, height() - 2), scaled);
}

void VEXIconButton::paintEvent(QPaintEvent *)
{
    int index = m_iconIndex;
    if (!isEnabled())
        index = showModeOf(this) ? VEXUiApp::CheckedDisabled : VEXUiApp::UncheckedDisabled;
    drawPicture(m_pixmaps[index]);
}

VEXSwitchButton::VEXSwitchButton(QWidget *parent) : VEXIconButton(parent)
{
    setProperty("showMode", false);
}

void VEXSwitchButton::setChecked(bool value)
{
    const bool changed = value != m_checked;
    m_checked = value;
    m_state = value ? Qt::Checked : Qt::Unchecked;
    if (changed) {
        // The property change reenters event() at once and selects the matching icon index, so the
        // repaint and the listeners of stateChanged see the new state.
        setProperty("showMode", value);
        update();
        emit stateChanged(m_state);
    }
}

bool VEXSwitchButton::event(QEvent *event)
{
    // The base handles the release first and emits clicked() from there, so slots on clicked()
    // still see the old state; stateChanged() reports the new one.
    const bool result = VEXIconButton::event(event);
    if (event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (rect().contains(point))
            setChecked(!m_checked);
    }
    return result;
}

void VEXSwitchButton::paintEvent(QPaintEvent *)
{
    VEXUiApp *app = VEXUiApp::instance();
    if (!app)
        return;
    int index = iconIndex();
    if (!isEnabled())
        index = m_checked ? VEXUiApp::CheckedDisabled : VEXUiApp::UncheckedDisabled;
    drawPicture(app->switchButtonIcon(static_cast<VEXUiApp::Icon>(index)));
}
