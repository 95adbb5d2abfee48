#pragma once
// The haptics device the game plays its feedback on, picked once at start-up.
namespace qd::app {

struct Options;

// Installs the process's haptics backend (Haptics::Set): a recording one writing to
// `--haptics-log` when it is given; else the device's (the browser's vibration, SDL
// rumble) in a window, and the silent stand-in headless or where nothing can vibrate.
// False when the log file cannot be written (a message says so).
[[nodiscard]] bool InstallHaptics(const Options& options, bool windowed);

// Closes the device (before SDL shuts down); the silent stand-in takes its place.
void CloseHaptics();

}  // namespace qd::app
