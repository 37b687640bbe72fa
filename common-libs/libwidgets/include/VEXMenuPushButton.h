/*
 * Keeps the button's text, content rectangle and popup position as its own state, which painting
 * and mouse handling share, so a change of text or spacing has to be followed by a new layout
 * before the hit areas match the picture again. The menu class turns Qt's action events into
 * signals.
 */
#pragma once

// A drop-down button painting its own (elided) text and an arrow, and a menu
// that announces added and removed actions.

#include <QMenu>
#include <QPushButton>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXMenuPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int leftSpacing READ LeftSpacing WRITE SetLeftSpacing)
    Q_PROPERTY(int rightSpacing READ RightSpacing WRITE SetRightSpacing)
    Q_PROPERTY(int spacing READ Spacing WRITE SetSpacing)
public:
    explicit VEXMenuPushButton(QWidget *parent = nullptr, bool withTipsDelegate = false);

    // Separate from QPushButton::setText: GetText() returns m_text, not the text() of the base
    // class.
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    QMenu *GetPopupMenu() const { return m_popupMenu; }
    QPushButton *GetPopupButton() const { return m_popupButton; }

    // These three back the Qt properties above, so a style sheet can set them with
    // qproperty-leftSpacing and the like.
    int LeftSpacing() const { return m_leftSpacing; }
    int RightSpacing() const { return m_rightSpacing; }
    int Spacing() const { return m_spacing; }
    void SetLeftSpacing(int value);
    void SetRightSpacing(int value);
    void SetSpacing(int value);

    // Gives 0 until a content rectangle has been worked out, since a default QRect is empty.
    int ContentWidth() const { return m_contentRect.width(); }
    QRect ContentRect() const { return m_contentRect; }
    int PopupX() const { return m_popupX; }

    void checkNeedUpdate();
    void asyncUpdate();

signals:
    void PopupClicked();
    void ResizeMenu();
    void ShowMenu();
    void HideMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setMouseStatus(const char *status);
    bool inActiveArea(int x) const;
    void reposition();

    QPushButton *m_popupButton = nullptr;
    QWidget *m_tipsDelegate = nullptr;
    QMenu *m_popupMenu = nullptr;
    QString m_text;
    QRect m_contentRect;
    bool m_overContent = false;
    int m_popupX = 0;
    int m_leftSpacing = 6;
    int m_rightSpacing = 6;
    int m_spacing = 6;
    // Starts true, so a new button counts as not yet laid out.
    bool m_needUpdate = true;
};

class VEXMenu : public QMenu
{
    Q_OBJECT
public:
    explicit VEXMenu(QWidget *parent = nullptr);

signals:
    void actionAdded(QAction *action, QAction *before);
    void actionRemoved(QAction *action);

protected:
    // Qt delivers added and removed actions to a widget as QActionEvents, which pass through here
    // before any specific handler.
    bool event(QEvent *event) override;
};

VEX_WIDGETS_END_EXPORTS
