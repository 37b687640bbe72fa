#pragma once
// An icon button and a text button in one frame that act as one button:
// its look follows the dynamic property "state" and it emits clicked().
#include <QFrame>

class QHBoxLayout;
class QPushButton;

class ComplexButton : public QFrame
{
    Q_OBJECT
public:
    explicit ComplexButton(QWidget *parent = nullptr);
    ~ComplexButton() override;

    void setText(const QString &text);
    QString text() const;
    void setAliginment(Qt::Alignment alignment, int stretch);
    void setState(const QString &state);
    void setWidgetState(const QString &state, QWidget *widget) const;
    QPushButton *iconButton() const { return icon; }
    QPushButton *textButton() const { return label; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QHBoxLayout *row = nullptr;
    QPushButton *icon = nullptr;
    QPushButton *label = nullptr;
};
