/*
 * Builds a panel in which only the background picture is in the layout; the sharp cover and the
 * two text frames are children placed by hand on top of it. A new picture or a resize leads to
 * ResizeUI, which positions these children and then hands the placing of the playing mark to
 * vex_async_call. Both pictures receive the same pixmap. The mouse handlers share m_isPressed and
 * m_pressPos, which turn a left-button drag into CoverPressed signals.
 */
#include "VEXBgmItemCoverView.h"
#include "music-resources.h"

#include <VEXCombinedLabel.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMovie>
#include <QVBoxLayout>

namespace {
// Returns the frame and hands its label back through the reference, so one call fills two members.
// The 20 pixel side margins keep the text off the panel's edges.
QFrame *lineFrame(QWidget *parent, const char *name, VEXScrollingLabel *&label, const char *labelName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(20, 0, 20, 0);
    label = new VEXScrollingLabel(frame);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return frame;
}
} // namespace

VEXBgmItemCoverView::VEXBgmItemCoverView(QWidget *parent) : QFrame(parent)
{
    vex_music_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXBgmItemCoverView"));
    resize(343, 280);
    setWindowTitle(QCoreApplication::translate("VEXBgmItemCoverView", "Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_backgroundLabel = new VEXBgmItemCoverImage(this);
    m_backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    layout->addWidget(m_backgroundLabel);
    m_imageLabel = new VEXBgmItemCoverImage(this);
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_imageLabel->SetRoundedRect(true);
    m_imageLabel->setFixedSize(130, 130);
    m_titleFrame = lineFrame(this, "titleFrame", m_titleLabel, "titleLabel");
    m_producerFrame = lineFrame(this, "producerFrame", m_producerLabel, "producerLabel");
    // A child of the cover, not of the panel, so placePlayingLabel works in the cover's
    // coordinates and the mark follows when the cover moves.
    m_playingLabel = new QLabel(m_imageLabel);
    m_playingLabel->setObjectName(QStringLiteral("playingLabel"));
    // Created without a parent, and QLabel::setMovie takes no ownership, so the destructor has to
    // release it.
    m_movie = new QMovie(QStringLiteral(":/resource/images/bgm/BGM_equalizer.gif"));
    m_movie->setScaledSize(QSize(16, 16));
    m_playingLabel->setMovie(m_movie);
    m_playingLabel->setFixedSize(16, 16);
    m_playingLabel->hide();
    m_blur = new QGraphicsBlurEffect(m_backgroundLabel);
    m_backgroundLabel->setGraphicsEffect(m_blur);
    auto *shadow = new QGraphicsDropShadowEffect(m_imageLabel);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(5);
    m_imageLabel->setGraphicsEffect(shadow);
    auto *opacity = new QGraphicsOpacityEffect(m_producerLabel);
    opacity->setOpacity(0.6);
    m_producerLabel->setGraphicsEffect(opacity);
}

VEXBgmItemCoverView::~VEXBgmItemCoverView()
{
    m_movie->deleteLater();
}

void VEXBgmItemCoverView::SetMusicInfo(const QString &title, const QString &producer)
{
    m_titleLabel->SetText(title);
    m_producerLabel->SetText(producer);
}

QString VEXBgmItemCoverView::titleText() const
{
    return m_titleLabel->text();
}

void VEXBgmItemCoverView::SetCoverPath(const QString &path, bool)
{
    // An empty path keeps the picture and path shown before.
    if (path.isEmpty())
        return;
    m_coverPath = path;
    const QPixmap pixmap(path);
    m_backgroundLabel->SetPixmap(pixmap);
    m_imageLabel->SetPixmap(pixmap);
    ResizeUI();
}

void VEXBgmItemCoverView::SetImage(const QImage &image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    m_backgroundLabel->SetPixmap(pixmap);
    m_imageLabel->SetPixmap(pixmap);
    ResizeUI();
}

bool VEXBgmItemCoverView::playingGifShown() const
{
    // isHidden looks at the label's own flag, so this is true after ShowPlayingGif(true) even
    // while the panel itself is not on screen.
    return !m_playingLabel->isHidden();
}

void VEXBgmItemCoverView::ShowPlayingGif(bool show)
{
    if (show)
        m_movie->start();
    else
        m_movie->stop();
    m_playingLabel->setVisible(show);
    vex_async_call(this, [this] { placePlayingLabel(); });
}

void VEXBgmItemCoverView::DpiChanged(double)
{
    m_movie->setScaledSize(QSize(16, 16));
}

void VEXBgmItemCoverView::placePlayingLabel()
{
    // Lower left corner with a 7 pixel margin: in the 130 pixel cover the 16 pixel mark gets y =
    // 130 - 16 - 7 = 107.
    m_playingLabel->move(7, m_imageLabel->height() - m_playingLabel->height() - 7);
}

void VEXBgmItemCoverView::ResizeUI()
{
    const int w = width(), h = height();
    // The blur grows with the panel, at 30 percent of its height: 280 gives a radius of 84.
    m_blur->setBlurRadius(h * 90 / 300);
    // Centred across at a fixed top of 35: a width of 343 gives x = (343 - 130) / 2 = 106.
    m_imageLabel->move((w - m_imageLabel->width()) / 2, 35);
    m_imageLabel->raise();
    m_titleFrame->setGeometry(0, 180, w, m_titleLabel->sizeHint().height());
    m_producerFrame->setGeometry(0, 209, w, m_producerLabel->sizeHint().height());
    m_titleFrame->raise();
    m_producerFrame->raise();
    vex_async_call(this, [this] { placePlayingLabel(); });
}

void VEXBgmItemCoverView::resizeEvent(QResizeEvent *event)
{
    vex_async_call(this, [this] { ResizeUI(); });
    QFrame::resizeEvent(event);
}

void VEXBgmItemCoverView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->pos().x();
    // A drag starts only at least 10 pixels from either side; a left press nearer the edge goes to
    // the base class instead.
    if (x >= 10 && x <= width() - 10) {
        m_pressPos = event->pos();
        m_isPressed = true;
        return;
    }
    QFrame::mousePressEvent(event);
}

void VEXBgmItemCoverView::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    if (m_isPressed)
        emit CoverPressed(event->pos() - m_pressPos);
}

void VEXBgmItemCoverView::mouseReleaseEvent(QMouseEvent *event)
{
    m_isPressed = false;
    QFrame::mouseReleaseEvent(event);
}
