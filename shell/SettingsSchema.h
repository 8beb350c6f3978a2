#pragma once
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "setup/SetupValues.h"
#include "shell/SettingsFile.h"

namespace shell {

inline constexpr const char* kSettingsFileName = "TORVAN.ini";

// Where the settings file lives: "config/TORVAN.ini" below the program
// directory while that folder can be written (a copy in the user's own
// folders, the build tree); otherwise (an installed copy) in the user's
// configuration folder, $XDG_CONFIG_HOME/torvan/ or ~/.config/torvan/.
std::string SettingsPath(const std::string& appDir);

// Section MAIN, owned by the main window.
struct MainSettings {
    int language = 0;  // may lie outside 0..10: the language chooser then has no selection
    int model = 0;
    int volume = 5;
};
// Without a kept LANGUAGE (a first start) the language follows the locale
// that `env` reads.
MainSettings ReadMainSettings(const SettingsFile& file,
                              const std::function<const char*(const char*)>& env = &std::getenv);
// `volume` is the slider position; it is stored truncated toward zero.
void WriteMainSettings(SettingsFile& file, int language, int model, double volume);

// Section RECORD: the shared history (a libpq connection string or URI; ""
// keeps the history in this bench's own file only) and this bench's name
// (the computer's name when none is set).
struct RecordSettings {
    std::string database;
    std::string bench;
};
RecordSettings ReadRecordSettings(const SettingsFile& file);

// Sections SYSTEM, COM, COLOR and MOTRONIC: the setup window's values. A
// colour index outside 0..15 reads as the default; timing values are limited
// to their editors' edit ranges.
setup::SetupValues ReadSetupValues(const SettingsFile& file);
// Writes everything but the two ABS reset lengths; the port text is cut at the
// first "=" and trimmed when it holds one.
void WriteSetupValues(SettingsFile& file, const setup::SetupValues& values);

}  // namespace shell
