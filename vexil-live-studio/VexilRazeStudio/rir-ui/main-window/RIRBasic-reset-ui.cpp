// The studio mode's layout after its settings changed.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>

#include <rir/config-file.h>

#include <QBoxLayout>

// Applies the portrait setting, landscape when there is no global configuration, to the studio
// mode's controls and the preview layout, then brings the indicators up to date.
void RIRBasic::ResetUI()
{
    config_t *global = GetGlobalConfig();
    const bool portrait = global && config_get_bool(global, "BasicWindow", "StudioPortraitLayout");
    UpdateStudioPortraitLayoutUI(IsPreviewProgramMode(), portrait);
    ui->previewLayout->setDirection(portrait ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
    UpdatePreviewProgramIndicators();
}
