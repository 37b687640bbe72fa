#pragma once
// The go-live and record buttons of the status bar. Every start and stop of
// a broadcast or a recording (a click, a hotkey, the frontend API, the
// platform manager) reaches the panel through the channel store's command
// signals and becomes a request to the store's state machines; the buttons
// follow the store's states. The newest panel of the process is the one that
// answers the commands.
#include <QFrame>
#include <QPointer>

#include <functional>

class QPushButton;
class VEXAddingFrame;

class GoRazePannel : public QFrame
{
    Q_OBJECT
public:
    explicit GoRazePannel(QWidget *parent = nullptr);
    ~GoRazePannel() override;

    // The panel that answers the store's commands now, or none.
    static GoRazePannel *current();

    // Whether recording shares the streaming encoder (the product window knows).
    void setRecEncoderCheck(std::function<bool()> check);
    // The platform manager's live-end type (1: a live-status message ended it).
    void setRazeEndTypeSource(std::function<int()> source);
    // Sends the live analytics record when the user finishes.
    void setRazeAnalogSender(std::function<void()> sender);

    void setRecTooltip();
    void holdOnAll(bool hold);
    bool confirmToContinue() const;
    void setEnteredGolive(bool entered) { enteredGolive = entered; }
    void setEnteredRecord(bool entered) { enteredRecord = entered; }

    QPushButton *goliveButton() const { return golive; }
    QPushButton *recordButton() const { return record; }
    VEXAddingFrame *goliveLoading() const { return goliveFrame; }
    VEXAddingFrame *recordLoading() const { return recordFrame; }

public slots:
    void on_Record_toggled(bool isCheck);
    void toggleRecord(bool isStart = true);
    void updateRecordButton(int state);
    void on_GoRazeShift_toggled(bool isCheck);
    void toggleBroadcast(bool toStart = true);
    void updateGoliveButton(int state);

signals:
    // A broadcast transition runs: controls that must not change are disabled.
    void golivePending(bool pending);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void showBusyAlert(const char *key);
    bool recEncoderShared() const;
    void broadcastRequest(bool toStart);
    void hideGoliveLoading();

    QPushButton *golive = nullptr;
    QPushButton *record = nullptr;
    VEXAddingFrame *goliveFrame = nullptr;
    VEXAddingFrame *recordFrame = nullptr;
    QString goliveText;
    QString finishLiveText;
    QString finishRehearsalText;
    bool enteredGolive = false;
    bool enteredRecord = false;
    std::function<bool()> recEncoderCheck;
    std::function<int()> razeEndType;
    std::function<void()> razeAnalog;
};
