/*
 * Declares buttons that expose their state to stylesheets through object names and dynamic
 * properties, with painting overridden where a stylesheet alone does not supply the picture or
 * colour.
 */
#pragma once
// Buttons placed in the product's property rows: picture, tab picture or colour
// swatch and animated picture buttons of image groups, the virtual-background
// state button and a tab button with a "new" badge.
#include <rir/rir-properties-vex.h>

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <functional>

class QButtonGroup;
class QLabel;

class ImageButton : public QPushButton
{
    Q_OBJECT
public:
    ImageButton(QButtonGroup *group, vex_image_style_type type, const QString &imagePath, int id, bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Null when the path was empty or did not load; painting then falls back to the base class.
    QPixmap picture;
};

class BorderImageButton : public QPushButton
{
    Q_OBJECT
public:
    BorderImageButton(QButtonGroup *group, vex_image_style_type type, const QString &text, int id, bool checked,
                      bool tabStyle);
    // Returns a rule for one id only, scoped to buttons inside a VEXPropertiesView.
    static QString getTabButtonCss(const QString &objectName, int id, const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Set once in the constructor; decides whether the stylesheet or paintEvent supplies the
    // content.
    bool tabStyle = false;
    QLabel *label = nullptr;
};

class ImageAPNGButton : public QPushButton
{
    Q_OBJECT
public:
    ImageAPNGButton(QButtonGroup *group, vex_image_style_type type, const QString &imagePath, int id, bool checked,
                    const QSize &movieSize);
};

class CameraVirtualBackgroundStateButton : public QFrame
{
    Q_OBJECT
public:
    CameraVirtualBackgroundStateButton(const QString &text, QWidget *parent, const std::function<void()> &onClick);
    // The flag must be the member that mirrors the named style property, as it is compared and
    // updated in place.
    void setState(const char *name, bool &flag, bool value);

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;

private:
    bool hovered = false;
    bool pressed = false;
};

class NewFlagButton : public QPushButton
{
    Q_OBJECT
public:
    NewFlagButton(bool showBadge, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Null when the button was built without a badge, so callers must check.
    QLabel *badge() const { return newLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> newLabel;
    bool placed = false;
};
