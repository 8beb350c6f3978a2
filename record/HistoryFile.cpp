#include "record/HistoryFile.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace record {

namespace {

constexpr char kMagic[] = "SQLite format 3";  // and its terminating zero: 16 bytes

std::int32_t BigEndian32(const unsigned char* p) {
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

// A file name as an SQLite URI path: what would end or change the path is escaped.
std::string UriPath(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Inside {
    int userVersion = 0;
    std::int32_t applicationId = 0;
    std::set<std::string> tables;
};

// The values a connection sees; `immutable` writes and locks nothing.
Inside ReadInside(const std::string& path, bool immutable) {
    const std::string uri = "file:" + UriPath(path) + (immutable ? "?immutable=1" : "?mode=ro");
    // A writer setting the file up may hold it for a moment.
    SQLite::Database db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI, 1000);
    Inside in;
    in.userVersion = db.execAndGet("PRAGMA user_version").getInt();
    in.applicationId = db.execAndGet("PRAGMA application_id").getInt();
    SQLite::Statement q(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (q.executeStep()) in.tables.insert(q.getColumn(0).getString());
    return in;
}

HistoryFileCheck Foreign(std::string why) {
    HistoryFileCheck c;
    c.kind = HistoryFileCheck::Kind::Foreign;
    c.why = std::move(why);
    return c;
}

}  // namespace

std::string ReadOnlyUri(const std::string& path) {
    std::error_code ec;
    const bool live = std::filesystem::exists(path + "-wal", ec);
    return "file:" + UriPath(path) + (live ? "?mode=ro" : "?immutable=1");
}

HistoryFileCheck CheckHistoryFile(const std::string& path, int schemaVersion) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) return Foreign("not a regular file");
    if (fs::file_size(path, ec) == 0 && !ec) return {};

    std::array<unsigned char, 100> header{};
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Foreign("cannot be read");
        in.read(reinterpret_cast<char*>(header.data()), header.size());
        if (in.gcount() < static_cast<std::streamsize>(header.size()) ||
            std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
            return Foreign("not an SQLite database");
    }
    Inside in;
    in.userVersion = BigEndian32(&header[60]);
    in.applicationId = BigEndian32(&header[68]);
    const bool log = fs::exists(path + "-wal", ec);
    try {
        // A log beside the file may hold a newer header than the file itself.
        if (log) in = ReadInside(path, false);

        HistoryFileCheck c;
        c.userVersion = in.userVersion;
        c.applicationId = in.applicationId;
        if (in.applicationId == kHistoryApplicationId) {
            c.kind = in.userVersion > schemaVersion ? HistoryFileCheck::Kind::Newer : HistoryFileCheck::Kind::Ours;
            if (c.kind == HistoryFileCheck::Kind::Newer) c.why = "schema " + std::to_string(in.userVersion);
            return c;
        }
        if (in.applicationId != 0) return Foreign("application id " + std::to_string(in.applicationId));
        if (!log) in.tables = ReadInside(path, true).tables;
        // A database without a table holds nothing to lose: one just being
        // set up (by another copy of TORVAN, say), or made empty.
        if (in.userVersion == 0 && in.tables.empty()) return c;
        if (in.userVersion < 1 || in.userVersion > schemaVersion)
            return Foreign("no TORVAN history (version " + std::to_string(in.userVersion) + ")");
        if (in.tables != std::set<std::string>{"entry", "session"}) return Foreign("tables that are not TORVAN's");
        c.kind = HistoryFileCheck::Kind::Ours;
        return c;
    } catch (const SQLite::Exception& e) {
        return Foreign(e.what());
    }
}

}  // namespace record
