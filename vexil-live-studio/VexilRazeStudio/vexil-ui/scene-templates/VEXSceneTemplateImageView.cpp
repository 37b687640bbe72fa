/*
 * Keeps one pixmap for the current path and puts a version of it into the label. A new path and a
 * resize of the label both end in loadImagePixel, which takes its picture from shownPicture and,
 * in fit mode, its size from fitTarget. The label's events arrive through the filter the
 * constructor installs, so a mouse release on the label becomes the view's clicked signal.
 */
#include "VEXSceneTemplateImageView.h"

#include "VEXSceneTemplateBorderLabel.h"

#include <channel-data.h>
#include <vex-ui-pixmap.h>

#include <QEvent>
#include <QVBoxLayout>

VEXSceneTemplateImageView::VEXSceneTemplateImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label = new VEXSceneTemplateBorderLabel(this);
    label->setObjectName(QStringLiteral("imageLabel"));
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    // The explicit minimum lets the layout shrink the label below its pixmap; otherwise a fitted
    // picture would hold the view at its last size.
    label->setMinimumSize(1, 1);
    layout->addWidget(label);
    label->installEventFilter(this);
}

void VEXSceneTemplateImageView::updateImagePath(const QString &next)
{
    // A path whose load left no image is tried again on the next call.
    if (next == path && !image.isNull())
        return;
    path = next;
    channel_data::loadPixmap(image, path, QSize(-1, -1));
    loadImagePixel();
}

const QPixmap &VEXSceneTemplateImageView::shownPicture()
{
    if (!image.isNull())
        return image;
    if (fallback.isNull())
        fallback = vex_load_pixmap(QStringLiteral(":resource/images/scene-template/BG.png"), QSize(960, 540));
    return fallback;
}

QSize VEXSceneTemplateImageView::fitTarget(const QSize &picture, const QSize &area)
{
    if (picture.isEmpty())
        return {};
    const double ratio = double(picture.height()) / double(picture.width());
    // A 1920x1080 picture has ratio 0.5625: in 400x300 the height 225 fits, giving 400x225; in
    // 400x200 it does not, so the width follows from the height, giving 355x200.
    if (ratio * area.width() <= area.height())
        return {area.width(), int(ratio * area.width())};
    return {int(area.height() / ratio), area.height()};
}

void VEXSceneTemplateImageView::loadImagePixel()
{
    const QPixmap &picture = shownPicture();
    if (property("keepAspectRatioByExpanding").toBool()) {
        label->setScaledContents(true);
        label->setPixmap(picture);
        return;
    }
    label->setScaledContents(false);
    const QSize target = fitTarget(picture.size(), label->size());
    // An area without extent, or a side rounded down to 0, clears the label.
    if (target.isEmpty()) {
        label->setPixmap(QPixmap());
        return;
    }
    label->setPixmap(picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void VEXSceneTemplateImageView::setHasBorder(bool border)
{
    label->setHasBorder(border);
}

void VEXSceneTemplateImageView::setSceneName(const QString &name)
{
    label->setSceneNameLabel(name);
}

void VEXSceneTemplateImageView::showAIBadge(const QPixmap &badge, bool longBadge)
{
    label->showAIBadge(badge, longBadge);
}

bool VEXSceneTemplateImageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label) {
        if (event->type() == QEvent::MouseButtonRelease)
            emit clicked(this);
        else if (event->type() == QEvent::Resize)
            loadImagePixel();
    }
    return QWidget::eventFilter(watched, event);
}
