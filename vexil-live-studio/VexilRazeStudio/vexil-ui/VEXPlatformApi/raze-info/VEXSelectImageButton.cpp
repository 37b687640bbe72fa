/*
 * Takes a picture from a file or the camera to a saved, accepted and displayed thumbnail. Both
 * click handlers end in takeOver, which saves the crop through dealCropedImage, asks m_checker and
 * only then changes the shown picture and m_imagePath and emits imageSelected. setPixmap cuts and
 * rounds the picture for display and keeps the uncut one in m_lastPixmap, so that event() can draw
 * it again on a resize. Hovering swaps the image label for the button mask. The state of m_icon
 * steers this: it is visible when no picture is drawn, and its enabled flag decides whether the
 * mask may open.
 */
#include "VEXSelectImageButton.h"
#include "VEXCropImage.h"
#include "VEXTakeCameraSnapshot.h"
#include "raze-info-constants.h"
#include "raze-info-log.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXMessageBox.h>
#include <rir-app-text.h>
#include <rir/config-file.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <memory>

using namespace raze_info_constants;

namespace {

QString localText(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QString imageDir()
{
    // Empty when there is no config or nothing is stored yet; the file selection then falls back
    // to the pictures folder.
    config_t *config = GetGlobalConfig();
    const char *stored = config ? config_get_string(config, kImageDirSection, kImageDirKey) : nullptr;
    return stored ? QString::fromUtf8(stored) : QString();
}

void setImageDir(const QString &dir)
{
    if (config_t *config = GetGlobalConfig()) {
        config_set_string(config, kImageDirSection, kImageDirKey, dir.toUtf8().constData());
        config_save_safe(config, "tmp", nullptr);
    }
}

// The saved thumbnail's lines go with the platforms' service lines.
constexpr char kSaveLogModule[] = "PlatformService";

// Named by the second: a crop goes through the modal crop dialog, so two cannot end within one.
QString newCropFilePath(const QString &suffix)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/cropedImages");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/cropedImage-%1%2").arg(QDateTime::currentSecsSinceEpoch()).arg(suffix);
}

} // namespace

VEXSelectImageButton::VEXSelectImageButton(QWidget *parent)
    : QLabel(parent), m_imageSize(kDefaultImageSize), m_checker(&VEXSelectImageButton::defaultImageChecker)
{
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXSelectImageButton")});
    // Qt sends HoverEnter and HoverLeave only to widgets with this attribute, and event() depends
    // on them to swap the faces.
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("VEXSelectImageButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_maskBgWidget = new QWidget(this);
    m_maskBgWidget->setObjectName(QStringLiteral("maskBgWidget"));
    m_maskBgWidget->setAttribute(Qt::WA_StyledBackground);
    for (QWidget *face : {static_cast<QWidget *>(m_imageLabel), m_maskBgWidget}) {
        QSizePolicy policy = face->sizePolicy();
        // The two faces share one layout, so a hidden one must give up its space for the other to
        // fill the widget.
        policy.setRetainSizeWhenHidden(false);
        face->setSizePolicy(policy);
        layout->addWidget(face);
    }
    auto *maskLayout = new QVBoxLayout(m_maskBgWidget);
    maskLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    maskLayout->setContentsMargins(0, 0, 0, 0);
    maskLayout->setSpacing(0);
    m_takeButton = new QPushButton(localText("SelectImageButton.Take"), m_maskBgWidget);
    m_takeButton->setObjectName(QStringLiteral("takeButton"));
    m_selectButton = new QPushButton(localText("SelectImageButton.Select"), m_maskBgWidget);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_deleteButton = new QPushButton(localText("Clear"), m_maskBgWidget);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    for (QPushButton *button : {m_takeButton, m_selectButton, m_deleteButton}) {
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        maskLayout->addWidget(button);
        // Needs the caption already set, because initButton moves it from the button into a label.
        initButton(button);
        button->setMouseTracking(true);
    }

    vex_flush_style(m_selectButton, "isBottom", true);
    auto *faceLayout = new QVBoxLayout(m_imageLabel);
    faceLayout->setSpacing(0);
    m_icon = new QLabel(m_imageLabel);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_tipLabel = new QLabel(m_imageLabel);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->hide();
    faceLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    faceLayout->addWidget(m_tipLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_icon->lower();
    m_tipLabel->lower();
    setScaledContents(true);
    setMouseTracking(true);
    m_maskBgWidget->hide();

    connect(m_takeButton, &QPushButton::clicked, this, &VEXSelectImageButton::on_takeButton_clicked);
    connect(m_selectButton, &QPushButton::clicked, this, &VEXSelectImageButton::on_selectButton_clicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &VEXSelectImageButton::on_deleteButton_clicked);
}

VEXSelectImageButton::~VEXSelectImageButton() = default;

// Replaces the button's own caption with an icon label and a text label that can be styled apart.
// Both let mouse events through, so that clicks and hovering still reach the button.
void VEXSelectImageButton::initButton(QPushButton *button)
{
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(button->text(), button);
    label->setObjectName(QStringLiteral("text"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    layout->addWidget(label);
    button->setText(QString());
}

QString VEXSelectImageButton::getLanguage() const
{
    return vex_get_current_language();
}

void VEXSelectImageButton::setImageChecker(const ImageChecker &checker)
{
    // Calling an empty std::function throws, so an empty checker brings back the default that
    // accepts everything.
    m_checker = checker ? checker : ImageChecker(&VEXSelectImageButton::defaultImageChecker);
}

// Shows a picture without running the checker or emitting imageSelected. The path is kept even
// when the file does not exist; the field then shows the icon.
void VEXSelectImageButton::setImagePath(const QString &path)
{
    m_imagePath = path;
    if (!path.isEmpty() && QFileInfo::exists(path))
        setPixmap(QPixmap(path), size());
    else
        setPixmap(QPixmap(), size());
}

void VEXSelectImageButton::applyTipRule()
{
    // The tip goes with the icon. isVisibleTo answers for the state inside this widget, so the
    // rule also works before the widget is on screen; it is false while the image label is hidden,
    // which is why both hover methods apply the rule again.
    m_tipLabel->setVisible(m_icon->isVisibleTo(this) && m_tipSet);
}

void VEXSelectImageButton::setPixmap(const QPixmap &pixmap, const QSize &size)
{
    // The uncut picture is kept, so that a later resize cuts from the full source and not from an
    // earlier cut.
    m_lastPixmap = pixmap;
    const QSize target = (size.width() >= 0 && size.height() >= 0) ? size : this->size();
    // Besides a missing picture this catches a target without area, as before the first layout,
    // where the ratio below would divide by zero. The picture stays in m_lastPixmap and a later
    // resize draws it.
    if (pixmap.isNull() || pixmap.width() < 1 || pixmap.height() < 1 || target.width() < 1 || target.height() < 1) {
        m_imageLabel->setPixmap(pixmap);
        m_icon->show();
        applyTipRule();
        return;
    }
    // The picture fills the target and the overhang is cut evenly on both sides. For a 100 x 100
    // target, a 400 x 200 picture has ratio 2 > 1, is scaled to 200 x 100 and copied from x = 50;
    // a 200 x 400 one becomes 100 x 200 and is copied from y = 50.
    const double ratio = static_cast<double>(pixmap.width()) / pixmap.height();
    const double targetRatio = static_cast<double>(target.width()) / target.height();
    QPixmap cut;
    if (ratio > targetRatio) {
        const QPixmap scaled = pixmap.scaledToHeight(target.height(), Qt::FastTransformation);
        cut = scaled.copy((scaled.width() - target.width()) / 2, 0, target.width(), target.height());
    } else {
        const QPixmap scaled = pixmap.scaledToWidth(target.width(), Qt::FastTransformation);
        cut = scaled.copy(0, (scaled.height() - target.height()) / 2, target.width(), target.height());
    }
    QPixmap composed(cut.size());
    composed.fill(Qt::transparent);
    {
        // The block ends the painter before the finished pixmap is handed to the label.
        QPainter painter(&composed);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(property("ignoreHover").toBool() ? 0.5 : 1.0);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(composed.rect()), 4.0, 4.0, Qt::AbsoluteSize);
        painter.setClipPath(clip);
        painter.drawPixmap(composed.rect(), cut);
    }
    m_imageLabel->setPixmap(composed);
    m_icon->hide();
    applyTipRule();
}

void VEXSelectImageButton::setButtonEnabled(bool enabled)
{
    // mouseEnter reads this flag, so a disabled icon keeps the mask with its buttons from opening;
    // the buttons themselves are not disabled.
    m_icon->setEnabled(enabled);
    vex_flush_style(m_icon, "enabled", enabled);
}

void VEXSelectImageButton::setTipLabelString(const QString &tip)
{
    m_tipSet = !tip.isEmpty();
    m_tipLabel->setText(tip);
    QMargins margins = m_imageLabel->layout()->contentsMargins();
    margins.setTop(25);
    m_imageLabel->layout()->setContentsMargins(margins);
    // With a tip the icon moves to the bottom of its cell and the tip sits at the top of the next,
    // so the two meet as one block. Without a tip the icon is centred.
    m_imageLabel->layout()->setAlignment(m_icon, m_tipSet ? (Qt::AlignHCenter | Qt::AlignBottom) : Qt::AlignCenter);
    m_tipLabel->setVisible(m_tipSet);
}

void VEXSelectImageButton::setMaskBgWidgetVisible(bool visible)
{
    if (visible) {
        // Clearing is offered only when the owner allows it and a path is set. The select button
        // is the bottom one whenever the delete button is not shown, and the style has to follow.
        const bool offered = showClearButton && !m_imagePath.isEmpty();
        m_deleteButton->setVisible(offered);
        vex_flush_style(m_selectButton, "isBottom", !offered);
    }
    m_maskBgWidget->setVisible(visible);
}

void VEXSelectImageButton::mouseEnter()
{
    if (property("ignoreHover").toBool() || m_hovered)
        return;
    m_hovered = true;
    setMaskBgWidgetVisible(m_icon->isEnabled());
    // When the icon is disabled the mask stays hidden, so the image label must stay visible or the
    // field would be blank.
    m_imageLabel->setVisible(!m_maskBgWidget->isVisibleTo(this));
    applyTipRule();
}

void VEXSelectImageButton::mouseLeave()
{
    if (!m_hovered)
        return;
    m_hovered = false;
    m_maskBgWidget->hide();
    m_imageLabel->show();
    applyTipRule();
}

QWidget *VEXSelectImageButton::dialogParent()
{
    const QPointer<QWidget> mainView = vex_get_main_view();
    return vex_get_toplevel_view(this, mainView.data());
}

void VEXSelectImageButton::on_selectButton_clicked()
{
    // The dialog opened below may swallow the HoverLeave. Without this reset m_hovered could stay
    // true and the next mouseEnter would return early.
    mouseLeave();
    // mouseLeave does nothing when m_hovered is false, as when the mask was opened through
    // setMaskBgWidgetVisible, so it is hidden here too.
    m_maskBgWidget->hide();
    emit selectButtonClicked();
    setFocus(Qt::OtherFocusReason);

    QString startDir = imageDir();
    if (startDir.isEmpty()) {
        const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
        startDir = pictures.isEmpty() ? QDir::homePath() : pictures.first();
        setImageDir(startDir);
    }
    QWidget *parent = dialogParent();
    // Held until the method returns, so it spans the alerts and the crop dialog as well as the
    // file dialog.
    const vex::HotKeyLocker locker;
    const QString file = QFileDialog::getOpenFileName(parent, localText("Browse"), startDir,
                                                      QStringLiteral("Image Files (*.jpg *.jpeg *.bmp *.png)"));
    if (file.isEmpty())
        return;
    // The folder is remembered even if the picture is refused further down.
    setImageDir(QFileInfo(file).absolutePath());
    const QPixmap pixmap(file);
    const QString title = localText("Alert.Title");
    if (pixmap.isNull()) {
        vex_alert_error_message(parent, title, localText("SelectImage.Alert.Message.ErrorPhoto"), QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
        return;
    }
    // One short side is enough to refuse: with a required size of 640 x 360, a 700 x 300 picture
    // fails on its height.
    if (!ignoreMinimumSize && (pixmap.width() < m_imageSize.width() || pixmap.height() < m_imageSize.height())) {
        vex_alert_error_message(
            parent, title,
            localText("SelectImage.Alert.Message.PhotoTooSmall").arg(m_imageSize.width()).arg(m_imageSize.height()),
            QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    // The bound is on the area, not on the sides. The product is taken in 64 bits because 50000 x
    // 50000 is 2,500,000,000, more than an int holds.
    if (checkLargeImage && static_cast<qint64>(pixmap.width()) * pixmap.height() > kMaxImagePixels) {
        vex_alert_error_message(parent, title, localText("SelectImage.Alert.Message.PhotoTooLarge"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    QPixmap cropped;
    if (VEXCropImage::cropImage(cropped, pixmap, m_imageSize,
                                VEXCropImage::CropButtonOk | VEXCropImage::CropButtonCancel,
                                this) != VEXCropImage::CropButtonOk ||
        cropped.isNull())
        return;
    takeOver(cropped, false);
}

void VEXSelectImageButton::on_takeButton_clicked()
{
    mouseLeave();
    m_maskBgWidget->hide();
    emit takeButtonClicked();
    setFocus(Qt::OtherFocusReason);

    QString cameraId;
    // The snapshot dialog, with its camera, lives on through the crop: a Back
    // ends it before the next one opens the same camera again.
    std::unique_ptr<VEXTakeCameraSnapshot> snapshot;
    for (;;) {
        snapshot = std::make_unique<VEXTakeCameraSnapshot>(cameraId, this);
        const QString photo = snapshot->getSnapshot();
        if (photo.isEmpty())
            return;
        QPixmap cropped;
        const int result = VEXCropImage::cropImage(cropped, photo, m_imageSize,
                                                   VEXCropImage::CropButtonOk | VEXCropImage::CropButtonBack, this);
        if (result == VEXCropImage::CropButtonBack) {
            // make_unique builds the new dialog before the assignment destroys the old one, so the
            // old one has to be reset first.
            snapshot.reset();
            continue;
        }
        if (result != VEXCropImage::CropButtonOk || cropped.isNull())
            return;
        takeOver(cropped, true);
        return;
    }
}

// The pixmap is passed by value because dealCropedImage may replace it with the picture as saved.
// A failed save or a refusal returns before any member changes, so the former picture and path
// stay.
void VEXSelectImageButton::takeOver(QPixmap pixmap, bool fromCamera)
{
    QWidget *parent = dialogParent();
    QString path;
    if (!dealCropedImage(pixmap, path)) {
        vex_alert_error_message(parent, localText("Alert.Title"), localText("SelectImage.Alert.Message.SaveFailed"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    const auto [accepted, message] = m_checker(pixmap, path);
    if (!accepted) {
        if (fromCamera)
            VEXMessageBox::warning(parent, localText("Alert.Title"), message, false);
        else
            VEXAlertView::warning(parent, localText("Alert.Title"), message, QDialogButtonBox::Ok,
                                  QDialogButtonBox::Ok);
        return;
    }
    setPixmap(pixmap, size());
    // Set before the signal, so a slot that asks getImagePath gets the new path.
    m_imagePath = path;
    emit imageSelected(path);
}

bool VEXSelectImageButton::dealCropedImage(QPixmap &pixmap, QString &path)
{
    path.clear();
    const QString target = newCropFilePath(QStringLiteral(".jpg"));
    // -1 means no size bound: one save at the default quality, with the pixmap left as it was.
    if (maxFileSizeKB == -1) {
        if (!pixmap.save(target, "JPG")) {
            RAZE_INFO_LOG_WARN("the cropped image could not be saved");
            return false;
        }
        VEX_LOG_INFO(kSaveLogModule, "select image use default scale size.");
        path = target;
        return true;
    }
    // 500 KB gives 512,000 bytes. An int product would overflow from 2,097,152 KB on, hence the
    // cast.
    const qint64 bound = static_cast<qint64>(maxFileSizeKB) * 1024;
    // Tries qualities 100, 90 and so on down to 0, each time overwriting the same file, and stops
    // at the first that fits. If 100 gives 700 KB and 90 gives 280 KB, a bound of 300 KB ends at
    // 90. Each try starts from the original pixmap, so losses do not add up.
    for (int quality = 100; quality >= 0; quality -= 10) {
        if (!pixmap.save(target, "JPG", quality)) {
            RAZE_INFO_LOG_WARN("the cropped image could not be saved");
            return false;
        }
        path = target;
        if (QFileInfo(target).size() <= bound) {
            // The saved file is read back, so the checker and the display get the compressed
            // picture and not the sharper crop.
            QPixmap saved;
            if (saved.load(target))
                pixmap = saved;
            VEX_LOG_INFO(kSaveLogModule, "select image use scale size: %i.", quality);
            return true;
        }
    }
    // Reached when even quality 0 is over the bound. The result reports whether a file was
    // written, so the last one is returned and the pixmap stays unchanged.
    return true;
}

void VEXSelectImageButton::on_deleteButton_clicked()
{
    mouseLeave();
    // Emitted before the path is emptied, so a directly connected slot can still read the old one
    // with getImagePath.
    emit deleteButtonClicked();
    setFocus(Qt::OtherFocusReason);
    setImagePath(QString());
}

bool VEXSelectImageButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The file is preferred. A picture given through setPixmap alone has no path and is drawn
        // again from m_lastPixmap.
        if (!m_imagePath.isEmpty() && QFileInfo::exists(m_imagePath))
            setPixmap(QPixmap(m_imagePath), static_cast<QResizeEvent *>(event)->size());
        else if (!m_lastPixmap.isNull())
            setPixmap(m_lastPixmap, static_cast<QResizeEvent *>(event)->size());
        break;
    case QEvent::HoverEnter:
        mouseEnter();
        break;
    case QEvent::HoverLeave:
        mouseLeave();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}
