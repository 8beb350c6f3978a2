#include "shell/SettingsSchema.h"

#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "platform/util/Numbers.h"

namespace shell {

const std::array<TimingKey, kTimingCount> kTimingKeys = {{
    {"CHART", "Chart max Points", 600, 100, 900, -100, 900, true},
    {"PULS", "Timeout Pulse", 12, 5, 25, -100, 900, true},
    {"GROUP", "Timeout Group", 40, 20, 80, -100, 900, true},
    {"SIGNAL", "Timeout Signal", 200, 2000, 25000, -100, 25000, true},
    {"ACTIVATE_MOTRONIC", "Activate Motronic", 5000, 2000, 8000, -100, 8000, true},
    {"RESET_MOTRONIC", "Reset Motronic", 5000, 2000, 8000, -100, 8000, true},
    {"IGNITION", "Timeout Ignition", 5000, 2000, 15000, -100, 15000, true},
    {"PULS_ABS", "Timeout Pulse ABS", 25, 15, 50, -100, 900, true},
    {"ENGINE_ON", "Engine ON Debounce ", 1000, 0, 2000, -100, 2000, true},
    {"ENGINE_OFF", "Engine OFF Debounce", 1000, 0, 2000, -100, 2000, true},
    {"ABS_SHORT", "Reset ABS short", 8000, 15, 15000, -100, 15000, false},
    {"ABS_LONG", "Reset ABS long", 480000, 15000, 600000, -100, 600000, false},
}};

std::string SettingsPath(const std::string& appDir) {
    const std::string beside = appDir + "config/" + kSettingsFileName;
    const std::string folder = appDir + "config";
    if (::access(folder.c_str(), W_OK) == 0 || ::access(folder.c_str(), F_OK) != 0) return beside;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        base = std::string(home) + "/.config";
    else
        return beside;  // nowhere else to go: saving will say why it fails
    return base + "/torvan/" + kSettingsFileName;
}

MainSettings ReadMainSettings(const SettingsFile& file) {
    MainSettings s;
    s.language = file.ReadInteger("MAIN", "LANGUAGE", 0);
    s.volume = file.ReadInteger("MAIN", "VOLUME", 5);
    s.model = file.ReadInteger("MAIN", "MODEL", 0);
    return s;
}

void WriteMainSettings(SettingsFile& file, int language, int model, double volume) {
    file.WriteInteger("MAIN", "LANGUAGE", language);
    file.WriteInteger("MAIN", "MODEL", model);
    file.WriteInteger("MAIN", "VOLUME", static_cast<int>(std::trunc(volume)));
}

int ClampTiming(std::size_t index, long long value) {
    const TimingKey& k = kTimingKeys.at(index);
    return static_cast<int>(std::clamp<long long>(value, k.editMin, k.editMax));
}

SetupSettings DefaultSetupSettings() {
    SetupSettings s;
    for (std::size_t i = 0; i < kTimingCount; ++i) s.timing[i] = kTimingKeys[i].def;
    return s;
}

namespace {
int ReadColor(const SettingsFile& file, const char* key, int def) {
    const int v = file.ReadInteger("COLOR", key, def);
    return (v >= 0 && v < kColorCount) ? v : def;
}
}  // namespace

SetupSettings ReadSetupSettings(const SettingsFile& file) {
    SetupSettings s = DefaultSetupSettings();
    s.expert = file.ReadBool("SYSTEM", "EXPERT", false);
    s.port = file.ReadString("COM", "PORT", "COM1");
    s.gridColor = ReadColor(file, "1", kDefaultGridColor);
    s.lineColor = ReadColor(file, "2", kDefaultLineColor);
    for (std::size_t i = 0; i < kTimingCount; ++i)
        s.timing[i] = ClampTiming(i, file.ReadInteger("MOTRONIC", kTimingKeys[i].key, kTimingKeys[i].def));
    return s;
}

std::string PortForSaving(const std::string& portText) {
    const auto eq = portText.find('=');
    if (eq == std::string::npos) return portText;
    return platform::Trim(std::string_view(portText).substr(0, eq));
}

void WriteSetupSettings(SettingsFile& file, bool expert, const std::string& portText, int gridColor, int lineColor,
                        const std::array<double, kTimingCount>& timing) {
    file.WriteBool("SYSTEM", "EXPERT", expert);
    file.WriteString("COM", "PORT", PortForSaving(portText));
    file.WriteInteger("COLOR", "1", gridColor);
    file.WriteInteger("COLOR", "2", lineColor);
    for (std::size_t i = 0; i < kTimingCount; ++i)
        if (kTimingKeys[i].saved)
            file.WriteInteger("MOTRONIC", kTimingKeys[i].key, static_cast<int>(std::trunc(timing[i])));
}

}  // namespace shell
