#pragma once
#include <array>
#include <string>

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
MainSettings ReadMainSettings(const SettingsFile& file);
// `volume` is the slider position; it is stored truncated toward zero.
void WriteMainSettings(SettingsFile& file, int language, int model, double volume);

// The twelve timing values of section MOTRONIC with the limits of the editors
// that hold them: the buttons step within [stepMin, stepMax], typed and loaded
// values are limited to [editMin, editMax].
struct TimingKey {
    const char* key;
    const char* label;
    int def;
    int stepMin, stepMax;
    int editMin, editMax;
    bool saved;  // the two ABS reset lengths are only ever edited by hand in the file
};
inline constexpr std::size_t kTimingCount = 12;
enum TimingIndex {
    kChart,
    kPuls,
    kGroup,
    kSignal,
    kActivateMotronic,
    kResetMotronic,
    kIgnition,
    kPulsAbs,
    kEngineOn,
    kEngineOff,
    kAbsShort,
    kAbsLong
};
extern const std::array<TimingKey, kTimingCount> kTimingKeys;
int ClampTiming(std::size_t index, long long value);

inline constexpr int kColorCount = 16;
inline constexpr int kDefaultGridColor = 2;   // green
inline constexpr int kDefaultLineColor = 10;  // lime

// Sections SYSTEM, COM, COLOR and MOTRONIC, owned by the setup window.
struct SetupSettings {
    bool expert = false;
    std::string port = "COM1";
    int gridColor = kDefaultGridColor;  // 0..15; an index outside that range reads as the default
    int lineColor = kDefaultLineColor;
    std::array<int, kTimingCount> timing{};
};
SetupSettings DefaultSetupSettings();
SetupSettings ReadSetupSettings(const SettingsFile& file);
// Writes everything but the two ABS reset lengths; the port text is cut at the
// first "=" and trimmed when it holds one. Timing values are truncated.
void WriteSetupSettings(SettingsFile& file, bool expert, const std::string& portText, int gridColor, int lineColor,
                        const std::array<double, kTimingCount>& timing);
std::string PortForSaving(const std::string& portText);

}  // namespace shell
