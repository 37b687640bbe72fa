/*
 * Lets the user pan and zoom a picture under a fixed frame and cuts out what the frame shows. The
 * layout places the frame, and its move and resize events make the event filter fit the picture
 * around it and set the zoom range. From then on the slider and the drag change only the geometry
 * of the image label, which together with that of the frame, both in preview coordinates, is the
 * shared state. Both keep the picture covering the frame. OK maps the frame back to source pixels,
 * and the static cropImage() hands over the result with the code of the button that closed the
 * dialog.
 */
#include "VEXCropImage.h"
#include "raze-info-constants.h"

#include <SliderIgnoreScroll.h>
#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

using namespace raze_info_constants;

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, where a plain cast would cut
// toward zero and shift negative offsets differently from positive ones.
int nearest(double value)
{
    return static_cast<int>(std::lround(value));
}

QPoint nearest(const QPointF &point)
{
    return QPoint(nearest(point.x()), nearest(point.y()));
}

QFrame *translucentShade(QWidget *parent, const char *name)
{
    auto *shade = new QFrame(parent);
    shade->setObjectName(QString::fromLatin1(name));
    shade->setFrameShape(QFrame::NoFrame);
    shade->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0.5)"));
    shade->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shade;
}

QString localText(const char *key)
{
    return QString::fromUtf8(Str(key));
}

} // namespace

VEXCropImage::VEXCropImage(const QPixmap &pixmap, const QSize &cropSize, QWidget *parent)
    : VEXDialogView(parent), m_cropSize(cropSize), m_source(pixmap), m_maxScale(kCropMaxScale)
{
    Q_INIT_RESOURCE(raze_kit);
    buildForm();
    vex_add_css(this, {QStringLiteral("VEXCropImage")});
    setResizeEnabled(false);
    initSize(calcSize(kCropDialogSize));
    resize(initialSize());
}

// A path that cannot be loaded gives a null pixmap; the dialog still opens, with its zoom controls
// and OK disabled.
VEXCropImage::VEXCropImage(const QString &path, const QSize &cropSize, QWidget *parent)
    : VEXCropImage(QPixmap(path), cropSize, parent)
{
}

VEXCropImage::~VEXCropImage() = default;

void VEXCropImage::buildForm()
{
    setObjectName(QStringLiteral("VEXCropImage"));
    setWindowTitle(localText("CropImage.Title"));
    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *previewRow = new QHBoxLayout;
    previewRow->setContentsMargins(30, 30, 30, 0);
    m_preview = new QFrame(body);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    m_preview->setFrameShape(QFrame::NoFrame);
    previewRow->addWidget(m_preview);
    column->addLayout(previewRow, 1);

    auto *zoomRow = new QHBoxLayout;
    zoomRow->setContentsMargins(0, 20, 0, 30);
    zoomRow->setSpacing(0);
    m_smallButton = new QPushButton(QStringLiteral("-"), body);
    m_smallButton->setObjectName(QStringLiteral("smallButton"));
    m_slider = new SliderIgnoreScroll(Qt::Horizontal, body);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_largeButton = new QPushButton(QStringLiteral("+"), body);
    m_largeButton->setObjectName(QStringLiteral("largeButton"));
    zoomRow->addStretch();
    zoomRow->addWidget(m_smallButton);
    zoomRow->addSpacing(10);
    zoomRow->addWidget(m_slider);
    zoomRow->addSpacing(10);
    zoomRow->addWidget(m_largeButton);
    zoomRow->addStretch();
    column->addLayout(zoomRow);

    auto *line = new QWidget(body);
    line->setObjectName(QStringLiteral("lineWidget"));
    column->addWidget(line);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 19, 0, 19);
    m_backButton = new QPushButton(localText("CropImage.Back"), body);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_okButton = new QPushButton(localText("OK"), body);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(localText("Cancel"), body);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    column->addLayout(buttons);

    // The image lies below the shades and the frame, which let the mouse through.
    m_image = new QLabel(m_preview);
    m_image->setObjectName(QStringLiteral("imageLabel"));
    // The label scales its pixmap to its own size, so zooming is just a change of geometry and
    // m_source keeps its full resolution for the cut.
    m_image->setScaledContents(true);
    m_image->setFrameShape(QFrame::NoFrame);
    m_image->setPixmap(m_source);
    m_image->move(0, 0);
    // The image label is left out of this layout, which would otherwise overwrite the position and
    // size that zooming and dragging give it.
    auto *shades = new QHBoxLayout(m_preview);
    shades->setContentsMargins(0, 0, 0, 0);
    shades->setSpacing(0);
    // Equal stretch on opposite shades centres the fixed frame: a preview 500 wide with a crop 300
    // wide leaves 100 on each side.
    shades->addWidget(translucentShade(m_preview, "left"), 1);
    auto *middleColumn = new QVBoxLayout;
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->setSpacing(0);
    middleColumn->addWidget(translucentShade(m_preview, "top"), 1);
    m_middle = new QFrame(m_preview);
    m_middle->setObjectName(QStringLiteral("middle"));
    m_middle->setFixedSize(m_cropSize);
    m_middle->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #effc35; background-color: rgba(216, 216, 216, "
                                           "0); margin: 0; padding: 0; }"));
    m_middle->setAttribute(Qt::WA_TransparentForMouseEvents);
    middleColumn->addWidget(m_middle, 0);
    middleColumn->addWidget(translucentShade(m_preview, "bottom"), 1);
    shades->addLayout(middleColumn);
    shades->addWidget(translucentShade(m_preview, "right"), 1);

    m_image->installEventFilter(this);
    m_middle->installEventFilter(this);

    connect(m_slider, &QSlider::valueChanged, this, &VEXCropImage::on_slider_valueChanged);
    // The zoom buttons jump to the ends of the range. The scales are read at the click, because
    // m_minScale is known only after the frame has been placed.
    connect(m_smallButton, &QPushButton::clicked, this,
            [this] { m_slider->setValue(static_cast<int>(m_minScale * 1000)); });
    connect(m_largeButton, &QPushButton::clicked, this,
            [this] { m_slider->setValue(static_cast<int>(m_maxScale * 1000)); });
    // The dialog's result is the CropButton value itself, which is what cropImage() returns and
    // compares.
    connect(m_backButton, &QPushButton::clicked, this, [this] { done(CropButtonBack); });
    connect(m_okButton, &QPushButton::clicked, this, &VEXCropImage::on_okButton_clicked);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(CropButtonCancel); });

    // A picture that could not be read leaves nothing to cut: only Back or Cancel close.
    const bool readable = !m_source.isNull();
    for (QWidget *control : std::initializer_list<QWidget *>{m_okButton, m_smallButton, m_slider, m_largeButton})
        control->setEnabled(readable);
}

// The flags are CropButton values joined by OR; a button whose bit is missing is hidden.
void VEXCropImage::setButtons(int flags)
{
    m_backButton->setVisible(flags & CropButtonBack);
    m_okButton->setVisible(flags & CropButtonOk);
    m_cancelButton->setVisible(flags & CropButtonCancel);
}

int VEXCropImage::cropImage(QPixmap &out, const QString &path, const QSize &cropSize, int buttons, QWidget *parent)
{
    return cropImage(out, QPixmap(path), cropSize, buttons, parent);
}

int VEXCropImage::cropImage(QPixmap &out, const QPixmap &source, const QSize &cropSize, int buttons, QWidget *parent)
{
    VEXCropImage dialog(source, cropSize, parent);
    dialog.setButtons(buttons);
    const int result = dialog.exec();
    // Only OK writes to out; after any other result the caller's pixmap is unchanged.
    if (result == CropButtonOk)
        out = dialog.croppedPixmap();
    return result;
}

// Returns the smallest rectangle of the picture's proportions that covers the frame, centred in
// the area along the side that overhangs. Empty input gives an invalid rectangle, which the caller
// tests for.
QRect VEXCropImage::calcImageRect(const QSize &area, const QSize &image, const QRect &frame)
{
    if (area.width() < 1 || area.height() < 1 || image.width() < 1 || image.height() < 1 ||
        frame.left() > frame.right() || frame.top() > frame.bottom())
        return QRect(QPoint(0, 0), QPoint(-1, -1));
    const int fw = frame.width();
    const int fh = frame.height();
    // Compares the proportions by cross-multiplying, in 64 bits so that large pictures do not
    // overflow. With a frame of 300x200 and a picture of 600x800, 120000 < 240000: the picture is
    // the taller one, takes the frame's width and becomes 400 high.
    if (static_cast<qint64>(fh) * image.width() < static_cast<qint64>(image.height()) * fw) {
        const int height = qMax(nearest(static_cast<double>(fw) * image.height() / image.width()), fh);
        const int top = qMin((area.height() - height) / 2, frame.top());
        return QRect(QPoint(frame.left(), top), QPoint(frame.right(), top + height - 1));
    }
    // The wider picture, or one of equal proportions, takes the frame's height: 900x300 becomes
    // 600x200 and, in an area 500 wide, starts at -50.
    const int width = qMax(nearest(static_cast<double>(image.width()) * fh / image.height()), fw);
    const int left = qMin((area.width() - width) / 2, frame.left());
    return QRect(QPoint(left, frame.top()), QPoint(left + width - 1, frame.bottom()));
}

QList<QWidget *> VEXCropImage::moveContentExcludeWidgetList()
{
    return {m_preview};
}

// The handlers only watch; the events still go on to the base class and the widgets.
bool VEXCropImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_middle)
        eventFilter_middile(event);
    else if (watched == m_image)
        eventFilter_image(event);
    return VEXDialogView::eventFilter(watched, event);
}

// Runs whenever the layout moves or resizes the frame, and starts over from the smallest zoom,
// dropping any earlier pan or zoom.
void VEXCropImage::eventFilter_middile(QEvent *event)
{
    QRect frame;
    if (event->type() == QEvent::Move)
        frame = QRect(static_cast<QMoveEvent *>(event)->pos(), m_middle->size());
    else if (event->type() == QEvent::Resize)
        frame = QRect(m_middle->pos(), static_cast<QResizeEvent *>(event)->size());
    else
        return;
    const QRect placed = calcImageRect(m_preview->size(), m_source.size(), frame);
    if (!placed.isValid())
        return;
    m_image->setGeometry(placed);
    // The smallest zoom at which the picture still covers the frame: a source 600 wide shown 300
    // wide gives 0.5. The slider counts in thousandths, so that is 500.
    m_minScale = static_cast<double>(placed.width()) / m_source.width();
    {
        // setRange() may clamp the value and emit valueChanged, which would zoom the picture just
        // placed from a stale value.
        const QSignalBlocker blocker(m_slider);
        // If a small picture needs more than m_maxScale to cover the frame, Qt raises the maximum
        // to the minimum and the slider has a single position.
        m_slider->setRange(static_cast<int>(m_minScale * 1000), static_cast<int>(m_maxScale * 1000));
    }
    m_slider->setValue(static_cast<int>(m_minScale * 1000));
}

// Zooms about the centre of the frame, so the spot of the picture seen there stays put.
void VEXCropImage::on_slider_valueChanged(int value)
{
    const QRect label = m_image->geometry();
    const QRect frame = m_middle->geometry();
    if (!label.isValid() || !frame.isValid() || m_source.isNull())
        return;
    const double scale = value / 1000.0;
    const QPoint centre((frame.left() + frame.right()) / 2, (frame.top() + frame.bottom()) / 2);
    const QPoint p = centre - label.topLeft();
    // Slider values are cut to thousandths, so the lowest one can fall short of the frame:
    // 300/7000 becomes 42, which gives 294 pixels, and qMax restores 300.
    const int width = qMax(nearest(scale * m_source.width()), frame.width());
    const int height = qMax(nearest(scale * m_source.height()), frame.height());
    // A label at 100, 300 wide, with the frame's centre at 249 has p.x 149. Zoomed to 600 wide, f
    // is -1 and the left edge goes to -49, so the centre is now 298 into the picture, twice 149.
    const double f = 1.0 - static_cast<double>(width) / label.width();
    QRect placed(label.left() + nearest(f * p.x()), label.top() + nearest(f * p.y()), width, height);
    // Pulls back each edge that came inside the frame. As the picture is at least as large as the
    // frame, moving one edge to the frame cannot uncover the opposite one.
    if (!placed.contains(frame)) {
        if (placed.left() > frame.left())
            placed.moveLeft(frame.left());
        if (placed.top() > frame.top())
            placed.moveTop(frame.top());
        if (placed.right() < frame.right())
            placed.moveRight(frame.right());
        if (placed.bottom() < frame.bottom())
            placed.moveBottom(frame.bottom());
    }
    m_image->setGeometry(placed);
}

void VEXCropImage::eventFilter_image(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        // Global positions are used because the label moves under the cursor during the drag,
        // which would shift local ones.
        m_lastPos = nearest(static_cast<QMouseEvent *>(event)->globalPosition());
        setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        const QPoint at = nearest(static_cast<QMouseEvent *>(event)->globalPosition());
        if (at == m_lastPos)
            break;
        const QPoint topLeft = m_image->pos() + (at - m_lastPos);
        // A step that would uncover the frame is dropped whole, on both axes, yet m_lastPos still
        // advances, so later steps count from the cursor's current place.
        if (QRect(topLeft, m_image->size()).contains(m_middle->geometry()))
            m_image->move(topLeft);
        m_lastPos = at;
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        setCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
}

// Cuts from the source rather than from the screen, by dividing the frame's offset and size by the
// zoom. With the picture at -49, the frame at 100 and a zoom of 1.0, a frame 300 wide takes source
// columns 149 to 448.
void VEXCropImage::on_okButton_clicked()
{
    const double scale = m_slider->value() / 1000.0;
    const QRect frame = m_middle->geometry();
    const QPoint offset = frame.topLeft() - m_image->pos();
    const QSize source = m_source.size();
    if (scale > 0 && !m_source.isNull()) {
        const QPoint tl(qMax(nearest(offset.x() / scale), 0), qMax(nearest(offset.y() / scale), 0));
        const QSize extent(nearest(frame.width() / scale), nearest(frame.height() / scale));
        // Rounding may push the cut past the picture's edge, so the extent is limited to what
        // remains right of and below tl.
        const QPoint br(tl.x() + qMin(source.width() - tl.x(), extent.width()) - 1,
                        tl.y() + qMin(source.height() - tl.y(), extent.height()) - 1);
        if (br.x() >= tl.x() && br.y() >= tl.y()) {
            m_result = m_source.copy(QRect(tl, br));
            // Only a cut smaller than the crop size both ways is enlarged; a larger one keeps its
            // source resolution, so the result is not always m_cropSize.
            if (m_result.width() < m_cropSize.width() && m_result.height() < m_cropSize.height())
                m_result = m_result.scaled(m_cropSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            done(CropButtonOk);
            return;
        }
    }
    // Reached when no source rectangle can be worked out, such as a slider at 0 for a picture over
    // a thousand times the frame's size; the shown pixels are taken instead, in the label's own
    // coordinates.
    m_result = m_image->grab(QRect(m_image->mapFrom(m_preview, frame.topLeft()), frame.size()));
    done(CropButtonOk);
}
