/*
 * Stacks the title above a line with the canvas size and scene count, and fills them from the item
 * given to updateUI. A copy of that item is kept so that the title can be elided again from its
 * full text whenever the label is resized.
 */
#include "VEXSceneTemplateMainSceneItemIntroView.h"

#include <main-window-text.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VEXSceneTemplateMainSceneItemIntroView::VEXSceneTemplateMainSceneItemIntroView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(0, 10, 0, 0);
    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->addSpacing(2);
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("nameLabel"));
    // Narrower than the strip (196 px at most): kept at the left, 2 px in, above the resolution.
    first->addWidget(name, 0, Qt::AlignLeft);
    root->addLayout(first);
    root->addSpacing(4);
    auto *second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    resolution = new QLabel(this);
    resolution->setObjectName(QStringLiteral("resolutionLabel"));
    second->addWidget(resolution);
    second->addSpacing(6);
    auto *round = new QLabel(this);
    round->setObjectName(QStringLiteral("roundLabel"));
    round->setMinimumWidth(3);
    second->addWidget(round, 0, Qt::AlignVCenter);
    second->addSpacing(6);
    sceneCount = new QLabel(this);
    sceneCount->setObjectName(QStringLiteral("sceneCountLabel"));
    second->addWidget(sceneCount);
    second->addStretch();
    root->addLayout(second);
    root->addStretch();
    // Resizes of the label reach eventFilter, which elides the title again.
    name->installEventFilter(this);
}

void VEXSceneTemplateMainSceneItemIntroView::elideTitle()
{
    // Measured against the fixed kTitleWidth and not the label's current width. Setting the text
    // may resize the label and bring this method back through eventFilter, but the same title and
    // font give the same text, so the cycle settles.
    name->setText(QFontMetrics(name->font()).elidedText(shown.title(), Qt::ElideRight, kTitleWidth));
}

void VEXSceneTemplateMainSceneItemIntroView::updateUI(const vex::scenetemplate::SceneTemplateItem &item)
{
    shown = item;
    elideTitle();
    // A width of 1920 and a height of 1080 give "1920 x 1080".
    resolution->setText(QStringLiteral("%1 x %2").arg(item.width()).arg(item.height()));
    // The count replaces a literal %1 in the translated text; a translation without that marker is
    // shown unchanged.
    sceneCount->setText(
        QTStr("SceneTemplate.Scene.Count").replace(QLatin1String("%1"), QString::number(item.scenesNumber())));
}

bool VEXSceneTemplateMainSceneItemIntroView::eventFilter(QObject *watched, QEvent *event)
{
    // Until updateUI has supplied a title there is nothing to elide, so earlier resizes are
    // skipped.
    if (watched == name && event->type() == QEvent::Resize && !shown.title().isEmpty())
        elideTitle();
    return QWidget::eventFilter(watched, event);
}
