#pragma once

// Push-button variants of the panels: picture-and-text, bordered, eliding,
// delayed-click and category buttons.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QTimer>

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

    QLabel *getImageLabel() const { return imageLabel; }
    QLabel *getTextLabel() const { return textLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStatus(const char *status);

    QLabel *labelLeft = nullptr;
    QLabel *labelRight = nullptr;
    QPointer<QLabel> imageLabel;
    QPointer<QLabel> textLabel;
    QSpacerItem *leadingSpacer = nullptr;
    QString labelText;
    bool elide = false;
};

class VEXBorderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXBorderButton(QWidget *parent = nullptr);
    QLabel *label() const { return boderLabel; }

private:
    QLabel *boderLabel = nullptr;
};

class VEXPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXPushButton(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString GetNameElideString() const;
    QString fullTextValue() const { return fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString fullText;
};

class VEXDelayResponseButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXDelayResponseButton(QWidget *parent = nullptr);
    ~VEXDelayResponseButton() override;

    void setDelayRespInterval(int interval) { delayRespInterval = interval; }
    void startTimer();
    void stopTimer();

signals:
    void buttonClicked();

private:
    void onPressed();

    int delayRespInterval = 200;
    QTimer delayTimer;
    QTime lastPressTime;
};

class VEXCategoryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXCategoryButton(QWidget *parent = nullptr);
};
