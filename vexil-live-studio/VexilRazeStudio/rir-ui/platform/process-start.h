#pragma once
// What the whole process must settle before its application object exists.

// Windows share their OpenGL contexts, as the browser engine needs when a web view draws in a
// window: without it the first window with a web view leaves every later window unable to draw.
void vex_prepare_window_graphics();
// After the application object exists and before its first window shows: where OpenGL works,
// windows draw plainly and one that shows a web view draws through OpenGL with its native child
// windows (native-surfaces.h).
void vex_prepare_window_composition();

// Whether the browser engine runs without its sandbox for a process of this user: only root,
// for whom the engine refuses to start with it.
bool vex_browser_sandbox_off_for(unsigned int effectiveUser);
// As root, turns the browser engine's sandbox off for this process and logs it once; for any
// other user it changes nothing. Called before the engine starts.
void vex_prepare_browser_sandbox();

// Once the start has settled: hands the memory the start freed (the login window's, the loading
// of the collection's) back to the system. Returns the resident kilobytes given back (0 where the
// figure cannot be read).
long vex_give_back_start_memory();
