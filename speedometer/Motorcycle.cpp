#include "speedometer/Motorcycle.h"

#include "platform/util/Numbers.h"

namespace speedometer {

std::string FinalDriveEntryText(const TFinalDrive& drive) {
    return drive.Name + " [" + platform::FormatFixed(drive.Ratio, 3, ',') + "]";
}

int PreselectFinalDrive(const std::vector<std::string>& entryTexts, const std::string& finalDrive) {
    for (std::size_t i = 0; i < entryTexts.size(); ++i)
        if (entryTexts[i].find(finalDrive) != std::string::npos) return static_cast<int>(i);
    return 0;
}

int GearChooserMax(const TModel& model) { return model.Gear[6] != 0 ? 6 : 5; }

}  // namespace speedometer
