#pragma once
#include <array>
#include <string>
#include <vector>

namespace shell {

struct TModel {
    std::string Name;
    std::string Rear_Text;
    int Rear_Rim = 0;
    int Rear_width = 0;
    int Rear_height = 0;
    double Diameter = 0;       // cm
    double Circumference = 0;  // cm
    int Valve = 2;
    int Speedo = 0;
    std::array<double, 7> Gear{};  // Gear[1]..Gear[6]; 0 = no such gear; Gear[0] unused
    std::string Final_Drive;
    double Final_Ratio = 1;
};

struct TFinalDrive {
    std::string Name;
    double Ratio = 1;
};

inline constexpr const char* kModelsFileName = "TORVAN_MODELS.ini";
inline constexpr const char* kFinalDrivesFileName = "FINAL_DRIVE.ini";
inline constexpr int kCatalogueSections = 50;
// Sections "1".."50" in ascending order; a missing file or section reads as empty.
std::vector<TModel> LoadModels(const std::string& path);
std::vector<TFinalDrive> LoadFinalDrives(const std::string& path);

// The final-drive list entry: name, " [", ratio with three decimals and a comma, "]".
std::string FinalDriveEntryText(const TFinalDrive& drive);
// The first entry whose text contains `finalDrive`, else 0 (also for an empty list).
int PreselectFinalDrive(const std::vector<std::string>& entryTexts, const std::string& finalDrive);
// A stored MODEL that is not a catalogue position becomes 0.
int SelectStoredModel(int stored, std::size_t modelCount);

// Cylinder-head picture of a model: 1 four-valve, 2 two-valve with "75" in the name, else 0.
int CylinderHeadPicture(const TModel& model);
inline bool IsFourValve(const TModel& model) { return model.Valve == 4; }

// Largest gear that exists among the six: 6 when gear 6 is present, else 5.
int GearChooserMax(const TModel& model);

}  // namespace shell
