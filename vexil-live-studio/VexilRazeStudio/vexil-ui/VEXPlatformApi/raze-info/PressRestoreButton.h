#pragma once
// A button whose held-down state a platform hook may release (main thread):
// while the mouse holds it, a 100 ms timer asks the hook and, when it says so,
// raises the button and reports a click.
#include <QMouseEvent>
#include <QTimer>

#include <functional>

namespace vex::razeinfo {
// Whether a held button must be released now. Like macOS, this system has no
// such case: without an installed hook the answer is false.
using ButtonStateHook = std::function<bool()>;
inline ButtonStateHook &buttonStateHook()
{
    static ButtonStateHook hook;
    return hook;
}
inline bool isButtonStateNeedUpdate()
{
    const ButtonStateHook &hook = buttonStateHook();
    return hook && hook();
}
} // namespace vex::razeinfo

template <typename Button> class PressRestoreButton : public Button
{
public:
    explicit PressRestoreButton(QWidget *parent = nullptr) : Button(parent)
    {
        QObject::connect(
            &m_timer, &QTimer::timeout, this, [this] { checkHeld(); }, Qt::DirectConnection);
    }
    ~PressRestoreButton() override
    {
        if (m_timer.isActive())
            m_timer.stop();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        Button::mousePressEvent(event);
        m_timer.stop();
        m_timer.start(100);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        Button::mouseReleaseEvent(event);
        m_timer.stop();
    }

private:
    void checkHeld()
    {
        if (!this->isDown()) {
            m_timer.stop();
            return;
        }
        if (vex::razeinfo::isButtonStateNeedUpdate()) {
            m_timer.stop();
            this->setDown(false);
            emit this->clicked(false);
        }
    }

    QTimer m_timer;
};
