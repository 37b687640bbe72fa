/*
 * Stacks one column in the dialog's content widget: the caption and the resolution row on top, a
 * stretch that takes the spare height, and the two buttons centred at the bottom. The buttons act
 * directly on the dialog's own accept and reject slots, and the returned OK button lets the caller
 * adjust it further.
 */
#include "vex-raze-info-form.h"
#include "VEXRazeInfoBase.h"
#include "VEXRazeInfoDualWidget.h"
#include "raze-info-constants.h"

#include <VEXPlatformBase.h>
#include <rir-app-text.h>
#include <vex_channel_const.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace raze_info_constants;

QPushButton *vex_build_least_raze_info_form(VEXRazeInfoBase *dialog, const QString &platformName)
{
    dialog->setWindowTitle(platformName + QLatin1Char(' ') + QString::fromUtf8(Str("RazeInfo.Title")));
    QWidget *form = dialog->content();
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(30, 20, 30, 30);
    layout->setSpacing(20);

    auto *top = new QHBoxLayout;
    auto *caption = new VEXRazeInfoDualWidget(form);
    caption->setObjectName(QString::fromLatin1(kContentTitle));
    QString name;
    // Without a platform, or with an empty stored nickname, the name stays empty and the caption
    // falls back to the platform's name.
    if (VEXPlatformBase *platform = dialog->platform())
        name = platform->getInitData().value(channel_data::g_nickName).toString();
    caption->setText(name.isEmpty() ? platformName : name);
    caption->setUUID(dialog->channelUuid());
    top->addWidget(caption);
    top->addStretch();
    QWidget *resolutionRow = dialog->createResolutionButtonsFrame(false);
    resolutionRow->setParent(form);
    top->addWidget(resolutionRow);
    layout->addLayout(top);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QString::fromUtf8(Str("Cancel")), form);
    cancel->setObjectName(QString::fromLatin1(kCancelButton));
    auto *ok = new QPushButton(QString::fromUtf8(Str("OK")), form);
    ok->setObjectName(QString::fromLatin1(kOkButton));
    ok->setProperty("useFor", QStringLiteral("Ok"));
    for (QPushButton *button : {cancel, ok}) {
        // A push button inside a QDialog is auto-default unless told otherwise, so Enter in the
        // form would press it; both flags are cleared to prevent an unintended accept or reject.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}
