/*
 * Paints play-list rows from model roles and turns mouse events on them into signals. A paint lays
 * down the background and the hover buttons first, then, if the row shows details, the title,
 * producer and state icon, and last the drop line. The button rectangles come from the same two
 * functions for painting and for hit tests, so both stay in step. Mouse moves and clicks change
 * the button states, which the next paint reads to pick the icons. Sizes go through px, which
 * applies the scale shared by all delegates.
 */
#include "VEXBgmItemDelegate.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmDragView.h"
#include "music-resources.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolTip>

#include <cmath>

float VEXBgmItemDelegate::s_dpi = 1.0f;
// Frames count from 1, because the number goes straight into the image file names.
int VEXBgmItemDelegate::s_iconIndex = 1;
int VEXBgmItemDelegate::s_frameCount = 8;

namespace {
struct LocalGlobalVars
{
    static QFont fontName;
    static QFont fontProducer;
};
// The painting methods change size and weight of these fonts in place, so each of them has to set
// both before it draws; otherwise a bold row would pass its weight on to the next.
QFont LocalGlobalVars::fontName;
QFont LocalGlobalVars::fontProducer;

const QColor rowColorNormal("#1e1e1e");
const QColor rowColorOver("#272727");
const QColor nameColor("#bababa");
const QColor nameClickColor("#effc35");
const QColor nameColorInvalid("#666666");
const QColor producerColor("#666666");
const QColor producerClickColor("#7a7f34");
const QColor producerColorInvalid("#666666");
const QColor dropIndicatorColor("#effc35");

QString deleteIcon(int state)
{
    switch (state) {
    case VEXBgmItemDelegate::ButtonHover:
        return QStringLiteral(":resource/images/bgm/btn-playlist-delete-over.svg");
    case VEXBgmItemDelegate::ButtonPressed:
        return QStringLiteral(":resource/images/bgm/btn-playlist-delete-click.svg");
    default:
        return QStringLiteral(":resource/images/bgm/btn-playlist-delete-normal.svg");
    }
}

QString dragIcon(int state)
{
    switch (state) {
    case VEXBgmItemDelegate::ButtonNormal:
        return QStringLiteral(":resource/images/bgm/ic_music_editlist_normal.svg");
    case VEXBgmItemDelegate::ButtonHover:
        return QStringLiteral(":resource/images/bgm/ic_music_editlist_hover.svg");
    case VEXBgmItemDelegate::ButtonPressed:
        return QStringLiteral(":resource/images/bgm/ic_music_editlist_click.svg");
    // Any value outside the three button states gets the disabled icon.
    default:
        return QStringLiteral(":resource/images/bgm/ic_music_editlist_disable.svg");
    }
}

bool highlighted(int status)
{
    // Relies on the order of MediaStatus: stopped, opening, playing and paused (1 to 4) are
    // highlighted, while MediaNone (0) and MediaInvalid (5) are not.
    return status >= MediaStopped && status <= MediaPaused;
}
} // namespace

VEXBgmItemDelegate::VEXBgmItemDelegate(QAbstractItemView *view, const QFont &font, QObject *parent)
    : QItemDelegate(parent), m_stateRenderer(new QSvgRenderer(this)), m_deleteRenderer(new QSvgRenderer(this)),
      m_freeRenderer(new QSvgRenderer(this)), m_dotRenderer(new QSvgRenderer(this)),
      m_dragRenderer(new QSvgRenderer(this)), m_view(view)
{
    vex_music_init_resources();
    m_freeRenderer->load(QStringLiteral(":resource/images/bgm/img-free.svg"));
    m_dotRenderer->load(QStringLiteral(":resource/images/bgm/img-music-dot.svg"));
    // The frame and both fonts are static, so making another delegate restarts the animation and
    // replaces the fonts for the existing ones too.
    s_iconIndex = 1;
    LocalGlobalVars::fontName = font;
    LocalGlobalVars::fontProducer = font;
    if (view)
        view->setProperty("posFollowCursor", true);
}

int VEXBgmItemDelegate::px(double value)
{
    // Rounds to the nearest whole pixel, halves away from zero: at scale 1.5, px(19) is 28.5 and
    // becomes 29.
    return int(std::lround(value * s_dpi));
}

void VEXBgmItemDelegate::setCurrentFrame(int frame)
{
    // A frame beyond the total is ignored and the current one stays.
    if (frame <= s_frameCount)
        s_iconIndex = frame;
}

void VEXBgmItemDelegate::nextLoadFrame()
{
    // Wraps after the last frame: with 8 frames, 8 is followed by 1. The >= also brings the index
    // back to 1 when the total has been lowered below it.
    s_iconIndex = s_iconIndex >= s_frameCount ? 1 : s_iconIndex + 1;
}

QString VEXBgmItemDelegate::ConvertIntToTimeString(int seconds)
{
    return VEXBgmDataViewManager::ConvertIntToTimeString(seconds);
}

QSize VEXBgmItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QItemDelegate::sizeHint(option, index).width(), px(70));
}

QRect VEXBgmItemDelegate::getDelBtnRect(const QStyleOptionViewItem &option) const
{
    const QRect r = option.rect;
    const int s = px(19);
    // QRect::right() is the last pixel inside the row. At scale 1 a 300 by 70 row at the origin
    // gives x = 299 - 19 - 20 = 260 and y = (70 - 19) / 2 = 25.
    return QRect(r.right() - s - px(20), r.top() + (r.height() - s) / 2, s, s);
}

QRect VEXBgmItemDelegate::getDragBtnRect(const QStyleOptionViewItem &option) const
{
    const QRect r = option.rect;
    const int s = px(19);
    // Stands to the left of the delete button: the same row gives x = 299 - 19 - 49 = 231, so the
    // button ends at 249 and a 10 pixel gap remains before 260.
    return QRect(r.right() - s - px(49), r.top() + (r.height() - s) / 2, s, s);
}

int VEXBgmItemDelegate::titleSpace(int rowWidth, bool hovered, bool localFile)
{
    // Takes off the hover buttons, the icon column with the right margin, and the badge that only
    // catalogue songs carry. At scale 1 a hovered catalogue row of 300 leaves 300 - 56 - 72 - 35 =
    // 137; a local file without hover leaves 228.
    int width = rowWidth;
    if (hovered)
        width -= px(18) + px(38);
    width -= px(52) + px(20);
    if (!localFile)
        width -= px(27) + px(8);
    return width;
}

void VEXBgmItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base class draws first; the fill that follows in either branch covers the whole row, so
    // its output does not show through.
    QItemDelegate::paint(painter, option, index);
    const VEXBgmItemData entry = index.data(BgmDataRole).value<VEXBgmItemData>();
    const bool detail = index.data(ShowDetailRole).toBool();
    const int rowStatus = index.data(RowStatusRole).toInt();
    const int drop = index.data(DropIndicatorRole).toInt();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // While a row shows a drop indicator, the mouse alone does not highlight it, but RowHovered
    // set in the model does so in every case.
    if ((drop == DropNone && hovered) || rowStatus == RowHovered) {
        painter->fillRect(option.rect, rowColorOver);
        auto *self = const_cast<VEXBgmItemDelegate *>(this);
        // The button states belong to the delegate, not to a row, so every row painted in this
        // branch shows the same state.
        self->m_deleteRenderer->load(deleteIcon(m_deleteButtonState));
        m_deleteRenderer->render(painter, getDelBtnRect(option));
        self->m_dragRenderer->load(dragIcon(m_dragButtonState));
        m_dragRenderer->render(painter, getDragBtnRect(option));
        // In a drag view the row status goes back to normal once the highlight is painted, so
        // RowHovered has to be set again for a later paint. This writes to the model in the middle
        // of painting.
        if (qobject_cast<VEXBgmDragView *>(m_view))
            const_cast<QAbstractItemModel *>(index.model())
                ->setData(index, QVariant::fromValue(RowNormal), RowStatusRole);
    } else {
        painter->fillRect(option.rect, rowColorNormal);
    }
    // Without the detail flag the row ends here, with just its background and possibly the
    // buttons.
    if (!detail)
        return;
    const int status = index.data(MediaStatusRole).toInt();
    paintTitle(painter, option, entry, status);
    paintProducer(painter, option, entry, status);
    paintState(painter, option, status);
    // Drawn last so that the line lies over the row's content. In a row from y 0 to 69 at scale 1
    // it runs at 0 for above and at 68 for below.
    if (drop == DropAbove || drop == DropBelow) {
        painter->save();
        painter->setPen(QPen(dropIndicatorColor, px(1)));
        const QRect r = option.rect;
        if (drop == DropAbove)
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
        else
            painter->drawLine(r.left(), r.bottom() - px(1), r.right(), r.bottom() - px(1));
        painter->restore();
    }
}

void VEXBgmItemDelegate::paintTitle(QPainter *painter, const QStyleOptionViewItem &option, const VEXBgmItemData &entry,
                                    int status) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor color = nameColor;
    int weight = 400;
    if (status == MediaInvalid)
        color = nameColorInvalid;
    else if (highlighted(status))
        color = nameClickColor, weight = 700;
    QFont &font = LocalGlobalVars::fontName;
    font.setPixelSize(px(14));
    font.setWeight(QFont::Weight(weight));
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetrics metrics(font);
    const int space = titleSpace(option.rect.width(), option.state & QStyle::State_MouseOver, entry.isLocalFile);
    QString title = entry.title;
    // A title that exactly fits also goes through elidedText, which returns it unchanged.
    if (metrics.horizontalAdvance(title) >= space)
        title = metrics.elidedText(title, Qt::ElideRight, space);
    // Measured again because eliding may have shortened the text, and the badge follows its real
    // end.
    const int advance = metrics.horizontalAdvance(title);
    const QPoint origin(option.rect.left() + px(52), option.rect.top() + px(15));
    painter->drawText(QRect(origin, QSize(advance, metrics.boundingRect(title).height())),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
    // The -1 gives the text's last pixel. At scale 1, with the row at x 0 and a title 100 wide,
    // the badge starts at 52 + 100 - 1 + 8 = 159.
    if (!entry.isLocalFile)
        m_freeRenderer->render(painter,
                               QRectF(origin.x() + advance - 1 + px(8), option.rect.top() + px(18), px(27), px(14)));
    painter->restore();
}

void VEXBgmItemDelegate::paintProducer(QPainter *painter, const QStyleOptionViewItem &option,
                                       const VEXBgmItemData &entry, int status) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor color = producerColor;
    int weight = 400;
    if (status == MediaInvalid)
        color = producerColorInvalid;
    else if (highlighted(status))
        color = producerClickColor, weight = 700;
    QFont &font = LocalGlobalVars::fontProducer;
    font.setPixelSize(px(12));
    font.setWeight(QFont::Weight(weight));
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetrics metrics(font);
    // The length belongs to the chosen cut, so it changes with durationType.
    const QString length = ConvertIntToTimeString(entry.GetDuration(entry.durationType));
    int space = option.rect.width();
    if (option.state & QStyle::State_MouseOver)
        space -= px(18) + px(19);
    // Room for the dot and the length is set aside before the producer is elided, so a long name
    // cannot push them out. At scale 1 a row of 300 with a length text 30 wide leaves 300 - 115 =
    // 185, and 148 under the mouse.
    space -= px(3) + px(52) + px(20) + metrics.horizontalAdvance(length) + px(10);
    QString producer = entry.producer;
    if (metrics.horizontalAdvance(producer) >= space)
        producer = metrics.elidedText(producer, Qt::ElideRight, space);
    const int advance = metrics.horizontalAdvance(producer);
    const QPoint origin(option.rect.left() + px(52), option.rect.top() + px(37));
    painter->drawText(QRect(origin, QSize(advance, px(18))), Qt::AlignLeft | Qt::AlignVCenter, producer);
    // The last pixel of the producer text; the dot and the length are placed from it. A text 100
    // wide in a row at x 0 ends at 151, which puts the dot at 156 and the length at 164.
    const int right = origin.x() + advance - 1;
    m_dotRenderer->render(painter, QRectF(right + px(5), option.rect.top() + px(45), px(3), px(3)));
    painter->drawText(QRect(QPoint(right + px(10) + px(3), option.rect.top() + px(37)),
                            QSize(metrics.horizontalAdvance(length), px(18))),
                      Qt::AlignLeft | Qt::AlignVCenter, length);
    painter->restore();
}

void VEXBgmItemDelegate::paintState(QPainter *painter, const QStyleOptionViewItem &option, int status) const
{
    painter->save();
    const QRect r = option.rect;
    const int height = r.height();
    // Centres a square vertically in the row: a side of 18 in a height of 70 starts 26 below the
    // top.
    auto square = [&](int side, int left) { return QRect(r.left() + left, r.top() + (height - side) / 2, side, side); };
    QString svg;
    switch (status) {
    case MediaNone:
    case MediaStopped:
    case MediaPaused:
        svg = QStringLiteral(":resource/images/bgm/btn-template-musiclist-play.svg");
        break;
    case MediaOpening:
        // Loading pictures and equalizer pictures draw on the same shared frame index, so whoever
        // advances it must set the total to suit the pictures in use.
        svg = QStringLiteral(":/resource/images/loading/loading-%1.svg").arg(s_iconIndex);
        break;
    case MediaInvalid:
        svg = QStringLiteral(":resource/images/bgm/btn_music_disable.svg");
        break;
    case MediaPlaying: {
        // One of the 21 equalizer frames, 16 pixels at the screen's ratio.
        const QPixmap frame(QStringLiteral(":resource/images/bgm/BGM_equalizer-%1.png").arg(s_iconIndex));
        // If no picture loads for the current index, the row goes without an icon for this paint.
        if (!frame.isNull()) {
            const QPixmap scaled = frame.scaled(QSize(px(16), px(16)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QRect place = square(px(16), px(21));
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            // KeepAspectRatio may leave the picture smaller than the square in one direction, so
            // it is centred inside it.
            painter->drawPixmap(place.left() + (place.width() - scaled.width()) / 2,
                                place.top() + (place.height() - scaled.height()) / 2, scaled);
        }
        break;
    }
    default:
        break;
    }
    if (!svg.isEmpty()) {
        // One renderer serves all rows, so the icon is loaded again for each row before it is
        // drawn.
        m_stateRenderer->load(svg);
        m_stateRenderer->render(painter, square(px(18), px(20)));
    }
    painter->restore();
}

void VEXBgmItemDelegate::UpdateIndex(const QModelIndex &index)
{
    // Repaints this one row; an invalid index or a delegate without a view is ignored.
    if (index.isValid() && m_view)
        m_view->update(index);
}

void VEXBgmItemDelegate::setButtonState(const QStyleOptionViewItem &, const QModelIndex &index, const QRect &rect,
                                        const QPoint &point, ButtonState &state)
{
    m_isOnButton = rect.contains(point);
    // The reference lets one routine serve both buttons. The row is repainted on each call, even
    // if the state stays the same.
    state = m_isOnButton ? ButtonHover : ButtonNormal;
    UpdateIndex(index);
}

bool VEXBgmItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const auto type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->pos();
        const VEXBgmItemData entry = index.data(BgmDataRole).value<VEXBgmItemData>();
        const QRect del = getDelBtnRect(option), drag = getDragBtnRect(option);
        if (type == QEvent::MouseMove) {
            const QRect r = option.rect;
            const int width = r.width() - px(52) - px(38) - px(20);
            const QRect titleArea(r.left() + px(52), r.top() + px(15), width, px(18));
            const QRect producerArea(r.left() + px(52), r.top() + px(37), width, px(18));
            // The tooltip carries the full text, which the row may show elided; outside both text
            // areas an empty string clears it.
            if (m_view)
                m_view->setToolTip(titleArea.contains(point)      ? entry.title
                                   : producerArea.contains(point) ? entry.producer
                                                                  : QString());
            setButtonState(option, index, del, point, m_deleteButtonState);
            setButtonState(option, index, drag, point, m_dragButtonState);
        } else if (type == QEvent::MouseButtonPress) {
            QToolTip::hideText();
            if (mouse->button() == Qt::LeftButton) {
                if (del.contains(point)) {
                    m_deleteButtonState = ButtonPressed;
                    UpdateIndex(index);
                } else if (drag.contains(point)) {
                    m_dragButtonState = ButtonPressed;
                    UpdateIndex(index);
                } else {
                    // A row click is reported on the press, while the two buttons only change
                    // their look here and report on release.
                    emit mouseClicked(index);
                }
            }
        } else if (mouse->button() == Qt::LeftButton) {
            // This branch is the release, the one type left of the three tested above. The states
            // are reset and the repaint requested before the signals go out.
            m_deleteButtonState = m_dragButtonState = m_isOnButton ? ButtonHover : ButtonNormal;
            UpdateIndex(index);
            if (del.contains(point))
                emit delBtnClicked(index);
            else if (drag.contains(point))
                emit dragBtnClicked(index);
        }
    }
    // The base class sees every event, including those handled above, and its answer is the one
    // returned.
    return QItemDelegate::editorEvent(event, model, option, index);
}
