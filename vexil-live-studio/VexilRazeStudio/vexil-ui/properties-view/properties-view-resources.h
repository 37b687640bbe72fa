#pragma once
// The style sheets and pictures of the properties window and its form.
void vex_properties_view_init_resources();
