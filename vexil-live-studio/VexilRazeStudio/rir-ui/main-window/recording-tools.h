#pragma once
// The main window's openers of the recording tools that are not its own members (main
// thread): the missing-files window after a collection loads and from the File menu,
// the permissions overview, and the remux window of the menu.
#include <rir/rir-missing-files.h>

class RIRBasic;
class RIRRemux;
class Ui_RIRBasic;

// Shows the files the list names in the missing-files window, which takes the list; an
// empty list is destroyed and shows nothing.
void vex_show_missing_files(RIRBasic *window, rir_missing_files_t *files);
// After a collection has loaded: every source's missing files, unless the command line
// turned the check off.
void vex_check_missing_files_after_load(RIRBasic *window);
// The remux window of the File menu while it exists, else null.
RIRRemux *vex_remux_window(RIRBasic *window);
// File > Show missing files and the permissions entry.
void vex_connect_recording_tools(RIRBasic *window, Ui_RIRBasic *form);
