#pragma once
// The developer tools of the Tools menu: with the hand-set "TestTools" user
// setting on, four entries open the network hook, network monitor, error-code
// transform and performance windows. Called once by the start sequence.
void vex_init_test_tools();
