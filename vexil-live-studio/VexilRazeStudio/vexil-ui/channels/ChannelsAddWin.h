#pragma once
// The modal window in which the user picks the platform of a new channel:
// one tile per default platform (disabled and "linked" when a channel of it
// exists) and a button for a custom server. A choice closes the window and
// hands the platform name to runCMD.
#include <VEXDialogView.h>

class ComplexButton;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

class ChannelsAddWin : public VEXDialogView
{
    Q_OBJECT
public:
    explicit ChannelsAddWin(QWidget *parent = nullptr);
    ~ChannelsAddWin() override;

    void initDefault();
    void appendItem(const QString &name);
    void appendRTMPItem(const QString &name);
    void updateItem(int index) const;
    void updateUi() const;

    QGridLayout *itemGrid() const { return grid; }
    QToolButton *tile(const QString &platform) const;
    ComplexButton *customServerButton() const { return addRTMP; }

public slots:
    void runBtnCMD();
    void on_ClosePtn_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *contents = nullptr;
    QPushButton *closeButton = nullptr;
    QLabel *title = nullptr;
    QLabel *note = nullptr;
    QScrollArea *list = nullptr;
    QGridLayout *grid = nullptr;
    ComplexButton *addRTMP = nullptr;
};
