#pragma once

// A main text that gives way to two small labels after it, and a label that
// scrolls its text like a ticker when it does not fit.

#include <QLabel>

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

    QLabel *additional() const { return additionalLabel; }
    QLabel *middle() const { return middleLabel; }

public slots:
    void UpdataUi();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int reservedWidth() const;
    void fitAdditionalLabel();

    QLabel *additionalLabel = nullptr;
    QLabel *middleLabel = nullptr;
    int spacing = 5;
    QString showText;
    QString additionalText;
};

class VEXScrollingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXScrollingLabel(QWidget *parent = nullptr);
    ~VEXScrollingLabel() override;

    void SetText(const QString &text);
    void UpateRollingStatus();
    void StartTimer(int interval);
    void StopTimer();

    bool isScrolling() const { return timerId != -1; }
    int scrollOffset() const { return offset; }
    QString text() const { return scrollText; }

public slots:
    void handleScorllingText();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int timerId = -1;
    int offset = 0;
    QString scrollText;
};
