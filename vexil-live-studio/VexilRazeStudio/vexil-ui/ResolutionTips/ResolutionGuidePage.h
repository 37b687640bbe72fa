#pragma once
// The recommended-resolution guide's entry points (main thread). Not built
// yet: the guide page itself and the resolution check; opening the guide and
// checking a channel only log, and the question to change the resolution
// answers no.
#include "PressRestoreButton.h"
#include "resolution-tips-constants.h"

#include <rir-app-text.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QObject>
#include <QString>

#include <functional>

class ResolutionGuidePage
{
public:
    using Completion = std::function<void()>;
    using AcceptTest = std::function<bool(const QString &platformName, const QString &resolution)>;

    // Keeps the functions and, with show, opens the guide over the parent.
    static void setVisibleOfGuide(QWidget *parent, Completion completion, AcceptTest acceptTest, bool show);
    // Asks whether the output may switch to the platform's resolution.
    static bool isAcceptToChangeResolution(const QString &platformName, const QString &resolution);
    // How many times the guide was asked to show (for the tests).
    static int shownCount();

    // Opens the guide for a dialog and closes that dialog after a change.
    static void showResolutionGuideCloseAfterChange(QWidget *dialog);
    // The resolution check of a stored channel, and of a platform.
    static void checkResolution(QWidget *dialog, const QString &channelUuid);
    static void checkResolutionForPlatform(QWidget *dialog, const QString &platformName, int dataType, bool vertical);

    // The row with the guide button for a dialog that has showResolutionGuide();
    // unparented: the caller places and owns it.
    template <typename Dialog> static QWidget *createResolutionButtonsFrame(Dialog *dialog, bool business)
    {
        auto *frame = new QFrame;
        frame->setObjectName(QString::fromLatin1(resolution_constants::kButtonsFrame));
        frame->setFrameShape(QFrame::NoFrame);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        auto *button = new PressRestoreButton<QCheckBox>(frame);
        button->setObjectName(QString::fromLatin1(resolution_constants::kGuideButton));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        button->setText(
            QString::fromUtf8(Str(business ? "ResolutionGuide.OCP.MainTitle" : "ResolutionGuide.MainTitle")));
        layout->addWidget(button, 0, Qt::AlignRight);
        QObject::connect(button, &QCheckBox::clicked, dialog, [dialog] { dialog->showResolutionGuide(); });
        return frame;
    }
};
