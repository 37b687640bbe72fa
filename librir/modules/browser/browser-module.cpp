// "rir-browser": pages for the program's panels and dialogs, and the "browser_source".
#include "browser-factory.h"
#include "browser-source.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-browser", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Web pages: browser panels and the browser source";
}

bool rir_module_load(void)
{
    // The drawing choice has to be made before the first Quick window exists, so it precedes the
    // source's registration.
    rirbrowser::prepare_engine();
    rirbrowser::register_browser_source();
    return true;
}

MODULE_EXPORT QCef *rir_browser_create_qcef(void)
{
    // The module keeps no pointer to the factory; a second call makes another one.
    return new rirbrowser::Factory;
}

MODULE_EXPORT int rir_browser_qcef_version_export(void)
{
    return rirbrowser::kPanelInterfaceVersion;
}
