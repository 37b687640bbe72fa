#pragma once
// The overlay page of a sticker list (main thread): an icon and a text for an
// empty list, or a network failure with a retry button.
#include <QFrame>

class QLabel;
class QPushButton;

class NoDataPage : public QFrame
{
    Q_OBJECT
public:
    enum PageType { NoData = 0, Retry = 1 };

    explicit NoDataPage(QWidget *parent);

    void SetPageType(PageType type);
    PageType pageType() const { return m_type; }
    void SetNoDataTipText(const QString &text);
    QString tipText() const;
    QPushButton *retryButton() const { return m_retry; }

signals:
    void retryClicked();

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
    PageType m_type = NoData;
};
