#include "shell/ModelCatalogue.h"

#include "platform/util/Ini.h"

#include <cstring>

#include "platform/util/Numbers.h"
#include "platform/util/SafeText.h"
#include "speedometer/TyreGeometry.h"

namespace shell {

namespace {

class CatalogueFile {
public:
    explicit CatalogueFile(const std::string& path) {
        if (ini_.LoadFile(path.c_str()) < 0) ini_.Reset();
    }
    // At most a shown text's worth of bytes: a runaway value is never copied whole.
    std::string String(int section, const char* key) const {
        const char* v = ini_.GetValue(std::to_string(section).c_str(), key, nullptr);
        return v ? std::string(v, ::strnlen(v, kValueBytes)) : "";
    }
    int Integer(int section, const char* key, int def) const {
        return platform::ParseInt(String(section, key)).value_or(def);
    }
    double Decimal(int section, const char* key, double def) const {
        return platform::ParseCommaDecimal(String(section, key)).value_or(def);
    }

private:
    static constexpr std::size_t kValueBytes = platform::kMaxShownChars * 4 + 64;
    CSimpleIniA ini_{false, false, false};
};

}  // namespace

std::vector<TModel> LoadModels(const std::string& path) {
    const CatalogueFile file(path);
    std::vector<TModel> models;
    for (int n = 1; n <= kCatalogueSections; ++n) {
        std::string name = platform::Trim(file.String(n, "Name"));
        if (name.empty()) continue;
        TModel m;
        m.Name = platform::SafeText(name);
        m.Section = n;
        m.Rear_Text = platform::SafeText(file.String(n, "Rear_Text"));
        m.Rear_Rim = file.Integer(n, "Rear_Rim", 0);
        m.Rear_height = file.Integer(n, "Rear_height", 0);
        m.Rear_width = file.Integer(n, "Rear_width", 0);
        m.Valve = file.Integer(n, "Valve", 2);
        m.Speedo = file.Integer(n, "Speedo", 0);
        for (int g = 1; g <= 6; ++g) m.Gear[g] = file.Decimal(n, ("Gear-" + std::to_string(g)).c_str(), 0);
        m.Final_Drive = platform::SafeText(file.String(n, "Final_Drive"));
        m.Final_Ratio = file.Decimal(n, "Final_Ratio", 1);
        const speedometer::TyreSize t = speedometer::ComputeTyre(m.Rear_width, m.Rear_height, m.Rear_Rim);
        m.Diameter = t.diameter;
        m.Circumference = t.circumference;
        models.push_back(std::move(m));
    }
    return models;
}

std::vector<TFinalDrive> LoadFinalDrives(const std::string& path) {
    const CatalogueFile file(path);
    std::vector<TFinalDrive> drives;
    for (int n = 1; n <= kCatalogueSections; ++n) {
        std::string name = platform::Trim(file.String(n, "Final_Drive"));
        if (name.empty()) continue;
        drives.push_back({platform::SafeText(name), file.Decimal(n, "Final_Ratio", 1)});
    }
    return drives;
}

int SelectStoredModel(int stored, std::size_t modelCount) {
    if (stored < 0 || static_cast<std::size_t>(stored) >= modelCount) return 0;
    return stored;
}

int CylinderHeadPicture(const TModel& model) {
    if (IsFourValve(model)) return 1;
    return model.Name.find("75") != std::string::npos ? 2 : 0;
}

}  // namespace shell
