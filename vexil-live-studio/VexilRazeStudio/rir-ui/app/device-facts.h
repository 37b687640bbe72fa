#pragma once
// The machine the studio starts on, in one log record: processor, clocks and
// memory, graphics devices and displays.

// Logs the record (main thread: the displays are read from the screens).
void LogDeviceFacts();
