#pragma once
// A blocking message box for errors that stop the game before or while it starts (a windowed
// player has no terminal to read).

#include <string>

namespace pb {

/// Shows the message in a system dialog; returns false when no dialog could be shown (no
/// display), in which case the caller's stderr line is all the player gets.
bool ShowErrorDialog(const std::string& title, const std::string& message);

}  // namespace pb
