#pragma once

#include <string>

// The XDG base folders, by the Base Directory rules: a variable that is unset, empty or not an
// absolute path means its default under $HOME. Read afresh at every call, so tests can point
// them at temporary folders through the environment.

// ${XDG_CONFIG_HOME:-$HOME/.config}
std::string xdgConfigHome();
// ${XDG_DATA_HOME:-$HOME/.local/share}
std::string xdgDataHome();
