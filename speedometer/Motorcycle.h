#pragma once
#include <array>
#include <string>
#include <vector>

namespace speedometer {

// One catalogue model: what the workshop computes with.
struct TModel {
    std::string Name;
    int Section = 0;  // the catalogue section it came from, 1..50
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

// One final drive the workshop offers.
struct TFinalDrive {
    std::string Name;
    double Ratio = 1;
};

// The final-drive list entry: name, " [", ratio with three decimals and a comma, "]".
std::string FinalDriveEntryText(const TFinalDrive& drive);
// A catalogue text ("Shaft 2,620 [2,620]") with its leading kind of drive,
// which the catalogue writes in English, put in the words given: `shaft` for
// "Shaft", `chain` for "Chain". Any other text stays as it is.
std::string FinalDriveInWords(const std::string& catalogueText, const std::string& shaft, const std::string& chain);
// The first entry whose text contains `finalDrive`, else 0 (also for an empty list).
int PreselectFinalDrive(const std::vector<std::string>& entryTexts, const std::string& finalDrive);
// Largest gear that exists among the six: 6 when gear 6 is present, else 5.
int GearChooserMax(const TModel& model);

}  // namespace speedometer
