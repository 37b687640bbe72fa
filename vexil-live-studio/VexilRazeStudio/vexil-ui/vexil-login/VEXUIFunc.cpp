/*
 * Puts a dimmed layer with a spinner and a text over a widget, and logs and shows a device
 * time-out warning. The overlay is an ordinary child widget, not a dialog, so the caller's code
 * goes on while it shows. Two helpers keep it alive: a VEXLoadingEvent timer works the spinner,
 * and an event filter on the parent follows its size. The caller ends it all by deleting the
 * returned widget.
 */
#include "VEXUIFunc.h"

#include "VEXLoadingEvent.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerIntervalMs = 100;

constexpr char kOverlayStyle[] =
    "#loadingBG{background-color: rgba(39, 39, 39, 0.8);}"
    "#loadingTipsLabel{font-size: 14px; font-weight: normal; background-color: transparent; padding-left: 20px; "
    "padding-right: 20px;}"
    "#loadingBtn{background-color: transparent;}";

// The spinner's own frames: without them the visible button draws nothing but an empty box.
// Its first frame shows until the first tick sets "status".
QString spinnerStyle()
{
    // The template keeps its %1, because arg() returns a new string; the base rule and the loop
    // can both fill it in.
    const QString frame = QStringLiteral(":/libwidget/resource/images/loading/loading-%1.svg");
    QString style = QStringLiteral("QPushButton#loadingBtn { min-width: 24px; max-width: 24px; min-height: 24px; "
                                   "max-height: 24px; margin: 0; padding: 0; border: none; image: url(%1); }")
                        .arg(frame.arg(1));
    // One rule per value of the spinner's "status" property: for 3, the selector is [status="3"]
    // and the image loading-3.svg. A value outside 1 to 8 matches no rule here and falls back to
    // the base rule's first frame.
    for (int status = 1; status <= 8; ++status)
        style += QStringLiteral("QPushButton#loadingBtn[status=\"%1\"] { image: url(%2); }")
                     .arg(status)
                     .arg(frame.arg(status));
    return style;
}

} // namespace

namespace VEXUIFunc {

QWidget *showLoadingView(QWidget *parent, const QString &tips)
{
    if (!parent)
        parent = vex_get_main_view();
    if (!parent)
        return nullptr;

    // A guarded pointer, because the filter installed below keeps a copy that can outlive the
    // overlay.
    QPointer<QWidget> overlay = new QWidget(parent);
    overlay->setObjectName(QStringLiteral("loadingBG"));
    // The overlay is the parent's child: it covers the parent's own rectangle.
    overlay->setGeometry(parent->rect());
    overlay->show();

    auto *loading = new VEXLoadingEvent(overlay);
    auto *layout = new QVBoxLayout(overlay);
    // This stretch and the one after the label centre the spinner and the text vertically; the two
    // in the row centre the spinner horizontally.
    layout->addStretch();
    auto *spinner = new QPushButton(overlay);
    spinner->setObjectName(QStringLiteral("loadingBtn"));
    spinner->setStyleSheet(spinnerStyle());
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(spinner);
    row->addStretch();
    layout->addLayout(row);
    auto *label = new QLabel(tips, overlay);
    label->setObjectName(QStringLiteral("loadingTipsLabel"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(label);
    layout->addStretch();
    // The overlay is already visible, and Qt does not show a child created after that by itself,
    // so the spinner is shown here without waiting for the layout to do it.
    spinner->show();
    loading->startLoadingTimer(spinner, kSpinnerIntervalMs);
    // This sheet reaches the children as well. It sets no property that the spinner's own sheet
    // sets, so both take effect on the button.
    overlay->setStyleSheet(QString::fromLatin1(kOverlayStyle));

    // Follows the parent's size while the overlay lives; never takes the event.
    parent->installEventFilter(new RIREventFilter(parent, [overlay](QObject *watched, QEvent *event) {
        // Nothing here removes the filter when the caller deletes the overlay; the pointer is null
        // from then on and a resize is ignored.
        if (event->type() == QEvent::Resize && overlay)
            overlay->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }));
    return overlay.data();
}

void showEnumTimeoutAlertView(const QString &deviceName, QWidget *parent)
{
    // Held in a variable because the log field and the message both point into its bytes, which
    // must live until the log call returns.
    const QByteArray name = deviceName.toUtf8();
    const vex_log_fields_t fields{{"enumTimeOut", name.constData()}};
    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, "main/main-frame", fields, "Enumerate device '%s' timeout.", name.constData());
    VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"),
                          vex_translate_qstr("main.property.vexil.enume.device.timeout").arg(deviceName),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

} // namespace VEXUIFunc
