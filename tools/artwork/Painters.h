#pragma once
// One entry point per picture family; each writes its PNG files below outDir
// (the run-time tree) and throws std::runtime_error when something fails.
#include <filesystem>

namespace artwork {

void WriteFlags(const std::filesystem::path& outDir);   // images/flags/flag_NN.png
void WriteModels(const std::filesystem::path& outDir);  // images/models/model_NN.png
void WriteHeads(const std::filesystem::path& outDir);   // images/heads/head_N.png
void WriteHints(const std::filesystem::path& outDir);   // images/hint/hint_N.png
// docs/Schema_<language>.png, in each language's words from DATADIR/languages.
void WriteSchemas(const std::filesystem::path& outDir, const std::filesystem::path& dataDir);
void WriteDial(const std::filesystem::path& outDir);    // images/tacho/dial.png
void WriteIcon(const std::filesystem::path& outDir);    // images/icons/torvan-NN.png

}  // namespace artwork
