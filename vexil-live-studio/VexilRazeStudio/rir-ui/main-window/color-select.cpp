/*
 * Lays out the colour selector and paints its round buttons. The ColorSelectNew constructor sets
 * the style sheet first, then adds a hidden recent row and a row of numbered presets.
 * UpdateRecentColorOrder reads the saved list and passes each of eight slots to
 * AppendRecentColorButton, which adds one ColorButton to the recent row. A button draws itself
 * from the colour and the selected flag it holds, so changing its look means changing these and
 * repainting.
 */
#include "color-select.h"

#include <vex-ui-css.h>

#include <QColor>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// The selector's named style sheet lives in this library's resources, also for a
// selector made before any main window.
static void initColorSelectResources()
{
    // A function-local static runs its initialiser once, so later selectors skip the registration.
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
    // outside the unnamed one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(main_window);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
// Presets are counted from 1 in their names and in bgColor, so preset n uses entry n - 1.
const char *const kPresetColors[8] = {"#9e3737", "#9e9e37", "#379e37", "#6fd96f",
                                      "#379e9e", "#37379e", "#373737", "#63676f"};
} // namespace

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("ColorButton"));
    QSizePolicy policy = sizePolicy();
    // A hidden button keeps its place in the layout. The recent row relies on this: with three
    // saved colours, the five hidden buttons still take up their width.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setFixedSize(26, 26);
}

void ColorButton::SetSelect(bool select)
{
    selected = select;
    // Setting the flag draws nothing by itself; update() asks Qt for a repaint, which comes later
    // from the event loop.
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    if (!isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::transparent);
    const int c = width() / 2;
    // The offsets count from the centre, and a QRect made from two points includes both. At width
    // 26 the centre is 13, so -9 to 8 covers pixels 4 to 21, a circle 18 pixels wide.
    auto circle = [&](const QColor &fill, int from, int to) {
        painter.setBrush(fill);
        painter.drawEllipse(QRect(QPoint(c + from, c + from), QPoint(c + to, c + to)));
    };
    // Circles are painted from the largest to the smallest, each covering the middle of the one
    // before. The 24 pixel grey circle under the 22 pixel dark one leaves a ring one pixel wide,
    // and the white 18 under the 16 of the colour leaves a thin rim.
    if (selected) {
        circle(QColor("#bababa"), -12, 11);
        circle(QColor("#2d2d2d"), -11, 10);
    }
    circle(Qt::white, -9, 8);
    circle(QColor::fromString(color), -8, 7);
}

ColorSelectNew::ColorSelectNew(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ColorSelectNew"));
    resize(463, 292);
    setWindowTitle(QCoreApplication::translate("ColorSelectNew", "Form"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QString css;
    // Each rule matches a button by its bgColor number: n = 1 gives the background #9e3737.
    for (int n = 1; n <= 8; ++n)
        css += QStringLiteral("ColorSelect QPushButton[bgColor=\"%1\"] { background-color: %2; }\n")
                   .arg(n)
                   .arg(QLatin1String(kPresetColors[n - 1]));
    // The named sheet replaces the frame's own: the preset rules go after it.
    initColorSelectResources();
    vex_add_css(this, {QStringLiteral("ColorSelect")});
    setStyleSheet(styleSheet() + css);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    recentColorWidget = new QFrame(this);
    recentColorWidget->setObjectName(QStringLiteral("recentColorWidget"));
    recentWidgetLayout = new QHBoxLayout(recentColorWidget);
    recentWidgetLayout->setObjectName(QStringLiteral("recentWidgetLayout"));
    recentWidgetLayout->setSpacing(3);
    recentWidgetLayout->setContentsMargins(15, 0, 16, 0);
    recentWidgetLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(recentColorWidget);
    auto *presetFrame = new QFrame(this);
    presetFrame->setObjectName(QStringLiteral("presetFrame"));
    presetFrame->setFrameShape(QFrame::StyledPanel);
    presetFrame->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(presetFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(15, 9, 16, 0);
    verticalLayout->addWidget(presetFrame);

    for (int n = 1; n <= 8; ++n) {
        auto *button = new ColorButton(this);
        button->setObjectName(QStringLiteral("preset%1").arg(n));
        button->setProperty("bgColor", n);
        horizontalLayout->addWidget(button);
    }
    recentColorWidget->hide();
}

// Missing settings, a missing array and an empty one all hide the recent row. Otherwise eight
// slots are added whatever the count: entries after the eighth are ignored, and slots without an
// entry pass a null colour.
void ColorSelectNew::UpdateRecentColorOrder(rir_data_t *settings)
{
    rir_data_array_t *order = settings ? rir_data_get_array(settings, "color-order") : nullptr;
    const size_t count = order ? rir_data_array_count(order) : 0;
    if (count == 0) {
        if (order)
            rir_data_array_release(order);
        recentColorWidget->hide();
        return;
    }
    for (size_t i = 0; i < 8; ++i) {
        rir_data_t *entry = i < count ? rir_data_array_item(order, i) : nullptr;
        // The colour text is read from the entry, so the entry is released only after the button
        // has copied it.
        AppendRecentColorButton(entry ? rir_data_get_string(entry, "color") : nullptr, int(i) + 1);
        if (entry)
            rir_data_release(entry);
    }
    rir_data_array_release(order);
    recentColorWidget->show();
}

void ColorSelectNew::AppendRecentColorButton(const char *color, int index)
{
    auto *button = new ColorButton(this);
    if (color && *color) {
        // The painted colour is normalised to #rrggbb, which drops any alpha: "#80ff0000" becomes
        // "#ff0000". The bgColor property keeps the text as it was saved.
        button->SetColor(QColor::fromString(QString::fromUtf8(color)).name(QColor::HexRgb));
        button->setProperty("bgColor", QString::fromUtf8(color));
        button->setObjectName(QStringLiteral("custom%1").arg(index));
    } else {
        button->SetColor(QStringLiteral("#000000"));
        button->setProperty("bgColor", QStringLiteral("#000000"));
        // An empty slot gets a hidden black button without an object name, so it only holds its
        // place in the row.
        button->hide();
    }
    recentWidgetLayout->addWidget(button);
}
