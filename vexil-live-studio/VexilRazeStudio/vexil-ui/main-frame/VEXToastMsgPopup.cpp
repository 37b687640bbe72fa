#include "VEXToastMsgPopup.h"

#include "vex-safe-links.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kHideDelayMs = 5000;
}

VEXToastMsgPopup::VEXToastMsgPopup(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("VEXToastMsgPopup"));
    resize(400, 70);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setWindowTitle(QCoreApplication::translate("VEXToastMsgPopup", "Form"));
    setTextFormat(Qt::AutoText);
    setScaledContents(true);
    setWordWrap(true);
    vex::mainframe::routeLinksSafely(this);
    // A window of its own above the main window: as a child of the frame it was drawn under the
    // side-bar windows (Music, Chat, ...) that stand over the content's top-right corner, so a
    // notice raised while one was open never showed. It takes no focus from the window in use.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NativeWindow);
    setFixedWidth(325);
    hideTimer = new QTimer(this);
    connect(
        hideTimer, &QTimer::timeout, this,
        [this] {
            hideTimer->stop();
            hide();
        },
        Qt::DirectConnection);
    style()->unpolish(this);
    style()->polish(this);
}

void VEXToastMsgPopup::showMsg(const QString &message, int type)
{
    if (hideTimer->isActive())
        hideTimer->stop();
    hideTimer->start(kHideDelayMs);
    if (type == 2 || type == 3)
        setProperty("toastWaning", true);
    else if (type == 1)
        setProperty("toastWaning", false);
    style()->unpolish(this);
    style()->polish(this);
    setText(message);
    adjustSize();
}

bool VEXToastMsgPopup::isHideTimerActive() const
{
    return hideTimer->isActive();
}

void VEXToastMsgPopup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        hide();
    QLabel::mousePressEvent(event);
}
