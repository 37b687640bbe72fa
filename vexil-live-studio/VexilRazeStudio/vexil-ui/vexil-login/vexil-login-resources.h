#pragma once
// The module's style sheets and pictures, registered once before the first window needs them.
void vex_login_resources_init();
