/*
 * Shows its caption and busy indicator as child widgets in a layout of its own instead of using
 * the button's text. startInstall and endInstall switch the busy state through showLoading and
 * hideLoading, which keep the flag that tells whether an install is running. The button neither
 * installs anything nor disables itself while busy; its owner does both.
 */
#include "VEXSceneInstallButton.h"

#include <VEXLoadingView.h>
#include <main-window-text.h>
#include <platform.h>
#include <vex-ui-css.h>

#include <rir-frontend-api.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {
const char kLoadingImages[] = ":resource/images/loading/black-loading-%1.svg";
}

VEXSceneInstallButton::VEXSceneInstallButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("VEXSceneInstallButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator = new QWidget(this);
    indicator->setObjectName(QStringLiteral("loadingBtn_SceneTemplate"));
    caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("installLabel"));
    layout->addStretch();
    layout->addWidget(indicator);
    layout->addWidget(caption);
    layout->addStretch();

    QSizePolicy policy = indicator->sizePolicy();
    // A hidden indicator must take up no room, or the idle caption would sit off centre between
    // the two stretches.
    policy.setRetainSizeWhenHidden(false);
    indicator->setSizePolicy(policy);
    indicator->hide();
    caption->setText(QTStr("SceneTemplate.Install.Button"));
}

VEXSceneInstallButton::~VEXSceneInstallButton() = default;

void VEXSceneInstallButton::startInstall()
{
    // A repeated call while busy changes nothing; showLoading sets the flag.
    if (installing)
        return;
    showLoading();
    caption->setText(QTStr("SceneTemplate.Installing.Button"));
}

void VEXSceneInstallButton::endInstall()
{
    hideLoading();
    caption->setText(QTStr("SceneTemplate.Install.Button"));
    // The main window sits inside its frame: the frame is the window that comes to the front.
    if (auto *main = static_cast<QWidget *>(rir_frontend_get_main_window())) {
        bringWindowToTop(main->window());
    }
}

void VEXSceneInstallButton::setEnableState(bool enabled)
{
    setEnabled(enabled);
    // The caption is a label of its own, so its style is given the state separately.
    vex_flush_style(caption, "enable", enabled);
}

void VEXSceneInstallButton::showLoading()
{
    installing = true;
    // Created when first needed; a further call while the view exists reuses it.
    if (!loadingView) {
        loadingView = VEXLoadingView::newLoadingView(indicator, -1, nullptr, QString::fromLatin1(kLoadingImages),
                                                     QColor(0xEF, 0xFC, 0x35, 255));
        loadingView->setAttribute(Qt::WA_NoSystemBackground);
        loadingView->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    indicator->show();
}

void VEXSceneInstallButton::hideLoading()
{
    installing = false;
    indicator->hide();
    VEXLoadingView::deleteLoadingView(loadingView);
}
