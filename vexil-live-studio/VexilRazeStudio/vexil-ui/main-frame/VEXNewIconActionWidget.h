#pragma once
// A row of the main frame's pop-up menus: a title with an optional new-badge
// (main thread). It draws its own hover and disabled look.
#include <QWidget>

class QHBoxLayout;
class QLabel;

class VEXNewIconActionWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int textMarginLeft READ getTextMarginLeft WRITE setTextMarginLeft)
public:
    explicit VEXNewIconActionWidget(const QString &title, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setBadgeVisible(bool visible);
    void setItemDisabled(bool disabled);
    bool isItemDisabled() const { return m_disabled; }
    int getTextMarginLeft() const { return m_textMargin; }
    void setTextMarginLeft(int margin);
    QLabel *titleLabel() const { return m_title; }
    QLabel *badgeLabel() const { return m_badge; }
    QHBoxLayout *rowLayout() const { return m_layout; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    bool m_disabled = false;
    int m_textMargin = 8;
};
