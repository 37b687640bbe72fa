/*
 * Two labels that cope with too little room. One keeps a main text and two child labels and lays
 * them out again on resize; the other moves its text by an offset that a timer drives.
 */
#pragma once

// A main text that gives way to two small labels after it, and a label that
// scrolls its text like a ticker when it does not fit.

#include <QLabel>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXCombinedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXCombinedLabel(QWidget *parent = nullptr);

    void SetShowText(const QString &text);
    void SetAdditionalText(const QString &text);
    void SetSpacing(int value);
    void SetAdditionalVisible(bool visible);
    void SetMiddleVisible(bool visible);
    int GetTextSpacing() const;

    QLabel *additional() const { return m_additionalLabel; }
    QLabel *middle() const { return m_middleLabel; }

public slots:
    void UpdataUi();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int reservedWidth() const;
    void fitAdditionalLabel();

    QLabel *m_additionalLabel = nullptr;
    QLabel *m_middleLabel = nullptr;
    int m_spacing = 5;
    QString m_showText;
    QString m_additionalText;
};

class VEXScrollingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXScrollingLabel(QWidget *parent = nullptr);
    ~VEXScrollingLabel() override;

    // Differs from the inherited setText() only in case. The inherited one knows nothing of
    // m_scrollText.
    void SetText(const QString &text);
    void UpateRollingStatus();
    void StartTimer(int interval);
    void StopTimer();

    // The value -1 stands for no timer, so stopping must put it back.
    bool isScrolling() const { return m_timerId != -1; }
    int scrollOffset() const { return m_offset; }
    // Hides QLabel::text(), which is not virtual: a call through a QLabel pointer reads the base
    // label's text instead.
    QString text() const { return m_scrollText; }

public slots:
    void handleScorllingText();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_timerId = -1;
    int m_offset = 0;
    QString m_scrollText;
};

VEX_WIDGETS_END_EXPORTS
