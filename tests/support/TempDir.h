/*
 * Gives a test a uniquely named folder and small helpers to write and read files in it; the folder
 * lives as long as the object.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// A fresh folder below the system temp folder, removed again afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "torvan-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
    }
    ~TempDir() {
        std::error_code ec;
        // Removal needs write access to the folder, which a test may have taken away. Errors land
        // in ec, so a failed cleanup does not throw from the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/", like the program directory.
    std::string Dir() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& text) const {
        const auto p = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};
