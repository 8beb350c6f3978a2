#include "platform/util/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// The process's umask, read without setting it: umask(2) can only be read by
// changing it, which would race with files other threads create meanwhile.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)), target_(path_) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        direct_ = true;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) Fail(errno);
        return;
    }
    // A link stays a link: the file it points to is the one replaced.
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const auto resolved = std::filesystem::weakly_canonical(path_, ec);
        if (ec) Fail(ec.value());
        target_ = resolved.string();
    }
    // A file replaced keeps its permissions; a new one is as readable as the umask allows.
    mode_ = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~ProcessUmask());
    temp_ = target_ + ".XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        Fail(errno);
    }
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void WholeFileWriter::Fail(int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    throw FileWriteError(path_ + ": " + std::strerror(error));
}

void WholeFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) throw FileWriteError(path_ + ": the file is closed");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void WholeFileWriter::Finish() {
    if (fd_ < 0) throw FileWriteError(path_ + ": the file is closed");
    if (direct_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
        return;
    }
    // mkstemp makes the file private; it gets the permissions it is to have.
    if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    temp_.clear();
    // The rename itself must reach the disk, or a power cut could bring the old file back.
    const auto folder = std::filesystem::path(target_).has_parent_path() ? std::filesystem::path(target_).parent_path()
                                                                          : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteWholeFile(const std::string& path, std::string_view text) {
    WholeFileWriter file(path);
    file.Write(text);
    file.Finish();
}

}  // namespace platform
