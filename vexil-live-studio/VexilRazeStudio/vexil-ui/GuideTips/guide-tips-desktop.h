#pragma once
// Whether the desktop shows a translucent top-level window as translucent: on X11 only
// while a compositing manager owns the screen's _NET_WM_CM_S<n> selection; elsewhere
// (Wayland composites always) as the platform says. Without one, the alpha of a window is
// dropped and its transparent pixels paint black, so the guide tips and their cover become
// child widgets of the main window instead.
bool vex_guide_translucent_windows_shown();
