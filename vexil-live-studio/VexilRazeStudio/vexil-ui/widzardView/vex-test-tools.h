#pragma once
// The developer tools of the Tools menu. Not built yet: nothing is added.
void vex_init_test_tools();
