#pragma once

// A text with a copy button beside it, and a scroll bar that announces when it shows.

#include <QFrame>
#include <QScrollBar>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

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
    QString getText() const { return m_text; }
    void setSpacing(int value);
    int getSpacing() const { return m_spacing; }
    // The copy button's tool tip; the frame keeps none.
    void setToolTip(const QString &tip);

    QPushButton *button() const { return m_copyButton; }
    QLabel *label() const { return m_textLabel; }

public slots:
    void onCopyButtonClicked();

private:
    void setUp();

    QLabel *m_textLabel = nullptr;
    QPushButton *m_copyButton = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_spacing = 2;
    QString m_text;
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

VEX_WIDGETS_END_EXPORTS
