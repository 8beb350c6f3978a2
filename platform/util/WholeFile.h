#pragma once
#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Why a file could not be written; `what()` names the file and the reason.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a file whole or not at all. A regular file, or a new one, is written
// under a temporary name of this writer's own in the same folder (so two
// writers never take each other's file), made readable as the umask allows,
// synced, and renamed over the target by Finish(): a write that fails
// leaves the old file, or none, and no temporary file. A file replaced keeps
// its permissions, and a symbolic link stays one: the file it points to is
// replaced. A device or FIFO (a printer's queue, /dev/null) cannot be
// replaced: it is written directly.
class WholeFileWriter {
public:
    // Throws FileWriteError when the file cannot be begun.
    explicit WholeFileWriter(std::string path);
    // An unfinished temporary file goes.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Throws FileWriteError.
    void Write(std::string_view bytes);
    // Everything written: the file is in place. Throws FileWriteError.
    void Finish();

private:
    [[noreturn]] void Fail(int error);

    std::string path_, target_, temp_;  // as given; the file replaced; the one written first
    mode_t mode_ = 0644;
    int fd_ = -1;
    bool direct_ = false;
};

// Writes `text` as the whole file `path`. Throws FileWriteError.
void WriteWholeFile(const std::string& path, std::string_view text);

}  // namespace platform
