// libFuzzer target: the settings reader and the two catalogue loaders on
// arbitrary file contents, and the settings writer's round trip: whatever was
// read, saved and read again gives the same values, and values written into
// any file read back as written.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "setup/PortScan.h"
#include "shell/ModelCatalogue.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsSchema.h"

namespace {
bool SameMain(const shell::MainSettings& a, const shell::MainSettings& b) {
    return a.language == b.language && a.model == b.model && a.volume == b.volume;
}
bool SameSetup(const setup::SetupValues& a, const setup::SetupValues& b) { return a == b; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/dev/shm/torvan-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    static const std::string copy = "/dev/shm/torvan-fuzz-ini-" + std::to_string(getpid()) + "-saved.ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const shell::SettingsFile file(path);
    const auto main = shell::ReadMainSettings(file);
    const auto setup = shell::ReadSetupValues(file);
    for (const auto& m : shell::LoadModels(path)) (void)shell::CylinderHeadPicture(m);
    for (const auto& d : shell::LoadFinalDrives(path)) (void)speedometer::FinalDriveEntryText(d);

    // Saved unchanged, the file reads the same.
    std::remove(copy.c_str());
    std::rename(path.c_str(), copy.c_str());
    {
        const shell::SettingsFile again(copy);
        if (!again.LoadFailure().empty()) return 0;
        again.Save();
        const shell::SettingsFile reread(copy);
        if (!SameMain(main, shell::ReadMainSettings(reread)) || !SameSetup(setup, shell::ReadSetupValues(reread)))
            std::abort();
    }

    // Our own values written into that file read back as written.
    shell::SettingsFile target(copy);
    shell::WriteMainSettings(target, main.language, main.model, main.volume);
    shell::WriteSetupValues(target, setup);
    target.Save();
    const shell::SettingsFile written(copy);
    const auto main2 = shell::ReadMainSettings(written);
    const auto setup2 = shell::ReadSetupValues(written);
    if (!SameMain(main, main2)) std::abort();
    if (setup2.expert != setup.expert || setup2.port != setup::PortDevice(setup.port) ||
        setup2.gridColor != setup.gridColor || setup2.lineColor != setup.lineColor)
        std::abort();
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i)
        if (diagnostics::kTimings[i].saved && setup2.timing[i] != setup.timing[i]) std::abort();
    std::remove(copy.c_str());
    return 0;
}
