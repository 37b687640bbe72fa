#pragma once
// A framed button of an icon and a text that adds the chat-widget source
// (main thread). It keeps its "hovered" and "pressed" properties for the
// style sheet and calls back on a release inside it.
#include <QFrame>

#include <functional>

class QLabel;

class ChatSourceButton : public QFrame
{
public:
    ChatSourceButton(const QString &text, QWidget *parent, std::function<void()> clicked);

    QLabel *textLabel() const { return m_textLabel; }
    const QString &fullText() const { return m_fullText; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
    std::function<void()> m_clicked;
    QLabel *m_textLabel = nullptr;
    QString m_fullText;
};
