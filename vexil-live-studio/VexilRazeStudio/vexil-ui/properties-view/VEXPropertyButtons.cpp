/*
 * Builds the clickable widgets of a property row. The image-group buttons create their content
 * first and then pass through finishImageButton, which sets the name and properties that
 * stylesheets select on and joins the QButtonGroup. The virtual-background button is a QFrame that
 * turns raw mouse events into hovered and pressed style states and a clicked signal. The tab
 * button reserves room for its badge through its size hints and places the badge on resize.
 */
#include "VEXPropertyButtons.h"
#include "properties-view-constants.h"

#include <VEXLabels.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <RIRApp.h>
#include <rir/config-file.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace cfg = vex::config::properties;

// The steps every image-group button shares once its children exist.
static void finishImageButton(QPushButton *button, QButtonGroup *group, int type, int id, bool checked,
                              bool autoExclusive)
{
    // Name, type and id are set before the style flush below, so selectors such as the one from
    // getTabButtonCss can match by then.
    button->setObjectName("imageGroupBtn");
    button->setProperty("type", type);
    button->setProperty("id", id);
    button->setCheckable(true);
    // The button is checked before it joins the group, so the group emits no toggled signal for
    // this initial state.
    button->setChecked(checked);
    // Qt ignores auto-exclusivity for members of a QButtonGroup. It matters when group is null:
    // siblings under one parent then exclude each other.
    if (autoExclusive)
        button->setAutoExclusive(true);
    vex_flush_style_recursive(button, "checked", checked, -1);
    if (group)
        group->addButton(button, id);
}

ImageButton::ImageButton(QButtonGroup *group, vex_image_style_type type, const QString &imagePath, int id, bool checked)
{
    // An empty path leaves the pixmap null, and paintEvent then draws a plain push button.
    if (!imagePath.isEmpty())
        picture.load(imagePath);
    finishImageButton(this, group, type, id, checked, false);
}

void ImageButton::paintEvent(QPaintEvent *event)
{
    // The picture is painted first so that stylesheet borders from the base class land on top. The
    // inner scope ends this painter before the base class opens its own on the same widget.
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 0, 0);
        painter.setClipPath(path);
        painter.drawPixmap(path.boundingRect().toRect(),
                           picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPushButton::paintEvent(event);
}

BorderImageButton::BorderImageButton(QButtonGroup *group, vex_image_style_type, const QString &text, int id,
                                     bool checked, bool tabStyle_)
    : tabStyle(tabStyle_)
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    label = new QLabel;
    label->setObjectName("boderLabel");
    box->addWidget(label);
    // The text argument is an image URL in tab style, otherwise a colour string that paintEvent
    // reads back from the property.
    if (tabStyle)
        setStyleSheet(getTabButtonCss("imageGroupBtn", id, text));
    else
        setProperty("color", text);
    finishImageButton(this, group, VEX_IMAGE_STYLE_TYPE_3, id, checked, true);
}

QString BorderImageButton::getTabButtonCss(const QString &objectName, int id, const QString &url)
{
    return QString("VEXPropertiesView #%1[type=\"3\"][id=\"%2\"] {image:url(%3);}").arg(objectName).arg(id).arg(url);
}

static QColor opaqueFromText(const QString &text)
{
    // Red is the lowest byte, then green, then blue: "255" gives (255, 0, 0) and "16711680" gives
    // (0, 0, 255). The 64-bit parse also accepts 4278190335, whose top byte is dropped. Text that
    // is not a number parses as 0, hence black.
    const qint64 value = text.toLongLong();
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), 255);
}

void BorderImageButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (tabStyle)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(Qt::white, 1));
    const QRect circle = contentsRect().adjusted(2, 2, -2, -2);
    const QString text = property("color").toString();
    if (!text.contains('/')) {
        painter.setBrush(opaqueFromText(text));
    } else {
        // "255/16711680" runs from red at the top left to blue at the bottom right. An empty half,
        // as in "255/", becomes black, and parts after the second are ignored.
        const QStringList parts = text.split('/');
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        gradient.setColorAt(0, opaqueFromText(parts.value(0)));
        gradient.setColorAt(1, opaqueFromText(parts.value(1)));
        painter.setBrush(gradient);
    }
    painter.drawEllipse(circle);
    if (!isEnabled()) {
        // Alpha 0x4d is about 30 percent, so a disabled swatch is dimmed but its colour still
        // shows through.
        painter.setBrush(QColor("#4d2e2e2e"));
        painter.drawEllipse(circle);
    }
}

ImageAPNGButton::ImageAPNGButton(QButtonGroup *group, vex_image_style_type type, const QString &imagePath, int id,
                                 bool checked, const QSize &movieSize)
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *movieLabel = new VEXApngLabel(this);
    movieLabel->setObjectName("movieLabel");
    movieLabel->setScaledContents(true);
    movieLabel->setFixedSize(movieSize);
    box->addWidget(movieLabel);
    // QLabel does not take ownership of a movie, so the button is made its parent.
    auto *movie = new QMovie(imagePath, "apng", this);
    movie->setCacheMode(QMovie::CacheAll);
    movieLabel->setMovie(movie);
    movie->start();
    // A layout inside the movie label puts the border label over the animation, where stylesheets
    // can draw the checked frame.
    auto *over = new QHBoxLayout(movieLabel);
    over->setContentsMargins(0, 0, 0, 0);
    over->setSpacing(0);
    auto *border = new QLabel;
    border->setObjectName("movieBorderLabel");
    over->addWidget(border);
    finishImageButton(this, group, type, id, checked, true);
}

CameraVirtualBackgroundStateButton::CameraVirtualBackgroundStateButton(const QString &text, QWidget *parent,
                                                                       const std::function<void()> &onClick)
    : QFrame(parent)
{
    setProperty("showHandCursor", true);
    setProperty("ui-step.customButton", true);
    setObjectName("cameraVirtualBackgroundButton");
    setMouseTracking(true);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto *icon = new QLabel;
    icon->setObjectName("icon");
    // Without tracking on the child labels, moves over them with no button held would not reach
    // event(), which keeps the hovered state.
    icon->setMouseTracking(true);
    auto *label = new QLabel(text);
    label->setObjectName("text");
    label->setMouseTracking(true);
    box->addWidget(icon);
    box->addWidget(label);
    if (onClick)
        connect(this, &CameraVirtualBackgroundStateButton::clicked, this, onClick);
}

void CameraVirtualBackgroundStateButton::setState(const char *name, bool &flag, bool value)
{
    // Mouse moves arrive constantly, so restyling happens only when the flag really changes.
    if (flag == value)
        return;
    flag = value;
    vex_flush_style_recursive(this, name, value, -1);
}

bool CameraVirtualBackgroundStateButton::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        setState("pressed", pressed, true);
        break;
    case QEvent::MouseButtonRelease: {
        setState("pressed", pressed, false);
        auto *mouse = static_cast<QMouseEvent *>(e);
        // A press that is dragged out and released outside clears pressed but emits no clicked.
        // Slots run while the event is still being handled, so they must not delete this widget
        // directly.
        if (rect().contains(mouse->position().toPoint()))
            emit clicked();
        break;
    }
    case QEvent::MouseMove:
        setState("hovered", hovered, rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint()));
        break;
    case QEvent::Enter:
        setState("hovered", hovered, true);
        break;
    case QEvent::Leave:
        setState("hovered", hovered, false);
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

NewFlagButton::NewFlagButton(bool showBadge, QWidget *parent) : QPushButton(parent)
{
    if (showBadge) {
        newLabel = new QLabel(this);
        setObjectName("newFlagButton");
        newLabel->setObjectName("newLabel");
        newLabel->setFixedSize(34, 16);
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (!newLabel)
            return;
        // Records the badge as seen. Without a global config nothing is stored, but the badge is
        // still hidden.
        if (config_t *config = GetGlobalConfig()) {
            config_set_bool(config, cfg::kSectionChatWidgetConfig, cfg::kChatWidgetNewBadge, true);
            config_save_safe(config, "tmp", nullptr);
        }
        newLabel->hide();
    });
}

QSize NewFlagButton::minimumSizeHint() const
{
    QFont bold = font();
    // Measured in bold whatever the current weight, so the text still fits if a style makes it
    // bold.
    bold.setWeight(QFont::Bold);
    const QSize textSize = QFontMetrics(bold).size(Qt::TextSingleLine, text());
    int width = textSize.width();
    if (newLabel) {
        width += newLabel->width();
        // Korean and Japanese get 4 extra pixels: text 60 wide needs 60 + 34 = 94 with the badge,
        // or 98 in those languages.
        const QString language = vex_get_current_language_short_str();
        if (language == "ko" || language == "ja")
            width += 4;
    }
    return QSize(width, textSize.height());
}

QSize NewFlagButton::sizeHint() const
{
    return minimumSizeHint();
}

void NewFlagButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    if (!newLabel)
        return;
    placed = true;
    // Right edge, vertically centred: in a 120 by 40 button the 34 by 16 badge goes to (86, 12).
    newLabel->move(width() - newLabel->width(), (height() - newLabel->height()) / 2);
    newLabel->raise();
    newLabel->show();
}
