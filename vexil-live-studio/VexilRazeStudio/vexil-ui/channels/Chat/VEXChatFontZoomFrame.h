#pragma once
// The pop-up under the chat window's font button (main thread): steps the
// product chat pages' text size down or up through the chat helper, which
// stores and sends each step. Closes on a press over the font button or the
// page area.
#include <QFrame>

#include <memory>

class QEvent;
namespace Ui {
class VEXChatFontZoomFrame;
}

// True when the event's point lies on the widget on screen, edges included.
bool isClickInWidget(QEvent *event, const QWidget *widget);

class VEXChatFontZoomFrame : public QFrame
{
    Q_OBJECT
public:
    VEXChatFontZoomFrame(QWidget *parent, QWidget *pageArea);
    ~VEXChatFontZoomFrame() override;

    void updateUIWithScale(int scale);
    void fontChangeBtnClick(bool plus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::VEXChatFontZoomFrame> ui;
    QWidget *pageArea = nullptr;
};
