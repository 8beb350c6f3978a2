/*
 * Reads models and final drives from INI files with numbered sections and judges the figures in
 * them. Both loaders go through CatalogueFile, which answers a missing file, section or value with
 * a default, so the caller gets a shorter or empty list rather than an error. ImplausibleFigures
 * looks at the loaded lists afterwards and changes nothing in them. The last two functions pick a
 * start position and a picture number.
 */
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
        // SimpleIni reports failure as a negative code. The reset drops anything read so far, so
        // every later lookup finds nothing.
        if (ini_.LoadFile(path.c_str()) < 0) ini_.Reset();
    }
    // At most a shown text's worth of bytes: a runaway value is never copied whole.
    std::string String(int section, const char* key) const {
        // A missing key comes back as null, from which a std::string must not be built; callers
        // see it as empty text.
        const char* v = ini_.GetValue(std::to_string(section).c_str(), key, nullptr);
        return v ? std::string(v, ::strnlen(v, kValueBytes)) : "";
    }
    int Integer(int section, const char* key, int def) const {
        // Text that does not parse is treated like a missing value: both give def.
        return platform::ParseInt(String(section, key)).value_or(def);
    }
    double Decimal(int section, const char* key, double def) const {
        return platform::ParseCommaDecimal(String(section, key)).value_or(def);
    }

private:
    // A UTF-8 character takes at most four bytes, so the limit holds every character that can be
    // shown, with 64 bytes over.
    static constexpr std::size_t kValueBytes = platform::kMaxShownChars * 4 + 64;
    // The flags mean no UTF-8 handling, one value per key and no multi-line values.
    CSimpleIniA ini_{false, false, false};
};

}  // namespace

std::vector<TModel> LoadModels(const std::string& path) {
    const CatalogueFile file(path);
    std::vector<TModel> models;
    for (int n = 1; n <= kCatalogueSections; ++n) {
        std::string name = platform::Trim(file.String(n, "Name"));
        // Gaps are allowed and close up in the list: with sections 1, 2 and 4 named, the last
        // model has position 2 but Section 4.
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
        // Gear is indexed by the gear's own number, so slot 0 is not filled here. A gear left at 0
        // counts as not given.
        for (int g = 1; g <= 6; ++g) m.Gear[g] = file.Decimal(n, ("Gear-" + std::to_string(g)).c_str(), 0);
        m.Final_Drive = platform::SafeText(file.String(n, "Final_Drive"));
        // A ratio left out reads as 1, which ImplausibleFigures accepts.
        m.Final_Ratio = file.Decimal(n, "Final_Ratio", 1);
        // Needs the three sizes read above, and takes them as width, height, rim.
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

std::vector<std::string> ImplausibleFigures(const std::vector<TModel>& models,
                                            const std::vector<TFinalDrive>& drives) {
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& name, const std::vector<std::string>& wrong) {
        if (wrong.empty()) return;
        std::string line = name + ":";
        // The first figure follows a space and the others a comma, as in "NAME: Rear_height=-1,
        // Rear_Rim=45".
        for (std::size_t i = 0; i < wrong.size(); ++i) line += (i ? ", " : " ") + wrong[i];
        lines.push_back(std::move(line));
    };
    // 20 itself passes and 0 does not. A NaN fails both comparisons and is therefore reported.
    const auto ratio = [](double r) { return r > 0 && r <= 20; };
    for (const TModel& m : models) {
        std::vector<std::string> wrong;
        const auto size = [&wrong](const char* key, int value, int most) {
            if (value < 0 || value > most) wrong.push_back(std::string(key) + "=" + std::to_string(value));
        };
        size("Rear_width", m.Rear_width, 500);  // mm
        size("Rear_height", m.Rear_height, 200);  // % of the width
        size("Rear_Rim", m.Rear_Rim, 30);  // inch
        for (int g = 1; g <= 6; ++g)
            if (const double r = m.Gear[static_cast<std::size_t>(g)]; r != 0 && !ratio(r))
                wrong.push_back("Gear-" + std::to_string(g) + "=" + platform::FormatFixed(r, 3));
        // Unlike a gear, a final ratio of 0 is reported: one left out has already become 1.
        if (!ratio(m.Final_Ratio)) wrong.push_back("Final_Ratio=" + platform::FormatFixed(m.Final_Ratio, 3));
        add(m.Name, wrong);
    }
    for (const TFinalDrive& d : drives)
        if (!ratio(d.Ratio)) add(d.Name, {"Final_Ratio=" + platform::FormatFixed(d.Ratio, 3)});
    return lines;
}

int SelectStoredModel(int stored, std::size_t modelCount) {
    // A stored 7 with five models gives 0. An empty catalogue gives 0 as well, so the caller has
    // to test for that case first.
    if (stored < 0 || static_cast<std::size_t>(stored) >= modelCount) return 0;
    return stored;
}

int CylinderHeadPicture(const TModel& model) {
    // Valves are tested before the name, so a four-valve model with "75" in its name still gets
    // picture 1.
    if (IsFourValve(model)) return 1;
    return model.Name.find("75") != std::string::npos ? 2 : 0;
}

}  // namespace shell
