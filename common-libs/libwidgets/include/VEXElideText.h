#pragma once

// A check box or radio button whose label shows as much of its text as fits, ending in an ellipsis.
// `Reserved` pixels of the width belong to the indicator; the widget asks for no width of its own.

#include <QFontMetrics>
#include <QResizeEvent>
#include <QSize>
#include <QString>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QWidget;

template <typename Button, int Reserved> class VEXElideText : public Button
{
public:
    explicit VEXElideText(QWidget *parent = nullptr) : Button(parent) {}
    explicit VEXElideText(const QString &text, QWidget *parent = nullptr) : Button(text, parent), m_fullText(text) {}

    void setText(const QString &text)
    {
        m_fullText = text;
        updateText();
    }
    QString text() const { return m_fullText; }
    void updateText()
    {
        if (m_fullText.isEmpty()) {
            Button::setText(QString());
            return;
        }
        Button::setText(this->fontMetrics().elidedText(m_fullText, Qt::ElideRight, this->width() - Reserved));
    }

    QSize sizeHint() const override
    {
        QSize hint = Button::sizeHint();
        hint.setWidth(0);
        return hint;
    }
    QSize minimumSizeHint() const override
    {
        QSize hint = Button::minimumSizeHint();
        hint.setWidth(0);
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        Button::resizeEvent(event);
        updateText();
    }

private:
    QString m_fullText;
};

VEX_WIDGETS_END_EXPORTS
