#pragma once
// The line's device in the main window: when it goes away while connected,
// the status bar says so until the drive answers again.
class TForm1;

// Hooks the window to the removal of its line port.
void watchPortDevice(TForm1& f);
// The drive answered again: the removal notice goes.
void portDeviceBack(TForm1& f);
// The removal notice and the list's "not live" note in the language just
// chosen (the interface line follows with the window's texts).
void portStateLanguageChanged(TForm1& f);
