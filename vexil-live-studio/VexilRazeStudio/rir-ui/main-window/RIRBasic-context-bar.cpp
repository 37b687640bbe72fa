// The context bar under the preview: the selected source's icon, name and
// buttons, and at most one toolbar of its type, sized to the window's width.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <SourceToolbar.h>
#include <SourceTree.h>
#include <own-source-toolbars.h>

#include <vex-performance.h>

#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <QLayout>

#include <cstring>
#include <vex-async.h>

namespace {

// The toolbar of a source type; null for types without one here.
SourceToolbar *createToolbar(QWidget *parent, rir_source_t *source)
{
    const char *id = rir_source_get_unversioned_id(source);
    if (!id)
        return nullptr;
    if (strcmp(id, "vexil_region_source") == 0)
        return new RegionCaptureToolbar(parent, RIRSource(source));
    if (strcmp(id, "vexil_timer_source") == 0)
        return new TimerSourceToolbar(parent, RIRSource(source));
    if (strcmp(id, "vexil_chatv2_source") == 0)
        return new ChatTemplateSourceToolbar(parent, RIRSource(source));
    return nullptr;
}

int contextBarSizeFor(int width)
{
    return width >= 740 ? 2 : width >= 700 ? 1 : 0;
}

} // namespace

void RIRBasic::UpdateContextBarDeferred(bool force)
{
    vex_async_call(this, [this, force] { UpdateContextBar(force); });
}

void RIRBasic::UpdateContextBarVisibility()
{
    const int size = contextBarSizeFor(ui->centralwidget->width());
    if (size == contextBarSize)
        return;
    contextBarSize = size;
    UpdateContextBarDeferred(false);
}

void RIRBasic::ClearContextBar()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ClearContextBar", __FILE__, __LINE__,
                                              "");
    QLayout *layout = ui->emptySpace->layout();
    if (QLayoutItem *item = layout ? layout->takeAt(0) : nullptr) {
        delete item->widget();
        delete item;
    }
}

void RIRBasic::SourceToolBarActionsSetEnabled()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    const bool selected = item != nullptr;
    ui->actionSourceProperties->setEnabled(selected && rir_source_configurable(rir_sceneitem_get_source(item)));
    ui->actionRemoveSource->setEnabled(selected);
    ui->actionSourceUp->setEnabled(selected);
    ui->actionSourceDown->setEnabled(selected);
}

void RIRBasic::UpdateContextBar(bool force)
{
    SourceToolBarActionsSetEnabled();
    if (!ui->contextContainer->isVisible() && !force)
        return;
    QLayout *layout = ui->emptySpace->layout();
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (!item) {
        ClearContextBar();
        ui->contextSourceIcon->hide();
        ui->contextSourceIconSpacer->show();
        ui->contextSourceLabel->setText(QTStr("ContextBar.NoSelectedSource"));
        if (QLayout *icon = ui->contextSourceWidget->layout()) {
            QMargins margins = icon->contentsMargins();
            margins.setLeft(20);
            icon->setContentsMargins(margins);
        }
        ui->sourceFiltersButton->setEnabled(false);
        ui->sourcePropertiesButton->setEnabled(false);
        ui->sourceInteractButton->hide();
    } else {
        rir_source_t *source = rir_sceneitem_get_source(item);
        QLayoutItem *current = layout ? layout->itemAt(0) : nullptr;
        auto *toolbar = current ? qobject_cast<SourceToolbar *>(current->widget()) : nullptr;
        const bool rebuild = !toolbar || toolbar->GetSource().Get() != source;
        ui->sourceInteractButton->setVisible((rir_source_get_output_flags(source) & RIR_SOURCE_INTERACTION) != 0);
        if (contextBarSize >= 1 && (rebuild || force)) {
            ClearContextBar();
            if (QWidget *created = createProductToolbar(ui->emptySpace, source))
                layout->addWidget(created);
            else if (SourceToolbar *made = createToolbar(ui->emptySpace, source))
                layout->addWidget(made);
        } else if (contextBarSize == 0) {
            ClearContextBar();
        }
        ui->contextSourceIconSpacer->hide();
        ui->contextSourceIcon->show();
        if (QLayout *icon = ui->contextSourceWidget->layout()) {
            QMargins margins = icon->contentsMargins();
            margins.setLeft(16);
            icon->setContentsMargins(margins);
        }
        ui->contextSourceLabel->setText(QString::fromUtf8(rir_source_get_name(source)));
        const bool group = rir_source_is_group(source);
        ui->sourceFiltersButton->setEnabled(!(vex_is_dual_output_on() && group));
        ui->sourcePropertiesButton->setEnabled(rir_source_configurable(source));
    }
    ui->sourcePropertiesButton->setText(QTStr("Properties"));
    ui->sourceFiltersButton->setText(QTStr("Filters"));
    ui->sourceInteractButton->setText(QTStr("Interact"));
}
