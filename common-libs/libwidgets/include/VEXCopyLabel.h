#pragma once

// A text with a copy button beside it, and a scroll bar that announces when it shows.

#include <QFrame>
#include <QScrollBar>

class QHBoxLayout;
class QLabel;
class QPushButton;

class VEXCopyLabel : public QFrame
{
    Q_OBJECT
public:
    explicit VEXCopyLabel(QWidget *parent = nullptr);
    explicit VEXCopyLabel(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString getText() const { return text; }
    void setSpacing(int value);
    int getSpacing() const { return spacing; }
    // The copy button's tool tip; the frame keeps none.
    void setToolTip(const QString &tip);

    QPushButton *button() const { return copyButton; }
    QLabel *label() const { return textLabel; }

public slots:
    void onCopyButtonClicked();

private:
    void setUp();

    QLabel *textLabel = nullptr;
    QPushButton *copyButton = nullptr;
    QHBoxLayout *layout = nullptr;
    int spacing = 2;
    QString text;
};

class VEXCommonScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit VEXCommonScrollBar(QWidget *parent = nullptr);
    ~VEXCommonScrollBar() override;

signals:
    void isShowScrollBar(bool isShow);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
