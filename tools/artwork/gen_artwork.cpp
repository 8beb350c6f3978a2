// torvan-artwork OUTDIR: draws every picture the program ships with and
// writes them as PNG files below OUTDIR.
#include <exception>
#include <filesystem>
#include <iostream>

#include "Painters.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: torvan-artwork OUTDIR\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    try {
        artwork::WriteFlags(outDir);
        artwork::WriteModels(outDir);
        artwork::WriteHeads(outDir);
        artwork::WriteHints(outDir);
        artwork::WriteSchema(outDir);
        artwork::WriteDial(outDir);
        artwork::WriteIcon(outDir);
    } catch (const std::exception& e) {
        std::cerr << "torvan-artwork: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
