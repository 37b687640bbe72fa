#include "VEXBasic.h"

#include <RIRBasicFilters.h>
#include <VEXBasicProperties.h>
#include <VEXFilterWindowForms.h>

QWidget *VEXBasic::createPropertiesDialog(rir_source_t *source, uint operationFlags)
{
    return new VEXBasicProperties(this, RIRSource(source), operationFlags);
}

QDialog *VEXBasic::createFiltersDialog(rir_source_t *source)
{
    VEXInstallFilterWindowForms();
    return RIRBasic::createFiltersDialog(source);
}
