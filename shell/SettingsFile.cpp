#include "shell/SettingsFile.h"

#include "platform/util/Ini.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/util/Numbers.h"

namespace shell {

struct SettingsFile::Impl {
    CSimpleIniA ini{false, false, false};
};

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);
    // A missing or unreadable file reads as an empty one: every key gives its default.
    if (impl_->ini.LoadFile(path_.c_str()) < 0) impl_->ini.Reset();
}

SettingsFile::~SettingsFile() = default;

std::string SettingsFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

int SettingsFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    return platform::ParseInt(v).value_or(def);
}

bool SettingsFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v || *v == '\0') return def;
    return v[0] == '1';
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

void SettingsFile::Save() const {
    namespace fs = std::filesystem;
    const fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) throw SettingsWriteError("Cannot write " + path_ + ": " + ec.message());

    std::string text;
    if (impl_->ini.Save(text) < 0) throw SettingsWriteError("Cannot write " + path_);

    const std::string temp = path_ + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw SettingsWriteError("Cannot write " + path_ + ": " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const int savedErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temp.c_str());
        throw SettingsWriteError("Cannot write " + path_ + ": " + std::strerror(savedErrno));
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        std::remove(temp.c_str());
        throw SettingsWriteError("Cannot write " + path_ + ": " + std::strerror(e));
    }
}

}  // namespace shell
