/*
 * Offers independent QPushButton subclasses that share no state; each adds one behaviour, such as
 * labels laid over the button, a shortened text or a click signal of its own. Where a class keeps
 * its own copy of the text, set it through that class and not through the base.
 */
#pragma once

// Push-button variants of the panels: picture-and-text, bordered, eliding,
// delayed-click and category buttons.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QSpacerItem;

class VEXImageTextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXImageTextButton(QWidget *parent = nullptr);

    void setLabelText(const QString &text, bool elide, bool imageLeft);
    void elidedLabelText();
    void modifyContentCenter();
    void seIsLeftAlign(bool left);
    void setWordWrap(bool wrap);
    void onlyHideContent(bool hide);
    void setFileButtonEnabled(bool enabled);

    QLabel *getImageLabel() const { return m_imageLabel; }
    QLabel *getTextLabel() const { return m_textLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStatus(const char *status);

    QLabel *m_labelLeft = nullptr;
    QLabel *m_labelRight = nullptr;
    // This pair is tracked by role and the pair above by side, since setLabelText can put the
    // picture on either side.
    QPointer<QLabel> m_imageLabel;
    QPointer<QLabel> m_textLabel;
    QSpacerItem *m_leadingSpacer = nullptr;
    QString m_labelText;
    bool m_elide = false;
};

class VEXBorderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXBorderButton(QWidget *parent = nullptr);
    QLabel *label() const { return m_boderLabel; }

private:
    QLabel *m_boderLabel = nullptr;
};

class VEXPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXPushButton(QWidget *parent = nullptr);

    // Hides QAbstractButton::setText, which is not virtual: a call through a QPushButton pointer
    // reaches the base version and leaves m_fullText unchanged.
    void setText(const QString &text);
    QString GetNameElideString() const;
    QString fullTextValue() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};

class VEXDelayResponseButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXDelayResponseButton(QWidget *parent = nullptr);
    ~VEXDelayResponseButton() override;

    // Takes effect at the next start of the timer; one already running keeps its interval.
    void setDelayRespInterval(int interval) { m_delayRespInterval = interval; }
    void startTimer();
    void stopTimer();

signals:
    // Separate from the inherited clicked(), which the button still has; connect to this one for
    // the delayed response.
    void buttonClicked();

private:
    void onPressed();

    int m_delayRespInterval = 200;
    QTimer m_delayTimer;
    // Null until set; QTime::msecsTo gives 0 when either time is invalid.
    QTime m_lastPressTime;
};

// Because the width follows later, width() read straight after SetDisplayText is still the old
// one. A text 50 wide ends up as a button 80 wide.
class VEXCategoryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXCategoryButton(QWidget *parent = nullptr);
    // Sets the text; the width follows on the next turn of the event loop.
    void SetDisplayText(const QString &text);
    // Fixes the width to the text's width plus 30.
    void UpdateSize();
};

VEX_WIDGETS_END_EXPORTS
