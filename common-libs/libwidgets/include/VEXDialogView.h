#pragma once

// The product's dialog: a top-level view over QDialog with a title bar, a line
// and a content frame; exec runs it inside the modal-view stack with the
// global hotkeys locked.

#include "VEXTitledView.h"
#include "VEXToplevelView.h"

#include <QDialog>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXDialogView : public VEXToplevelView<QDialog>
{
    Q_OBJECT
    VEX_TITLED_VIEW_PROPERTIES
public:
    struct DialogInfo
    {
        int width = 300;
        int height = 800;
        int offset = 5;
        int featureId = -1;
    };

    explicit VEXDialogView(QWidget *parent = nullptr, Qt::WindowFlags flags = {},
                           VEXToplevelWidget::CreateWinId createWinId = VEXToplevelWidget::NoCreateWinId);
    explicit VEXDialogView(DialogInfo info, QWidget *parent = nullptr,
                           VEXToplevelWidget::CreateWinId createWinId = VEXToplevelWidget::NoCreateWinId);
    ~VEXDialogView() override;

    VEX_TITLED_VIEW_ACCESSORS

    const DialogInfo &dialogInfo() const { return m_dialogInfo; }

    int titleBarHeight() const override;
    void windowStateChanged(QWindowStateChangeEvent *event) override;
    virtual bool closeButtonHook() { return true; }

    void callBaseCloseEvent(QCloseEvent *event);
    void closeNoButton();

public slots:
    int exec() override;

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

public:
    void done(int result) override;

protected:
    bool m_keepParentOnExec = false;

private:
    VEXTitledViewData m_d;
    std::function<bool(QCloseEvent *)> m_closeEventCallback;
    DialogInfo m_dialogInfo;
};

VEX_WIDGETS_END_EXPORTS
