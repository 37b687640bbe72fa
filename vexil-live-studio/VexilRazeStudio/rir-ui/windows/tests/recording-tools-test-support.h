#pragma once
// Pieces the recording tools' window tests share: screenshots of a window and a user
// who answers the alert boxes.
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace recordingtools {

inline void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// Answers every alert box with the given button, as a user would once it shows, and
// remembers its texts.
struct AlertAnswer
{
    explicit AlertAnswer(QDialogButtonBox::StandardButton button)
    {
        VEXAlertView::setRunHook([this, button](VEXAlertView *view) {
            QPointer<VEXAlertView> box(view);
            auto *timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [this, timer, box, button] {
                if (box && !box->isVisible())
                    return;
                timer->stop();
                timer->deleteLater();
                if (!box)
                    return;
                for (QLabel *label : box->findChildren<QLabel *>())
                    shown += label->text() + QLatin1Char('\n');
                ++count;
                if (!screenshotName.isEmpty())
                    screenshot(box, screenshotName.toUtf8().constData());
                box->buttonBox()->button(button)->click();
            });
            timer->start(20);
        });
    }
    ~AlertAnswer() { VEXAlertView::setRunHook({}); }
    int count = 0;
    QString shown;
    QString screenshotName;
};

} // namespace recordingtools
