#pragma once
// Native child windows in a window that draws through OpenGL.
//
// Windows draw plainly until one shows a web view; that window then draws through OpenGL, and
// each of its native child windows needs an OpenGL surface too. Qt gives one only to a native
// child whose own widgets need OpenGL: the others would stay black. The follower watches native
// windows being made and, once their window draws through OpenGL, makes each of its plain native
// children again with an OpenGL surface. A widget that something else draws into
// (Qt::WA_PaintOnScreen, the preview's display) keeps its surface. Main thread.

// Installs the follower on the application (once; later calls do nothing).
void vex_follow_native_surfaces();
// The native child windows the follower has made again so far.
int vex_native_surfaces_followed();
