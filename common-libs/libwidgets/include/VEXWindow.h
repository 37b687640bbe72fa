#pragma once

// The product's non-modal top-level window: the dialog view's form and title
// bar over QWidget, without a modal run.

#include "VEXTitledView.h"
#include "VEXToplevelView.h"

#include <QWidget>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXWindow : public VEXToplevelView<QWidget>
{
    Q_OBJECT
    VEX_TITLED_VIEW_PROPERTIES
public:
    explicit VEXWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {},
                       VEXToplevelWidget::CreateWinId createWinId = VEXToplevelWidget::NoCreateWinId);
    ~VEXWindow() override;

    VEX_TITLED_VIEW_ACCESSORS

    int titleBarHeight() const override;
    void windowStateChanged(QWindowStateChangeEvent *event) override;
    virtual bool closeButtonHook() { return true; }

    void callBaseCloseEvent(QCloseEvent *event);

signals:
    void shown();
    void resizing(QSize size);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    VEXTitledViewData m_d;
    std::function<bool(QCloseEvent *)> m_closeEventCallback;
};

VEX_WIDGETS_END_EXPORTS
