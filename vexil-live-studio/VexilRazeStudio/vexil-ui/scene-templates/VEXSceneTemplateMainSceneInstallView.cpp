/*
 * Lays out an install button and a detail button and keeps a copy of the item last given to
 * updateUI, which both click slots work on. A click on install hands that copy to the frontend's
 * install call, bracketed by the button's start and end calls; a click on detail passes it to the
 * media manager, which decides whether the page opens.
 */
#include "VEXSceneTemplateMainSceneInstallView.h"

#include "CategorySceneTemplate.h"
#include "VEXSceneInstallButton.h"
#include "VEXSceneTemplateMediaManage.h"

#include <main-window-text.h>
#include <vex-frontend-api.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr qint64 kInstallGuardMs = 1000;
}

VEXSceneTemplateMainSceneInstallView::VEXSceneTemplateMainSceneInstallView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    install = new VEXSceneInstallButton(this);
    install->setObjectName(QStringLiteral("installButton"));
    layout->addWidget(install);
    layout->addStretch();
    detail = new QPushButton(QTStr("SceneTemplate.View.Detail.Button"), this);
    detail->setObjectName(QStringLiteral("detailButton"));
    layout->addWidget(detail);
    connect(install, &QPushButton::clicked, this, &VEXSceneTemplateMainSceneInstallView::on_installButton_clicked);
    connect(detail, &QPushButton::clicked, this, &VEXSceneTemplateMainSceneInstallView::on_detailButton_clicked);
}

bool VEXSceneTemplateMainSceneInstallView::isInstallable(const vex::scenetemplate::SceneTemplateItem &item)
{
    // The manager checks the package's files before it calls an item downloaded.
    return item.item() && item.item().state() == vex::rsm::State::Ok;
}

void VEXSceneTemplateMainSceneInstallView::updateUI(const vex::scenetemplate::SceneTemplateItem &item)
{
    shown = item;
    // Enabled whatever the item's state: enterDetailScenePage itself turns away items that are not
    // Ok. Install depends on the state here.
    detail->setEnabled(true);
    install->setEnableState(isInstallable(item));
}

void VEXSceneTemplateMainSceneInstallView::on_detailButton_clicked()
{
    VEXSceneTemplateMediaManage::instance()->enterDetailScenePage(shown);
}

void VEXSceneTemplateMainSceneInstallView::on_installButton_clicked()
{
    // Counted from the return of the previous install call, not from its click: a click handled
    // 400 ms after that return is dropped, one at 1000 ms goes through. The initial 0 lets the
    // first click pass.
    if (QDateTime::currentMSecsSinceEpoch() - lastInstallMs < kInstallGuardMs)
        return;
    install->startInstall();
    vex_install_scene_template(shown.toInstallItem());
    install->endInstall();
    lastInstallMs = QDateTime::currentMSecsSinceEpoch();
}
