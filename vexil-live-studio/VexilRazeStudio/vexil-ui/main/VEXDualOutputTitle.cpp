/*
 * Shows which channels feed which canvas and makes the bar's contents fit its width. Channel store
 * signals add or remove icons in one of two Half records, and each such change queues a measuring
 * step. Move and resize events caught by the event filter start the same checks, which drop or
 * bring back the name, the icons and the settings text. The titleVisible and iconsVisible flags
 * record what is dropped, and the stored need widths say how much room brings it back. Measuring
 * mostly goes through later(), because sizes are right after the layout has run.
 */
#include "VEXDualOutputTitle.h"

#include "vex-basic-calls.h"
#include "VEXMainView.h"

#include <VEXChannelDataAPI.h>
#include <channel-images.h>
#include <main-window-text.h>
#include <vex_channel_const.h>

#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>
#include <vex-ui-pixmap.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The halves keep this much room on each side for the buttons over them.
constexpr int kHalfMargin = 66;
constexpr int kBarHeight = 40;
// Gap kept between the settings button and the half's contents before its text is dropped.
constexpr int kSettingGap = 5;

// The dynamic property "id" marks a platform icon. The orientation label, the name and the dot
// have no such property, and stretches and spacings have no widget, so none of them match.
bool isPlatformIcon(const QLayoutItem *item)
{
    return item && item->widget() && item->widget()->property("id").isValid();
}

// Gives the first x past the widget, in the bar's coordinates: a widget at x 100 that is 50 wide
// gives 150. Mapping is needed because the halves' widgets sit inside their own containers.
int rightEdgeIn(const QWidget *bar, const QWidget *widget)
{
    return widget->mapTo(bar, QPoint(widget->width(), 0)).x();
}

} // namespace

// Outside any namespace: the resource's initialiser is declared where this runs.
static void initResources()
{
    // The static local makes the registration run once, however many bars are created.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(dual_output_title);
        return true;
    }();
    (void)loaded;
}

VEXDualOutputTitle::VEXDualOutputTitle(QWidget *parent) : QFrame(parent)
{
    initResources();
    setObjectName(QStringLiteral("VEXDualOutputTitle"));
    vex_set_css(this, {QStringLiteral("VEXDualOutputTitle")});
    setFixedHeight(kBarHeight);

    // Both containers are made before buildHalf runs, because buildHalf tells the halves apart by
    // comparing parent pointers.
    horizontal.parent = new QWidget(this);
    horizontal.parent->setObjectName(QStringLiteral("hPlatformParent"));
    vertical.parent = new QWidget(this);
    vertical.parent->setObjectName(QStringLiteral("vPlatformParent"));
    buildHalf(horizontal, "iconHPlatform", "DualOutput.Preview.Title.Horizontal", "hPlatformCircle");
    buildHalf(vertical, "iconVPlatform", "DualOutput.Preview.Title.Vertical", "vPlatformCircle");

    // Made after the halves, so the buttons are drawn above them.
    buttonHPreview = new QPushButton(this);
    buttonHPreview->setObjectName(QStringLiteral("buttonHPreview"));
    buttonHPreview->setCheckable(true);
    // Checked before the toggled signals are connected below, so the starting state does not reach
    // the main window.
    buttonHPreview->setChecked(true);
    buttonHPreview->setToolTip(QTStr("DualOutput.Preview.Title.Horizontal.Tip.Hide"));
    buttonVPreview = new QPushButton(this);
    buttonVPreview->setObjectName(QStringLiteral("buttonVPreview"));
    buttonVPreview->setCheckable(true);
    buttonVPreview->setChecked(true);
    buttonVPreview->setToolTip(QTStr("DualOutput.Preview.Title.Vertical.Tip.Hide"));
    buttonSetting = new QRadioButton(QTStr("DualOutput.Preview.Title.Settings"), this);
    buttonSetting->setObjectName(QStringLiteral("buttonSetting"));
    // Not checkable, so it acts as a plain push button: each click emits clicked and no checked
    // state remains.
    buttonSetting->setCheckable(false);
    // The gear stands right of the text.
    buttonSetting->setLayoutDirection(Qt::RightToLeft);
    // This layout holds just the three buttons. The two containers stay out of it and get their
    // geometry from resizePaltformParent, which lets them lie under the buttons.
    auto *buttons = new QHBoxLayout(this);
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(buttonHPreview);
    buttons->addWidget(buttonVPreview);
    buttons->addStretch(1);
    buttons->addWidget(buttonSetting);
    horizontal.widget->installEventFilter(this);
    vertical.widget->installEventFilter(this);
    buttonSetting->installEventFilter(this);

    // Queued, so the icons for channels already in the store are added after construction has
    // finished.
    later([this] { initPlatformIcon(); });

    // The main object is the context of these connections, so they end when it is destroyed.
    // Without it the buttons are left unconnected.
    if (QObject *main = vex_basic_object()) {
        connect(buttonHPreview, &QPushButton::toggled, main,
                [](bool show) { vex_basic_show_horizontal_display(show); });
        connect(buttonVPreview, &QPushButton::toggled, main, [](bool show) { vex_basic_show_vertical_display(show); });
        connect(buttonSetting, &QRadioButton::clicked, main,
                [] { vex_basic_popup_setting_view(QStringLiteral("Video"), QString()); });
    }
    // window() finds the main view when the bar already sits inside it. Otherwise the global main
    // view is asked, and if there is none either, the settings button is not tied to the pending
    // state.
    auto *frame = qobject_cast<VEXMainView *>(window());
    if (!frame)
        frame = qobject_cast<VEXMainView *>(vex_get_main_view().data());
    if (frame)
        connect(frame, &VEXMainView::onGolivePending, buttonSetting, &QRadioButton::setDisabled);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(store, &VEXChannelDataAPI::sigSetChannelDualOutput, this, &VEXDualOutputTitle::onPlatformChanged);
    connect(store, &VEXChannelDataAPI::channelAdded, this, [this, store](const QString &id) {
        // A channel without a stored side reads as 0, the "none" side, and gets no icon.
        const int side = store->getValueOfChannel(id, channel_data::g_channelDualOutput, 0);
        if (side == channel_data::NoSet)
            return;
        // addPlatformIcon looks for a duplicate in its own half alone, so an icon left in the
        // other half has to go first.
        removePlatformIcon(id);
        addPlatformIcon(id, side == channel_data::HorizontalOutput);
    });
    connect(store, &VEXChannelDataAPI::channelRemoved, this,
            [this](const QString &id, const QVariantMap &) { removePlatformIcon(id); });
}

// Builds the row as stretch, orientation icon, name, dot, spacing, stretch. addPlatformIcon relies
// on the last item being a stretch. Needs half.parent to be set.
void VEXDualOutputTitle::buildHalf(Half &half, const char *orientationIcon, const char *titleKey,
                                   const char *circleName)
{
    half.widget = new QWidget(half.parent);
    half.widget->setObjectName(QLatin1String(half.parent == horizontal.parent ? "hPlatformWidget" : "vPlatformWidget"));
    auto *outer = new QHBoxLayout(half.parent);
    outer->setContentsMargins(kHalfMargin, 0, kHalfMargin, 0);
    // Aligned to the centre, the widget gets at most its size hint. It is therefore narrower than
    // the hint when room is short, which checkTooLarge tests, and it moves without resizing when
    // the container just grows.
    outer->addWidget(half.widget, 0, Qt::AlignCenter);

    half.layout = new QHBoxLayout(half.widget);
    half.layout->setContentsMargins(0, 0, 0, 0);
    half.layout->setSpacing(4);
    half.layout->addStretch(0);
    auto *icon = new QLabel(half.widget);
    icon->setObjectName(QLatin1String(orientationIcon));
    half.layout->addWidget(icon);
    half.title = new QLabel(QTStr(titleKey), half.widget);
    half.title->setObjectName(QLatin1String(half.parent == horizontal.parent ? "hTitleLabel" : "vTitleLabel"));
    half.layout->addWidget(half.title);
    half.circle = new QLabel(half.widget);
    half.circle->setObjectName(QLatin1String(circleName));
    // The dot separates the name from the icons, so it stays hidden until addPlatformIcon puts one
    // in.
    half.circle->hide();
    half.layout->addWidget(half.circle);
    half.layout->addSpacing(3);
    half.layout->addStretch(0);
}

// A layout other than the vertical one counts as horizontal, so pass one of the two halves' own
// layouts.
VEXDualOutputTitle::Half &VEXDualOutputTitle::halfOf(const QHBoxLayout *layout)
{
    return layout == vertical.layout ? vertical : horizontal;
}

void VEXDualOutputTitle::later(std::function<void()> step)
{
    vex_async_call(vex::QObjectPtr<VEXDualOutputTitle>(this), std::move(step));
}

// ---- icons ---------------------------------------------------------------------

void VEXDualOutputTitle::initPlatformIcon()
{
    // Filled by the store: one list of channel ids per side.
    QList<QString> horizontalIds;
    QList<QString> verticalIds;
    VEXChannelDataAPI::getInstance()->getChannelCountOfOutputDirection(horizontalIds, verticalIds);
    for (const QString &id : std::as_const(horizontalIds))
        addPlatformIcon(id, true);
    for (const QString &id : std::as_const(verticalIds))
        addPlatformIcon(id, false);
}

void VEXDualOutputTitle::onPlatformChanged(const QString &id, channel_data::ChannelDualOutput outputType)
{
    // Removed from whichever half holds it, so a change of side moves the icon, and the "none"
    // side just takes it away.
    removePlatformIcon(id);
    if (outputType != channel_data::NoSet)
        addPlatformIcon(id, outputType == channel_data::HorizontalOutput);
}

bool VEXDualOutputTitle::isIconExists(QHBoxLayout *layout, const QString &id)
{
    for (int i = 0; i < layout->count(); ++i) {
        const QLayoutItem *item = layout->itemAt(i);
        if (isPlatformIcon(item) && item->widget()->property("id").toString() == id)
            return true;
    }
    return false;
}

void VEXDualOutputTitle::addPlatformIcon(const QString &id, bool bMain)
{
    Half &half = bMain ? horizontal : vertical;
    // Adding the same id twice to a half is harmless: the second call changes nothing.
    if (isIconExists(half.layout, id))
        return;
    const QSignalBlocker blocker(half.widget);
    // Blocking signals does not stop events, so this flag makes eventFilter skip measuring while
    // the row is half changed. It must be set back before leaving.
    layoutEventsEnabled = false;

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("platformIcon"));
    label->setScaledContents(true);
    QString avatar;
    QString badge;
    channel_data::getComplexImageOfChannel(id, 0, avatar, badge, QStringLiteral("stremsetting-"), QString());
    // An SVG badge is rendered at 56 x 56 and other formats load at their own size; the scaled
    // contents fit either one to the label.
    QPixmap picture =
        badge.toLower().endsWith(QLatin1String(".svg")) ? vex_shared_paint_svg(badge, QSize(56, 56)) : QPixmap(badge);
    // A badge that fails to load leaves a null pixmap, which is not masked. The label is still
    // added and still counts as the channel's icon.
    if (!picture.isNull())
        vex_shared_circle_mask_image(picture);
    label->setPixmap(picture);
    // Must be set, since finding, removing and hiding icons all depend on this property.
    label->setProperty("id", id);
    // Goes in just before the closing stretch. A fresh half has 6 items, so the first icon lands
    // at index 5 and the second at 6, which keeps them in order of arrival. Inserting also makes
    // the half's widget the label's parent.
    half.layout->insertWidget(half.layout->count() - 1, label);
    // While the icons are dropped for lack of room, a new one stays hidden too, and so does the
    // dot.
    half.circle->setVisible(half.iconsVisible);
    label->setVisible(half.iconsVisible);
    label->repaint();

    layoutEventsEnabled = true;
    // Queued so the layout can take in the new label first; the widths read here would otherwise
    // be the old ones.
    later([this, bMain] {
        checkSettingButtonWidth();
        if (bMain)
            checkHPlatformTooLarge();
        else
            checkVPlatformTooLarge();
    });
}

void VEXDualOutputTitle::removePlatformIcon(const QString &id)
{
    // The vertical half is searched when the horizontal one had no such icon.
    if (!removePlatformIcon(horizontal.layout, id))
        removePlatformIcon(vertical.layout, id);
}

bool VEXDualOutputTitle::removePlatformIcon(QHBoxLayout *layout, const QString &id)
{
    bool found = false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!isPlatformIcon(item) || item->widget()->property("id").toString() != id)
            continue;
        QWidget *icon = item->widget();
        icon->hide();
        // Deleting the widget also takes its item out of the layout, so the next item slides into
        // index i. Stepping i back keeps it from being skipped: with matches at 5 and 6, the
        // second is found at 5.
        delete icon;
        found = true;
        --i;
    }
    if (!found)
        return false;

    // The dot stays as long as one icon of another channel remains.
    bool iconsLeft = false;
    for (int i = 0; i < layout->count() && !iconsLeft; ++i)
        iconsLeft = isPlatformIcon(layout->itemAt(i));
    Half &half = halfOf(layout);
    half.circle->setVisible(iconsLeft && half.iconsVisible);
    half.parent->repaint();

    // Measure again as if the dropped part were shown: room may have come back.
    const bool iconsVisible = half.iconsVisible;
    // Both flags are saved because one of them may be raised below just for the measurement.
    const bool titleVisible = half.titleVisible;
    if (!half.iconsVisible)
        half.iconsVisible = true;
    else if (!half.titleVisible)
        half.titleVisible = true;
    const bool main = &half == &horizontal;
    later([this, main, iconsVisible, titleVisible] {
        Half &again = main ? horizontal : vertical;
        checkTooLarge(again);
        // checkIsEnough shows the parts whose flag is false, so the saved flags go back before
        // that check is queued.
        again.iconsVisible = iconsVisible;
        again.titleVisible = titleVisible;
        later([this, main] { checkIsEnough(main ? horizontal : vertical); });
    });
    later([this] { checkSettingButtonWidth(); });
    return true;
}

// Leaves iconsVisible alone; the callers set it along with this call.
void VEXDualOutputTitle::setIconsShown(Half &half, bool shown)
{
    for (int i = 0; i < half.layout->count(); ++i)
        if (QLayoutItem *item = half.layout->itemAt(i); isPlatformIcon(item))
            item->widget()->setVisible(shown);
    half.circle->setVisible(shown);
}

// ---- overflow ------------------------------------------------------------------

void VEXDualOutputTitle::checkHPlatformTooLarge()
{
    checkTooLarge(horizontal);
}

void VEXDualOutputTitle::checkVPlatformTooLarge()
{
    checkTooLarge(vertical);
}

void VEXDualOutputTitle::checkHPlatformIsEnough()
{
    checkIsEnough(horizontal);
}

void VEXDualOutputTitle::checkVPlatformIsEnough()
{
    checkIsEnough(vertical);
}

// The name goes first; the icons only when the half is still too narrow.
void VEXDualOutputTitle::checkTooLarge(Half &half)
{
    // With the name already hidden the size hint no longer includes it, so titleNeedWidth keeps
    // its last value and the icons are tested instead.
    if (!half.titleVisible) {
        checkIconsTooLarge(half);
        return;
    }
    // Kept for checkIsEnough, which needs the width with the name. Example: a container of 400
    // leaves 400 - 2 * 66 = 268 for the contents; if they need 300, the name goes.
    half.titleNeedWidth = half.layout->sizeHint().width();
    if (half.widget->width() >= half.titleNeedWidth)
        return;
    half.titleVisible = false;
    half.title->hide();
    const bool main = &half == &horizontal;
    // Tested in a later step, once the layout has closed up over the hidden name; perhaps the
    // icons now fit.
    later([this, main] { checkIconsTooLarge(main ? horizontal : vertical); });
}

void VEXDualOutputTitle::checkIconsTooLarge(Half &half)
{
    // Hidden icons add nothing to the size hint, so measuring now would replace iconsNeedWidth
    // with a width that is too small.
    if (!half.iconsVisible)
        return;
    half.iconsNeedWidth = half.layout->sizeHint().width();
    if (half.widget->width() >= half.iconsNeedWidth)
        return;
    half.iconsVisible = false;
    setIconsShown(half, false);
}

// The icons come back before the name.
void VEXDualOutputTitle::checkIsEnough(Half &half)
{
    // This is the container's width, margins included, hence the 2 * kHalfMargin added below. With
    // a need of 300, a width of 431 drops the part, 433 brings it back and 432 does neither, so
    // the bar does not flicker at the limit.
    const int room = half.parent->width();
    if (!half.iconsVisible && room > half.iconsNeedWidth + 2 * kHalfMargin) {
        half.iconsVisible = true;
        setIconsShown(half, true);
    }
    // Reads the flag just set above, so one call can bring back both icons and name, but not the
    // name while the icons are gone.
    if (half.iconsVisible && !half.titleVisible && room > half.titleNeedWidth + 2 * kHalfMargin) {
        half.titleVisible = true;
        half.title->show();
    }
}

void VEXDualOutputTitle::checkSettingButtonWidth()
{
    // The vertical half is preferred as it lies on the right, next to the button. isHidden() tells
    // whether the half itself was hidden, so it works before the bar is on screen.
    QWidget *reference = nullptr;
    if (!vertical.parent->isHidden())
        reference = vertical.widget;
    else if (!horizontal.parent->isHidden())
        reference = horizontal.widget;
    const QString text = QTStr("DualOutput.Preview.Title.Settings");
    const int x = buttonSetting->geometry().left();
    if (!buttonSetting->text().isEmpty()) {
        if (!reference)
            return;
        // Example: with the button at x 300 and the contents ending at 296, 300 - 5 = 295 is not
        // past 296, so the text goes.
        if (x - kSettingGap <= rightEdgeIn(this, reference)) {
            // Recorded at the first collapse, while the text still shows. The button keeps its
            // right edge, so a gear at x 370 that is 30 wide, with a full width of 100, would
            // start at 370 + 30 - 100 = 300.
            if (settingTextWidth == 0)
                settingTextWidth = buttonSetting->width();
            buttonSetting->setText(QString());
        }
        return;
    }
    // With both halves hidden nothing can collide, so the text returns at once.
    if (!reference) {
        buttonSetting->setText(text);
        return;
    }
    // Where the full button's left edge would stand.
    if (x + buttonSetting->width() - settingTextWidth - kSettingGap > rightEdgeIn(this, reference))
        buttonSetting->setText(text);
}

bool VEXDualOutputTitle::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QFrame::eventFilter(watched, event);
    // Set to false while addPlatformIcon changes a row, which queues its own checks afterwards.
    if (!layoutEventsEnabled)
        return result;
    const QEvent::Type type = event->type();
    if (watched == buttonSetting && type == QEvent::Resize) {
        checkSettingButtonWidth();
    } else if (watched == horizontal.widget || watched == vertical.widget) {
        Half &half = watched == horizontal.widget ? horizontal : vertical;
        // The contents are centred at their hint width, so a container that grows moves them
        // without resizing them. A move is therefore the sign that dropped parts may fit again.
        if (type == QEvent::Move) {
            checkIsEnough(half);
            checkSettingButtonWidth();
        } else if (type == QEvent::Resize) {
            // A resize means the contents or the room for them changed, so the fit is tested
            // again.
            checkTooLarge(half);
            checkSettingButtonWidth();
        }
    }
    return result;
}

// ---- halves --------------------------------------------------------------------

void VEXDualOutputTitle::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    resizePaltformParent();
}

void VEXDualOutputTitle::resizePaltformParent()
{
    // Halves share the width by integer division: a bar 801 wide gives 400 each and leaves the
    // last column uncovered.
    if (!horizontal.parent->isHidden() && !vertical.parent->isHidden()) {
        const int half = width() / 2;
        horizontal.parent->setGeometry(0, 0, half, height());
        vertical.parent->setGeometry(half, 0, half, height());
    } else {
        // With one half hidden, the other takes the whole bar; both get the same rectangle, so it
        // does not matter which one is showing.
        horizontal.parent->setGeometry(rect());
        vertical.parent->setGeometry(rect());
    }
    later([this] { checkSettingButtonWidth(); });
}

void VEXDualOutputTitle::showDisplay(Half &half, QPushButton *button, bool visible, const char *hideKey,
                                     const char *showKey)
{
    // Comes before resizePaltformParent, which reads the hidden state to choose between sharing
    // the bar and filling it.
    half.parent->setVisible(visible);
    resizePaltformParent();
    // The tip names what the next click does, so a visible half gets the "hide" text.
    button->setToolTip(QTStr(visible ? hideKey : showKey));
    // The main window called this: no toggle goes back to it.
    const QSignalBlocker blocker(button);
    button->setChecked(visible);
}

void VEXDualOutputTitle::showHorizontalDisplay(bool visible)
{
    showDisplay(horizontal, buttonHPreview, visible, "DualOutput.Preview.Title.Horizontal.Tip.Hide",
                "DualOutput.Preview.Title.Horizontal.Tip.Show");
}

void VEXDualOutputTitle::showVerticalDisplay(bool visible)
{
    showDisplay(vertical, buttonVPreview, visible, "DualOutput.Preview.Title.Vertical.Tip.Hide",
                "DualOutput.Preview.Title.Vertical.Tip.Show");
}
