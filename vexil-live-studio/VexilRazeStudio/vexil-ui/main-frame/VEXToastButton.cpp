/*
 * Builds a button with a count badge floating over it and turns clicks on either the button or the
 * area around it into one clickButton signal. The inner button's clicked signal is connected to
 * clickButton, and the event filter emits that same clicked signal for presses on the widget
 * itself. setNum updates the badge's text, look, visibility and place together.
 */
#include "VEXToastButton.h"

#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

VEXToastButton::VEXToastButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXToastButton"));
    setMouseTracking(true);
    resize(158, 141);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QCoreApplication::translate("VEXToastButton", "Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(13, 0, 17, 0);
    pushButton = new QPushButton(this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    layout->addWidget(pushButton);
    // The widget filters its own events, so eventFilter sees a press before mousePressEvent would.
    installEventFilter(this);
    connect(pushButton, &QPushButton::clicked, this, &VEXToastButton::clickButton);

    alertNumLabel = new QLabel(this);
    alertNumLabel->setObjectName(QStringLiteral("alertNumLabel"));
    alertNumLabel->setAlignment(Qt::AlignCenter);
    alertNumLabel->setProperty("maxNum", false);
    vex_flush_style(alertNumLabel);
    // The badge is in no layout and overlaps the button, so the stacking order decides that it is
    // drawn on top.
    alertNumLabel->raise();
    pushButton->lower();
    alertNumLabel->hide();
}

void VEXToastButton::setNum(int num)
{
    qDebug() << "num =" << num;
    if (num <= 0) {
        alertNumLabel->hide();
    } else {
        // Cleared first, so that a badge coming down from a high count loses the wide look.
        alertNumLabel->setProperty("maxNum", false);
        vex_flush_style(alertNumLabel);
        alertNumLabel->setText(QString::number(num));
        if (num >= 9) {
            alertNumLabel->setProperty("maxNum", true);
            vex_flush_style(alertNumLabel);
            alertNumLabel->setText(QStringLiteral("9+"));
        }
        alertNumLabel->show();
    }
    storedNum = num;
    setNumLabelPositon();
}

void VEXToastButton::setNumLabelPositon()
{
    // At the initial width of 158 this is 157 / 2 + 2 = 80, just right of the middle.
    alertNumLabel->move((width() - 1) / 2 + 2, 0);
    update();
}

QString VEXToastButton::getNumText() const
{
    return storedNum < 10 ? QString::number(storedNum) : QStringLiteral("9+");
}

void VEXToastButton::setShowAlert(bool show)
{
    pushButton->setProperty("showAlert", show);
    vex_flush_style(pushButton);
}

bool VEXToastButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Goes through the button's signal, so its other listeners hear this press too.
        emit pushButton->clicked(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
