#pragma once
// The style sheets and pictures of the virtual-background views.
void vex_virtual_template_init_resources();
