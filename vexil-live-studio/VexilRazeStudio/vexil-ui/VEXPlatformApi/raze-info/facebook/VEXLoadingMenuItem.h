#pragma once
// A title row of the loading combo box's menu: the text elided to 252 px when
// shown, and the chosen row's mark.
#include <QWidget>

class QLabel;

class VEXLoadingMenuItem : public QWidget
{
    Q_OBJECT
public:
    explicit VEXLoadingMenuItem(QWidget *parent = nullptr);
    ~VEXLoadingMenuItem() override;

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setSelected(bool selected);
    bool isSelected() const;
    QLabel *titleLabel() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QString m_title;
};
