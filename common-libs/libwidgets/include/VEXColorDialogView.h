/*
 * Puts a QColorDialog into a VEXDialogView frame. The view holds the picker and mirrors its colour
 * and option interface, while the picker keeps a pointer back to the view, so the end of the
 * picker can reach the frame around it.
 */
#pragma once

// Qt's colour picker inside the product's frameless dialog.

#include "VEXDialogView.h"

#include <QColorDialog>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXColorDialogView;

// Without Q_OBJECT the meta-object still says QColorDialog, and the class cannot declare signals
// of its own.
class VEXColorDialogImpl : public QColorDialog
{
public:
    VEXColorDialogImpl(VEXColorDialogView *view, const QColor &initial, QWidget *parent);
    ~VEXColorDialogImpl() override;

    // QDialog's accept() and reject() both end in done(), so this one override sees either
    // outcome.
    void done(int result) override;

private:
    void keepFieldsUnderThePicker();
    VEXColorDialogView *m_view;
};

class VEXColorDialogView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXColorDialogView(QWidget *parent = nullptr);
    explicit VEXColorDialogView(const QColor &initial, QWidget *parent = nullptr);
    ~VEXColorDialogView() override;

    VEXColorDialogImpl *colorDialog() const { return m_colorDialog; }

    void setCurrentColor(const QColor &color);
    QColor currentColor() const;
    QColor selectedColor() const;
    void setOption(QColorDialog::ColorDialogOption option, bool on = true);
    bool testOption(QColorDialog::ColorDialogOption option) const;
    void setOptions(QColorDialog::ColorDialogOptions options);
    QColorDialog::ColorDialogOptions options() const;

    // show() and hide() come through here as well, since QWidget routes both to this virtual.
    void setVisible(bool visible) override;

    static QColor getColor(const QColor &initial = Qt::white, QWidget *parent = nullptr,
                           const QString &title = QString(), QColorDialog::ColorDialogOptions options = {});
    static int customCount();
    static QColor customColor(int index);
    static void setCustomColor(int index, QColor color);
    static QColor standardColor(int index);
    static void setStandardColor(int index, QColor color);

signals:
    void currentColorChanged(QColor color);
    void colorSelected(QColor color);

private:
    VEXColorDialogImpl *m_colorDialog = nullptr;
};

VEX_WIDGETS_END_EXPORTS
