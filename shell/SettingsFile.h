#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace shell {

// The file could not be written; what() names the file and the reason.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One INI settings file: typed reads with defaults, writes that change only the
// written key and keep every other section, key and comment. Names are matched
// without regard to case. Nothing is kept open: the file is read on
// construction and written by Save().
class SettingsFile {
public:
    explicit SettingsFile(std::string path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Missing key, empty value or not an integer: the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Missing or empty: the default; otherwise true exactly when it starts with "1".
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;

    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Writes to a temporary file beside the settings file and renames it over
    // the old one, creating the folder when needed. Throws SettingsWriteError;
    // the old file is then unchanged.
    void Save() const;

    const std::string& Path() const { return path_; }

private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace shell
