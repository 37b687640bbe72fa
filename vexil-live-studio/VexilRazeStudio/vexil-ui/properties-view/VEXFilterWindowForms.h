#pragma once
// Puts the product's filter rows and forms into every filters window: the row
// widget with visibility, name and menu button, the audio plug-in view for
// "vst_filter" and the product properties form for every other filter.
void VEXInstallFilterWindowForms();
