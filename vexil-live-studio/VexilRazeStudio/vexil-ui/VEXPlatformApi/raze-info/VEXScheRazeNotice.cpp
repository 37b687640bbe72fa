/*
 * Builds a fixed-size dialog in code: a message on top, a framed title and start time in the
 * middle, and one button that accepts the dialog. The constructor lays out the widgets and sizes
 * the dialog before it fills in the texts. The full title stays in m_title, while its label holds
 * whatever part of it fits; the event filter renews that part whenever the label is resized.
 */
#include "VEXScheRazeNotice.h"
#include "raze-info-constants.h"

#include <rir-app-text.h>
#include <liblog.h>
#include <vex-ui-css.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace raze_info_constants;

namespace {
QString localText(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Text is plain, so markup in a title or message shows as typed characters instead of being
// rendered.
QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}
} // namespace

VEXScheRazeNotice::VEXScheRazeNotice(const VEXPlatformBase *, const QString &title, const QString &startTime,
                                     QWidget *parent)
    : VEXDialogView(parent), m_title(title)
{
    // Registers the compiled-in resources by hand, which Qt requires when they are linked from a
    // static library.
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXScheRazeNotice")});
    setResizeEnabled(false);

    QWidget *body = content();
    if (body->objectName().isEmpty())
        body->setObjectName(QStringLiteral("VEXScheRazeNotice"));
    body->setWindowTitle(localText("Alert.Title"));
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(20);
    column->setContentsMargins(19, 35, 19, 29);
    auto *messageRow = new QVBoxLayout;
    // Replaces only the top and bottom margins; left and right keep the values the layout already
    // has.
    messageRow->setContentsMargins(messageRow->contentsMargins().left(), 0, messageRow->contentsMargins().right(), 12);
    m_messageLabel = plainLabel(body, "messageLabel");
    messageRow->addWidget(m_messageLabel);
    column->addLayout(messageRow);
    auto *info = new QFrame(body);
    info->setObjectName(QStringLiteral("infoFrame"));
    auto *infoColumn = new QVBoxLayout(info);
    infoColumn->setSpacing(3);
    infoColumn->setContentsMargins(10, 16, 10, 0);
    m_titleLabel = plainLabel(info, "scheRazeTitleLabel");
    // The box sets the width; the title is elided to it, never widening it.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_startTimeLabel = plainLabel(info, "scheRazeStartTimeLabel");
    infoColumn->addWidget(m_titleLabel);
    infoColumn->addWidget(m_startTimeLabel);
    infoColumn->addStretch();
    // The stretch factor gives the frame the spare height, so the message and the button keep
    // their natural height.
    column->addWidget(info, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(buttons->contentsMargins().left(), 10, buttons->contentsMargins().right(),
                                buttons->contentsMargins().bottom());
    m_okButton = new QPushButton(localText("OK"), body);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &VEXScheRazeNotice::on_okButton_clicked);

    initSize(calcSize(kNoticeDialogSize));
    resize(initialSize());
    // Installed before the dialog is shown, so that the filter sees the resize that gives the
    // label its real width. Until then the label holds the full title set below.
    m_titleLabel->installEventFilter(this);
    m_titleLabel->setText(title);
    m_startTimeLabel->setText(startTime);
    setMessageText(localText("Schedule.Raze.Notice.Message"));
    activateWindow();
}

VEXScheRazeNotice::~VEXScheRazeNotice() = default;

void VEXScheRazeNotice::setMessageText(const QString &message)
{
    m_messageText = message;
    m_messageLabel->setText(message);
}

void VEXScheRazeNotice::on_okButton_clicked()
{
    VEX_UI_STEP("VEXScheRazeNotice", "Schedule Raze Notice's Ok Button", "Click");
    accept();
}

bool VEXScheRazeNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleLabel && event->type() == QEvent::Resize) {
        const int width = static_cast<QResizeEvent *>(event)->size().width();
        // Elides from m_title and not from the label's current text; otherwise a title once cut
        // could not grow back when the label gets wider.
        m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, width));
    }
    // The resize is only observed, so the event still goes on to the base class and the label.
    return VEXDialogView::eventFilter(watched, event);
}
