// While an output runs: a warning line on the pages whose settings it
// holds, and no Restore Defaults or Apply.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include "ui_RIRBasicSettings.h"

#include <vex-async.h>
#include <vex-frontend-api.h>

#include <QPushButton>

void RIRBasicSettings::initOutPutChangedTipUi()
{
    // Queued, so the check runs from the event loop after the row change's direct handlers. It
    // reads the current page instead of taking the row, so the page switch has to come first.
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &RIRBasicSettings::checkOutputTipsVisible,
            Qt::QueuedConnection);
    // The buttons follow output starts and stops; the General page's build sets them too.
    if (host) {
        host->connectOutputStateChanged(this, [this] { checkOutputTipsVisible(); });
        host->connectOutputStateChanged(this, [this] { updateButtonsState(); });
    }
}

void RIRBasicSettings::checkOutputTipsVisible()
{
    QWidget *page = ui->settingsPages->currentWidget();
    const bool withTip = page == ui->generalPage || page == ui->outputPage || page == ui->audioPage ||
                         page == ui->videoPage || page == ui->advancedPage;
    if (withTip)
        updateOutputTipsUI();
    else
        clearAlertMessage(Warning, page, true);
}

void RIRBasicSettings::updateOutputTipsUI()
{
    QWidget *page = ui->settingsPages->currentWidget();
    if (!host || host->settingsCanChange())
        clearAlertMessage(Warning, page, true);
    else
        updateAlertMessage(Warning, page, host->outputActivityText(), 0);
}

// Restore Defaults follows the output both ways. Apply is only switched off here, so an output
// stop leaves it as it was.
void RIRBasicSettings::updateButtonsState()
{
    const bool active = vex_is_output_actived();
    ui->resetButton->setEnabled(!active);
    if (active)
        applyButton()->setEnabled(false);
}

void RIRBasicSettings::updateOutPutRelatedUI()
{
    const bool active = vex_is_output_actived();
    // Looked up by object name, and names without a match are skipped, so this also runs while the
    // General page lacks these widgets.
    for (const char *name : {"accountView", "language", "waterMarkGroupBox"}) {
        if (auto *widget = ui->generalPage->findChild<QWidget *>(QLatin1String(name)))
            widget->setEnabled(!active);
    }
    updateButtonsState();
    vex_async_call(this, [this] { checkOutputTipsVisible(); });
}

// Unlike updateOutputTipsUI, this does not ask settingsCanChange: the caller decides. Without a
// host there is no text to show, so even true clears the line.
void RIRBasicSettings::setVisibleOfOutputTips(bool visible)
{
    QWidget *page = ui->settingsPages->currentWidget();
    if (visible && host)
        updateAlertMessage(Warning, page, host->outputActivityText(), 0);
    else
        clearAlertMessage(Warning, page, true);
}

// The error tips give way while the output line shows. Once it goes, the plain
// updateAlertMessage() call settles the alerts again.
void RIRBasicSettings::onOutputTipsVisibilityChanged(bool visible)
{
    if (visible)
        setVisibleOfErrorTips(false);
    else
        updateAlertMessage();
}
