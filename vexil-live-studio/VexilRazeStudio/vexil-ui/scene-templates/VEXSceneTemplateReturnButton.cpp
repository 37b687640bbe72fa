/*
 * Builds a flat row with an arrow and a translated caption, and makes the plain frame behave like
 * a button. The mouse handlers share one pattern: they set the status that the style sheet reads,
 * then hand the event on to QFrame. A release also emits clicked, which is the only signal the
 * owner needs to connect.
 */
#include "VEXSceneTemplateReturnButton.h"

#include <main-window-text.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>

VEXSceneTemplateReturnButton::VEXSceneTemplateReturnButton(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VEXSceneTemplateReturnButton"));
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(12, 0, 12, 0);
    auto *arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("arrowLabel"));
    arrow->setMinimumWidth(30);
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("returnLabel"));
    caption->setText(QTStr("SceneTemplate.Scene.Return.Button"));
    layout->addWidget(arrow, 0, Qt::AlignVCenter);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addStretch();
    setProperty("showHandCursor", true);
    setProperty("status", QStringLiteral("normal"));
}

void VEXSceneTemplateReturnButton::setStatus(const char *status)
{
    // Qt does not re-evaluate a style sheet's property selectors when a dynamic property changes,
    // so the new status goes through this helper instead of a bare setProperty.
    vex_flush_style_recursive(this, "status", QString::fromLatin1(status), -1);
}

void VEXSceneTemplateReturnButton::enterEvent(QEnterEvent *event)
{
    setStatus("hover");
    QFrame::enterEvent(event);
}

void VEXSceneTemplateReturnButton::leaveEvent(QEvent *event)
{
    setStatus("normal");
    QFrame::leaveEvent(event);
}

void VEXSceneTemplateReturnButton::mousePressEvent(QMouseEvent *event)
{
    setStatus("clicked");
    QFrame::mousePressEvent(event);
}

void VEXSceneTemplateReturnButton::mouseReleaseEvent(QMouseEvent *event)
{
    setStatus("normal");
    emit clicked();
    QFrame::mouseReleaseEvent(event);
}
