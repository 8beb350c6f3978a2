/*
 * Builds and matches the final drive texts and derives the gear chooser's upper limit.
 */
#include "speedometer/Motorcycle.h"

#include <utility>

#include "platform/util/Numbers.h"

namespace speedometer {

std::string FinalDriveEntryText(const TFinalDrive& drive) {
    return drive.Name + " [" + platform::FormatFixed(drive.Ratio, 3, ',') + "]";
}

std::string FinalDriveInWords(const std::string& catalogueText, const std::string& shaft, const std::string& chain) {
    for (const auto& [kind, word] : {std::pair<std::string, const std::string&>{"Shaft", shaft}, {"Chain", chain}}) {
        // The kind must fill the text or be followed by a blank: "Shaft 2,620" matches, "Shafts"
        // does not.
        const bool leads = catalogueText.compare(0, kind.size(), kind) == 0 &&
                           (catalogueText.size() == kind.size() || catalogueText[kind.size()] == ' ');
        if (leads) return word + catalogueText.substr(kind.size());
    }
    return catalogueText;
}

int PreselectFinalDrive(const std::vector<std::string>& entryTexts, const std::string& finalDrive) {
    // An empty `finalDrive` is found in any text, so it picks the first entry, the same as no
    // match.
    for (std::size_t i = 0; i < entryTexts.size(); ++i)
        if (entryTexts[i].find(finalDrive) != std::string::npos) return static_cast<int>(i);
    return 0;
}

int GearChooserMax(const TModel& model) { return model.Gear[6] != 0 ? 6 : 5; }

}  // namespace speedometer
