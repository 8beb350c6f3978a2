// torvan-helpdoc: renders one help document source to an A4 PDF.
//
//   torvan-helpdoc SOURCE.txt OUT.pdf [IMAGE_DIR]
//
// The source format is described in markup.hpp. Pictures named by "@image" are
// looked up in IMAGE_DIR; a missing picture is replaced by a short note and
// reported as a warning. Exit status: 0 done, 1 failure, 2 wrong usage.
#include "markup.hpp"
#include "render.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr std::uintmax_t kMaxSourceBytes = 4U * 1024U * 1024U;

bool read_file(const std::string& path, std::string& out, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path
                + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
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

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: torvan-helpdoc SOURCE.txt OUT.pdf [IMAGE_DIR]\n";
        return 2;
    }
    const std::string source_path = argv[1];
    std::string source;
    std::string error;
    if (!read_file(source_path, source, error)) {
        std::cerr << "torvan-helpdoc: " << error << '\n';
        return 1;
    }

    const helpdoc::Document doc = helpdoc::parse(source);
    for (const std::string& w : doc.warnings) {
        std::cerr << source_path << ": warning: " << w << '\n';
    }

    helpdoc::RenderOptions options;
    options.output_path = argv[2];
    options.image_dir = argc == 4 ? argv[3] : "";
    options.footer_title = std::filesystem::path(source_path).stem().string();

    const helpdoc::RenderResult result = helpdoc::render_pdf(doc, options);
    for (const std::string& w : result.warnings) {
        std::cerr << source_path << ": warning: " << w << '\n';
    }
    if (!result.ok) {
        std::cerr << "torvan-helpdoc: " << result.error << '\n';
        return 1;
    }
    return 0;
}
