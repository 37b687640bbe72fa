/*
 * Declares a button whose clicks arrive as clickButton and whose badge follows setNum.
 */
#pragma once
// The side bar's alert button with its round count badge (main thread).
#include <QWidget>

class QLabel;
class QPushButton;

class VEXToastButton : public QWidget
{
    Q_OBJECT
public:
    explicit VEXToastButton(QWidget *parent = nullptr);

    void setNum(int num);
    void setNumLabelPositon();
    // The number as last given to setNum, with zero and negative values kept, even though the
    // badge is hidden for them.
    int num() const { return storedNum; }
    QString getNumText() const;
    void setShowAlert(bool show);
    QPushButton *getButton() const { return pushButton; }
    QLabel *numLabel() const { return alertNumLabel; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void clickButton();

private:
    QPushButton *pushButton = nullptr;
    QLabel *alertNumLabel = nullptr;
    int storedNum = 0;
};
