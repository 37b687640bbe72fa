#pragma once
// A button that opens its web address when pressed.
#include <QPushButton>
#include <QUrl>

class UrlPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QUrl targetUrl READ targetUrl WRITE setTargetUrl)
public:
    using QPushButton::QPushButton;
    void setTargetUrl(QUrl url);
    QUrl targetUrl() const { return m_targetUrl; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QUrl m_targetUrl;
};
