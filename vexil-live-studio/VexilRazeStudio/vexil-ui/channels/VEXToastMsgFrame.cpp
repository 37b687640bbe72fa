/*
 * Shows a message in a read-only text view until a clock, the close button or HideToast hides it.
 * Changing the text or the width only queues a resize, in which the frame measures its document,
 * takes the resulting height and emits resizeFinished so that the owner can place it. ShowToast
 * starts the clock at once but leaves the showing to that same queued step, so the span includes
 * the wait in the queue.
 */
#include "VEXToastMsgFrame.h"

#include "channels-resources.h"

#include <liblog.h>
#include <vex-async.h>

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {
constexpr int kMargin = 10;
constexpr int kExtraHeight = 10;
constexpr int kCloseInset = 7;
} // namespace

VEXToastMsgFrame::VEXToastMsgFrame(QWidget *parent) : QFrame(parent), m_hideClock(new VEXToastTimerClock)
{
    vex_channels_init_resources();
    setObjectName(QStringLiteral("VEXToastMsgFrame"));
    setAttribute(Qt::WA_NativeWindow);
    setCursor(Qt::ArrowCursor);
    m_hideClock->setTimeout([this] { hide(); });

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("toastMsgCloseBtn"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(
        m_closeButton, &QPushButton::clicked, m_closeButton,
        [this] {
            vex_ui_step(false, "main/giphy-sticker", "close toast button", "Click", __FILE__, __LINE__);
            HideToast();
        },
        Qt::DirectConnection);

    m_messageView = new QTextEdit(this);
    m_messageView->setObjectName(QStringLiteral("toastMsgEdit"));
    m_messageView->setReadOnly(true);
    m_messageView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_messageView->setContextMenuPolicy(Qt::NoContextMenu);
    m_messageView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_messageView->setAlignment(Qt::AlignCenter);
    m_messageView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_messageView->setCursor(Qt::ArrowCursor);
    m_messageView->viewport()->setCursor(Qt::ArrowCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);
    layout->addWidget(m_messageView);
    hide();
}

VEXToastMsgFrame::~VEXToastMsgFrame()
{
    if (m_hideClock->isArmed())
        m_hideClock->disarm();
}

void VEXToastMsgFrame::setClock(std::unique_ptr<IVEXToastClock> clock)
{
    if (!clock)
        return;
    // The armed state is read before disarm clears it. A toast on show then gets the full kShowMs
    // on the new clock, not the rest of the old span.
    const bool armed = m_hideClock->isArmed();
    m_hideClock->disarm();
    m_hideClock = std::move(clock);
    m_hideClock->setTimeout([this] { hide(); });
    if (armed)
        m_hideClock->arm(kShowMs);
}

void VEXToastMsgFrame::SetMessage(const QString &message)
{
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_messageView->document()->setDefaultTextOption(option);
    m_messageView->setText(message);
    queueResize(false);
}

QString VEXToastMsgFrame::GetMessageContent() const
{
    return m_messageView->toPlainText();
}

void VEXToastMsgFrame::SetShowWidth(int width)
{
    m_showWidth = width;
    queueResize(false);
}

void VEXToastMsgFrame::ShowToast()
{
    raise();
    // With 5000 ms, a second call 3 seconds after the first hides the toast 8 seconds after the
    // first.
    m_hideClock->arm(kShowMs);
    queueResize(true);
}

void VEXToastMsgFrame::HideToast()
{
    if (m_hideClock->isArmed())
        m_hideClock->disarm();
    hide();
}

void VEXToastMsgFrame::queueResize(bool show)
{
    vex::QObjectPtr<VEXToastMsgFrame> self(this);
    vex_async_call(self, [self, show] {
        VEXToastMsgFrame *frame = self.get();
        if (show)
            frame->show();
        frame->resizeToContent();
    });
}

void VEXToastMsgFrame::resizeToContent()
{
    const QMargins margins = layout()->contentsMargins();
    // A document 20 high gives 20 + 10 + 10 + 10 = 50: both margins plus the extra height.
    const double height = m_messageView->document()->size().height() + margins.top() + margins.bottom() + kExtraHeight;
    resize(m_showWidth, int(height));
    emit resizeFinished();
}

void VEXToastMsgFrame::resizeEvent(QResizeEvent *event)
{
    m_closeButton->move(width() - m_closeButton->width() - kCloseInset, kCloseInset);
    // The text view was created after the button and so lies above it; without raise it could
    // cover the button.
    m_closeButton->raise();
    QFrame::resizeEvent(event);
    // This puts back m_showWidth and the measured height after a resize from elsewhere. It ends
    // because resizing to the size the frame already has sends no new resize event.
    resizeToContent();
}
