/*
 * Loads an INI file into memory, answers typed reads with a default for absent keys, and writes
 * the whole file back on Save. The constructor never throws for a file it cannot read; it records
 * the reason in loadFailure_, reads then yield defaults, and Save refuses. Writes change only the
 * copy in memory until Save is called.
 */
#include "shell/SettingsFile.h"

#include "platform/util/Ini.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "i18n/ResourceStrings.h"
#include "platform/util/Numbers.h"
#include "platform/util/WholeFile.h"

namespace shell {

struct SettingsFile::Impl {
    // UTF-8, repeated keys and multi-line values are all off, so the last of several equal keys in
    // a section wins.
    CSimpleIniA ini{false, false, false};
};

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);
    // Read the bytes ourselves so that "missing" and "unreadable" can be told apart.
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        // A missing file is no failure: defaults apply and Save may create it. Another error, such
        // as denied permission, is kept so that Save does not replace a file whose contents were
        // never seen.
        if (errno != ENOENT) loadFailure_ = std::strerror(errno);
        return;
    }
    std::string text;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    // Taken before fclose, which may change errno.
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        loadFailure_ = std::strerror(readErrno);
        return;
    }
    if (impl_->ini.LoadData(text.data(), text.size()) < 0) impl_->ini.Reset();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
SettingsFile::~SettingsFile() = default;

std::string SettingsFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

int SettingsFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    // Text that does not parse as a number gives the default too.
    return platform::ParseInt(v).value_or(def);
}

bool SettingsFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v || *v == '\0') return def;
    // Only the first character counts: "1" and "10" are true, "0" and "yes" are false.
    return v[0] == '1';
}

bool SettingsFile::ReadSwitch(const std::string& section, const std::string& key, bool def) const {
    std::string v = platform::Trim(ReadString(section, key, ""));
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char. " Yes " ends up as "yes" and reads as true, while "maybe"
    // falls through to the default.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* on : {"1", "yes", "true", "on"})
        if (v == on) return true;
    for (const char* off : {"0", "no", "false", "off"})
        if (v == off) return false;
    return def;
}

void SettingsFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void SettingsFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void SettingsFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string UnreadableSettingsText(const std::string& path, const std::string& reason) {
    std::string text = i18n::Text("settings.unreadable");
    // Replaces the first occurrence of each mark; a translation that lacks one is left as it is.
    for (const auto& [mark, value] : {std::pair{"%1", path}, {"%2", reason}})
        if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

void SettingsFile::Save() const {
    namespace fs = std::filesystem;
    if (!loadFailure_.empty()) throw SettingsWriteError(UnreadableSettingsText(path_, loadFailure_));
    const fs::path target(path_);
    // A bare file name has an empty parent path, which create_directories cannot make, so the
    // current directory stands in.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw SettingsWriteError("Cannot write " + path_ + ": " + ec.message());

    std::string text;
    if (impl_->ini.Save(text) < 0) throw SettingsWriteError("Cannot write " + path_);

    // Under a temporary name of this save's own, so two copies of the program
    // saving at once never take each other's file away; then renamed over.
    try {
        platform::WriteWholeFile(path_, text);
    } catch (const platform::FileWriteError& e) {
        // Rethrown as SettingsWriteError, the one type Settings::Save catches.
        throw SettingsWriteError(std::string("Cannot write ") + e.what());
    }
}

}  // namespace shell
