#pragma once
#include <cstdint>
#include <string>

namespace record {

// The application id TORVAN marks its history files with ("TVN1").
inline constexpr std::int32_t kHistoryApplicationId = 0x54564E31;

// What a file at the history's path is, found without changing it: a
// connection that could write, switch the journal or migrate is opened only
// once this says the file is ours or may be made.
struct HistoryFileCheck {
    enum class Kind {
        Absent,   // no file, an empty one, or a database without a table: it may be set up
        Ours,     // a TORVAN history this version can open
        Newer,    // a TORVAN history from a newer version
        Foreign,  // another program's file, or no SQLite database at all
    } kind = Kind::Absent;
    int userVersion = 0;
    std::int32_t applicationId = 0;
    std::string why;  // for Newer and Foreign: what gave it away, in plain words
};

// Looks at the file's 100-byte SQLite header: the magic text, user_version
// (offset 60), application_id (offset 68). A file with our id is ours (or
// newer). A file without an id may be set up when it holds no table at all
// and version 0, and is one of the first TORVAN histories only when its
// version is 1 .. `schemaVersion` and its tables are exactly ours; both
// which is read through an immutable connection that writes nothing, not
// even a -wal or -shm file. Where a -wal file lies beside it, the header may
// be out of date, and the values are read through a read-only connection
// instead (the log is there already). Never throws; a file that cannot be
// read is Foreign with the reason.
HistoryFileCheck CheckHistoryFile(const std::string& path, int schemaVersion);

// An SQLite URI (open it with SQLITE_OPEN_URI) that reads `path` without
// leaving anything beside it: immutable while no -wal file lies beside it
// (no program has it open), else read-only through the log.
std::string ReadOnlyUri(const std::string& path);

}  // namespace record
