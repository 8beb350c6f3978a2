/*
 * Translates between the sections of the settings file and plain values, the readers filling in
 * defaults and keeping colours and timings within range. The writers change only the SettingsFile
 * in memory; the caller must call Save() afterwards, or nothing reaches the disk.
 */
#include "shell/SettingsSchema.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <unistd.h>

#include "i18n/Languages.h"
#include "platform/util/Numbers.h"
#include "platform/util/UserFolders.h"
#include "setup/PortScan.h"

namespace shell {

std::string SettingsPath(const std::string& appDir) {
    // The fallback is joined without a separator, so appDir has to end in a slash.
    const std::string folder = platform::UserFolder(appDir, platform::UserFiles::Config);
    // Nowhere to go: saving beside the program will say why it fails.
    return (folder.empty() ? appDir + "config/" : folder) + kSettingsFileName;
}

MainSettings ReadMainSettings(const SettingsFile& file, const std::function<const char*(const char*)>& env) {
    MainSettings s;
    // A first start (no language kept yet) speaks the user's language.
    const bool kept = !file.ReadString("MAIN", "LANGUAGE", "").empty();
    // The locale counts only while LANGUAGE is missing or empty: a kept text that is not a number
    // gives 0, not the user's locale.
    s.language = kept ? file.ReadInteger("MAIN", "LANGUAGE", 0) : i18n::LanguageFromLocale(env);
    s.volume = file.ReadInteger("MAIN", "VOLUME", 5);
    s.model = file.ReadInteger("MAIN", "MODEL", 0);
    return s;
}

void WriteMainSettings(SettingsFile& file, int language, int model, double volume) {
    file.WriteInteger("MAIN", "LANGUAGE", language);
    file.WriteInteger("MAIN", "MODEL", model);
    file.WriteInteger("MAIN", "VOLUME", static_cast<int>(std::trunc(volume)));
}

RecordSettings ReadRecordSettings(const SettingsFile& file) {
    RecordSettings r;
    r.database = platform::Trim(file.ReadString("RECORD", "DATABASE", ""));
    r.bench = platform::Trim(file.ReadString("RECORD", "BENCH", ""));
    if (r.bench.empty()) {
        // One byte is held back and the buffer starts zeroed, so a cut name still ends in a null;
        // if the call fails, the bench name stays empty.
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) r.bench = host;
    }
    return r;
}

namespace {
// An index outside the palette, such as -1 or 16, gives def itself, not the nearest valid index.
int ReadColor(const SettingsFile& file, const char* key, int def) {
    const int v = file.ReadInteger("COLOR", key, def);
    return (v >= 0 && v < setup::kColorCount) ? v : def;
}
}  // namespace

setup::SetupValues ReadSetupValues(const SettingsFile& file) {
    setup::SetupValues s;
    s.expert = file.ReadBool("SYSTEM", "EXPERT", false);
    s.confirmClear = file.ReadSwitch("SYSTEM", "CONFIRM_CLEAR", true);
    s.port = file.ReadString("COM", "PORT", "COM1");
    s.gridColor = ReadColor(file, "1", setup::kDefaultGridColor);
    s.lineColor = ReadColor(file, "2", setup::kDefaultLineColor);
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i) {
        const auto& k = diagnostics::kTimings[i];
        // The limit is applied after the default is filled in, so it holds for fileDefault too.
        s.timing[i] = diagnostics::ClampTiming(i, file.ReadInteger("MOTRONIC", k.fileKey, k.fileDefault));
    }
    return s;
}

void WriteSetupValues(SettingsFile& file, const setup::SetupValues& values) {
    file.WriteBool("SYSTEM", "EXPERT", values.expert);
    file.WriteBool("SYSTEM", "CONFIRM_CLEAR", values.confirmClear);
    file.WriteString("COM", "PORT", setup::PortDevice(values.port));
    file.WriteInteger("COLOR", "1", values.gridColor);
    file.WriteInteger("COLOR", "2", values.lineColor);
    // Timings not marked saved are skipped, so a value the file already has for them stays.
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i)
        if (diagnostics::kTimings[i].saved)
            file.WriteInteger("MOTRONIC", diagnostics::kTimings[i].fileKey, values.timing[i]);
}

}  // namespace shell
