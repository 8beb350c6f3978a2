// torvan-artwork OUTDIR DATADIR: draws every picture the program ships with
// and writes them as PNG files below OUTDIR; the texts of the connector
// picture come from the translation files in DATADIR/languages.
#include <exception>
#include <filesystem>
#include <iostream>

#include "Painters.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: torvan-artwork OUTDIR DATADIR\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::filesystem::path dataDir = argv[2];
    try {
        artwork::WriteFlags(outDir);
        artwork::WriteModels(outDir);
        artwork::WriteHeads(outDir);
        artwork::WriteHints(outDir);
        artwork::WriteSchemas(outDir, dataDir);
        artwork::WriteDial(outDir);
        artwork::WriteIcon(outDir);
    } catch (const std::exception& e) {
        std::cerr << "torvan-artwork: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
