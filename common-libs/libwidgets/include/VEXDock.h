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

    int getCaptionHeight() const { return captionHeight; }
    void setCaptionHeight(int value);
    int getMarginLeft() const { return marginLeft; }
    void setMarginLeft(int value);
    int getMarginRight() const { return marginRight; }
    void setMarginRight(int value);
    int getContentSpacing() const { return contentSpacing; }
    void setContentSpacing(int value);

    QList<QToolButton *> getButtons() const { return buttons; }
    VEXIconButton *getAdvButton() const { return advButton; }
    QLabel *getTitleLabel() const { return titleLabel; }
    QToolButton *getCloseButton() const { return closeButton; }

    void setButtonActions(QList<QAction *> actions);
    void setAdvButtonMenu(QMenu *menu);
    void setAdvButtonActions(QList<QAction *> actions);
    void addAdvButtonMenu(QMenu *menu);
    QList<QAction *> GetAdvButtonActions() const;
    void setAdvButtonActionsEnabledByObjName(const QString &name, bool enabled);
    void setWidgets(QList<QWidget *> widgets);
    void setTitleWidgets(QList<QWidget *> widgets);
    void setHasCloseButton(bool value) { hasCloseButton = value; }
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
    VEXDock *dock;
    int captionHeight = 22;
    int marginLeft = 0;
    int marginRight = 0;
    int contentSpacing = 10;
    QLabel *titleLabel = nullptr;
    QList<QToolButton *> buttons;
    QList<QWidget *> titleWidgets;
    QList<QAction *> buttonActions;
    VEXIconButton *advButton = nullptr;
    QMenu *advMenu = nullptr;
    QHBoxLayout *buttonsLayout = nullptr;
    QHBoxLayout *titleLayout = nullptr;
    QHBoxLayout *mainLayout = nullptr;
    QToolButton *closeButton = nullptr;
    bool hasCloseButton = false;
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

    VEXDockTitle *titleWidget() const { return title; }
    QWidget *widget() const { return clientWidget; }
    QFrame *getContent() const { return content; }
    void setWidget(QWidget *widget);

    bool isMoving() const { return moving; }
    void setMoving(bool value);
    bool isMovingAndFloating() const { return moving && isWindow(); }

    int getContentMarginLeft() const { return contentMarginLeft; }
    int getContentMarginTop() const { return contentMarginTop; }
    int getContentMarginRight() const { return contentMarginRight; }
    int getContentMarginBottom() const { return contentMarginBottom; }
    void setContentMarginLeft(int value);
    void setContentMarginTop(int value);
    void setContentMarginRight(int value);
    void setContentMarginBottom(int value);

    QRect getLastFloatingGeometry() const { return lastFloatingGeometry; }
    bool isReleasePending() const { return releasePending; }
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

    bool releasePending = false;

private:
    void applyContentMargins();
    void flushAll();
    void logAdjust(const QSize &oldSize, const QSize &newSize, const QRect &screen);

    VEXDockTitle *title = nullptr;
    bool moving = false;
    int contentMarginLeft = 0;
    int contentMarginTop = 0;
    int contentMarginRight = 0;
    int contentMarginBottom = 0;
    QFrame *content = nullptr;
    QHBoxLayout *contentLayout = nullptr;
    QWidget *clientWidget = nullptr;
    QRect lastFloatingGeometry;
    std::shared_ptr<QTimer> delayReleaseTimer;
    QTimer movingTimer;
};
