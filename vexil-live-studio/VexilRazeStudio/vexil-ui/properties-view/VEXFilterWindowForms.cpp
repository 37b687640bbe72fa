#include "VEXFilterWindowForms.h"

#include "VEXFiltersItemView.h"
#include "VEXPropertiesView.h"
#include "VEXVstFilterView.h"

#include <RIRBasicFilters.h>

#include <rir/rir-source.h>

#include <cstring>

void VEXInstallFilterWindowForms()
{
    FilterWindowForms forms;
    forms.row = [](rir_source_t *filter) -> QWidget * { return new VEXFiltersItemView(filter); };
    forms.form = [](RIRData settings, rir_source_t *filter, PropertiesReloadCallback reload,
                    PropertiesUpdateCallback update, PropertiesVisualUpdateCb visualUpdate) -> QWidget * {
        const char *id = rir_source_get_id(filter);
        if (id && std::strcmp(id, "vst_filter") == 0)
            return new VEXVstFilterView(settings, RIRSource(filter));
        return new VEXPropertiesView(settings, filter, std::move(reload), std::move(update), std::move(visualUpdate), 0,
                                     -1, false, false, true, true, true);
    };
    forms.connectRowMenu = [](QWidget *row, QObject *context, FilterWindowForms::MenuRequest request) {
        if (auto *item = qobject_cast<VEXFiltersItemView *>(row))
            QObject::connect(item, &VEXFiltersItemView::OnCreateCustomContextMenu, context, std::move(request));
    };
    forms.resetForm = [](QWidget *form) {
        if (auto *vst = qobject_cast<VEXVstFilterView *>(form))
            vst->resetProperties();
    };
    // Rows know their selected state, item texts are bold, Tab stays in the rename editor.
    forms.delegate = [](QListWidget *list) -> QStyledItemDelegate * { return new VEXFiltersItemDelegate(list); };
    RIRBasicFilters::SetForms(std::move(forms));
}
