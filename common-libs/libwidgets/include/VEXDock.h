#pragma once

// The main window's dock: a custom title bar, a framed content area, a drag
// highlight driven by the style sheet and a guard against full-screen floating
// sizes. Closing it while the application runs only hides it.

#include "VEXToplevelView.h"

#include <QDockWidget>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class VEXDock;
class VEXIconButton;

class VEXDockTitle : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int captionHeight READ getCaptionHeight WRITE setCaptionHeight)
    Q_PROPERTY(int marginLeft READ getMarginLeft WRITE setMarginLeft)
    Q_PROPERTY(int marginRight READ getMarginRight WRITE setMarginRight)
    Q_PROPERTY(int contentSpacing READ getContentSpacing WRITE setContentSpacing)
public:
    explicit VEXDockTitle(VEXDock *dock);

    int getCaptionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int value);
    int getMarginLeft() const { return m_marginLeft; }
    void setMarginLeft(int value);
    int getMarginRight() const { return m_marginRight; }
    void setMarginRight(int value);
    int getContentSpacing() const { return m_contentSpacing; }
    void setContentSpacing(int value);

    QList<QToolButton *> getButtons() const { return m_buttons; }
    VEXIconButton *getAdvButton() const { return m_advButton; }
    QLabel *getTitleLabel() const { return m_titleLabel; }
    QToolButton *getCloseButton() const { return m_closeButton; }

    void setButtonActions(QList<QAction *> actions);
    void setAdvButtonMenu(QMenu *menu);
    void setAdvButtonActions(QList<QAction *> actions);
    void addAdvButtonMenu(QMenu *menu);
    QList<QAction *> GetAdvButtonActions() const;
    void setAdvButtonActionsEnabledByObjName(const QString &name, bool enabled);
    void setWidgets(QList<QWidget *> widgets);
    void setTitleWidgets(QList<QWidget *> widgets);
    void setHasCloseButton(bool value) { m_hasCloseButton = value; }
    void setCloseButtonVisible(bool visible);
    void updateTitle(const QString &title = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    VEXDock *m_dock;
    int m_captionHeight = 22;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_contentSpacing = 10;
    QLabel *m_titleLabel = nullptr;
    QList<QToolButton *> m_buttons;
    QList<QWidget *> m_titleWidgets;
    QList<QAction *> m_buttonActions;
    VEXIconButton *m_advButton = nullptr;
    QMenu *m_advMenu = nullptr;
    QHBoxLayout *m_buttonsLayout = nullptr;
    QHBoxLayout *m_titleLayout = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    QToolButton *m_closeButton = nullptr;
    bool m_hasCloseButton = false;
};

class VEXDock : public VEXWidgetCloseHookQt<QDockWidget>
{
    Q_OBJECT
    Q_PROPERTY(bool moving READ isMoving WRITE setMoving)
    Q_PROPERTY(bool movingAndFloating READ isMovingAndFloating)
    Q_PROPERTY(int contentMarginLeft READ getContentMarginLeft WRITE setContentMarginLeft)
    Q_PROPERTY(int contentMarginTop READ getContentMarginTop WRITE setContentMarginTop)
    Q_PROPERTY(int contentMarginRight READ getContentMarginRight WRITE setContentMarginRight)
    Q_PROPERTY(int contentMarginBottom READ getContentMarginBottom WRITE setContentMarginBottom)
public:
    explicit VEXDock(QWidget *parent = nullptr);
    ~VEXDock() override;

    VEXDockTitle *titleWidget() const { return m_title; }
    QWidget *widget() const { return m_clientWidget; }
    QFrame *getContent() const { return m_content; }
    void setWidget(QWidget *widget);

    bool isMoving() const { return m_moving; }
    void setMoving(bool value);
    bool isMovingAndFloating() const { return m_moving && isWindow(); }

    int getContentMarginLeft() const { return m_contentMarginLeft; }
    int getContentMarginTop() const { return m_contentMarginTop; }
    int getContentMarginRight() const { return m_contentMarginRight; }
    int getContentMarginBottom() const { return m_contentMarginBottom; }
    void setContentMarginLeft(int value);
    void setContentMarginTop(int value);
    void setContentMarginRight(int value);
    void setContentMarginBottom(int value);

    // Set just before the program floats or docks the dock, so that the switch is not taken
    // for a user's drag; the dock clears it 500 ms after its floating state changed.
    bool switching = false;

    QRect getLastFloatingGeometry() const { return m_lastFloatingGeometry; }
    bool isReleasePending() const { return m_releasePending; }
    void printChatGeometryLog(const QString &prefix);

public slots:
    void delayReleaseState();

signals:
    void doubleClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    bool m_releasePending = false;

private:
    void applyContentMargins();
    void flushAll();
    void logAdjust(const QSize &oldSize, const QSize &newSize, const QRect &screen);

    VEXDockTitle *m_title = nullptr;
    bool m_moving = false;
    int m_contentMarginLeft = 0;
    int m_contentMarginTop = 0;
    int m_contentMarginRight = 0;
    int m_contentMarginBottom = 0;
    QFrame *m_content = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    QWidget *m_clientWidget = nullptr;
    QRect m_lastFloatingGeometry;
    std::shared_ptr<QTimer> m_delayReleaseTimer;
    QTimer m_movingTimer;
    QTimer m_switchingTimer;
};

VEX_WIDGETS_END_EXPORTS
