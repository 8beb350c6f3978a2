// torvan-helpdoc: renders one help document source to an A4 PDF.
//
//   torvan-helpdoc SOURCE.txt OUT.pdf [IMAGE_DIR]
//
// The source format is described in Markup.h. Pictures named by "@image" are
// looked up in IMAGE_DIR; a missing picture is replaced by a short note and
// reported as a warning. Exit status: 0 done, 1 failure, 2 wrong usage.
#include "Markup.h"
#include "Render.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr std::uintmax_t kMaxSourceBytes = 4U * 1024U * 1024U;

bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxSourceBytes) {
        error = "cannot read " + path + (ec ? ": " + ec.message() : ": file too large");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "error while reading " + path;
        return false;
    }
    out = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: torvan-helpdoc SOURCE.txt OUT.pdf [IMAGE_DIR]\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    std::string source;
    std::string error;
    if (!ReadFile(sourcePath, source, error)) {
        std::cerr << "torvan-helpdoc: " << error << '\n';
        return 1;
    }

    const helpdoc::Document doc = helpdoc::Parse(source);
    for (const std::string& w : doc.warnings) {
        std::cerr << sourcePath << ": warning: " << w << '\n';
    }

    helpdoc::RenderOptions options;
    options.outputPath = argv[2];
    options.imageDir = argc == 4 ? argv[3] : "";
    options.footerTitle = std::filesystem::path(sourcePath).stem().string();
    // "Speedo_de_DE.txt" is German: its pictures are the German windows.
    const std::string stem = options.footerTitle;
    if (const auto underscore = stem.find('_'); underscore != std::string::npos)
        options.language = stem.substr(underscore + 1);

    const helpdoc::RenderResult result = helpdoc::RenderPdf(doc, options);
    for (const std::string& w : result.warnings) {
        std::cerr << sourcePath << ": warning: " << w << '\n';
    }
    if (!result.ok) {
        std::cerr << "torvan-helpdoc: " << result.error << '\n';
        return 1;
    }
    return 0;
}
