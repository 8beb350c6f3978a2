#pragma once
#include <array>
#include <string>
#include <vector>

#include "speedometer/Motorcycle.h"

namespace shell {

// The model types are the workshop's; the catalogue files are read here.
using speedometer::TFinalDrive;
using speedometer::TModel;

inline constexpr const char* kModelsFileName = "TORVAN_MODELS.ini";
inline constexpr const char* kFinalDrivesFileName = "FINAL_DRIVE.ini";
inline constexpr int kCatalogueSections = 50;
// Sections "1".."50" in ascending order; a missing file or section reads as empty.
std::vector<TModel> LoadModels(const std::string& path);
std::vector<TFinalDrive> LoadFinalDrives(const std::string& path);

// Figures no motorcycle has (a negative or absurd tyre size, a ratio of 0
// or less or beyond 20), one line per model or final drive: "NAME: KEY=VALUE,
// ...". A figure not given (0) is not one.
std::vector<std::string> ImplausibleFigures(const std::vector<TModel>& models,
                                            const std::vector<TFinalDrive>& drives);

// The two catalogue files as read at start-up.
struct Catalogue {
    std::vector<TModel> models;
    std::vector<TFinalDrive> finalDrives;
};

// A stored MODEL that is not a catalogue position becomes 0.
int SelectStoredModel(int stored, std::size_t modelCount);

// Cylinder-head picture of a model: 1 four-valve, 2 two-valve with "75" in the name, else 0.
int CylinderHeadPicture(const TModel& model);
inline bool IsFourValve(const TModel& model) { return model.Valve == 4; }

}  // namespace shell
