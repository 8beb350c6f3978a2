// libFuzzer target: the settings reader and the two catalogue loaders on
// arbitrary file contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/ModelCatalogue.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/torvan-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const shell::SettingsFile file(path);
    (void)shell::ReadMainSettings(file);
    (void)shell::ReadSetupSettings(file);
    for (const auto& m : shell::LoadModels(path)) (void)shell::CylinderHeadPicture(m);
    for (const auto& d : shell::LoadFinalDrives(path)) (void)shell::FinalDriveEntryText(d);
    return 0;
}
