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
//
// A missing file reads as an empty one. A file that exists but cannot be read
// (permissions, an I/O error) also reads as empty, but then Save() refuses to
// replace it: writing what little we know over it would lose every other
// section.
// The message for a settings file that exists but could not be read.
std::string UnreadableSettingsText(const std::string& path, const std::string& reason);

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
    // A switch a person may write by hand: 1/yes/true/on and 0/no/false/off,
    // in any case; anything else (or nothing) is the default.
    bool ReadSwitch(const std::string& section, const std::string& key, bool def) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;

    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Why an existing file could not be read; empty when it was read or is
    // missing.
    const std::string& LoadFailure() const { return loadFailure_; }

    // Writes to a temporary file of its own beside the settings file, syncs
    // it, renames it over the old one and syncs the folder, creating the
    // folder when needed. Two saves at once both succeed and the last one
    // wins. Throws SettingsWriteError (the old file is then unchanged and no
    // temporary file is left), also when the file could not be read.
    void Save() const;

    const std::string& Path() const { return path_; }

private:
    struct Impl;
    std::string path_;
    std::string loadFailure_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace shell
