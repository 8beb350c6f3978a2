/*
 * Keeps the history in one SQLite file and turns its rows into sessions and entries and back. The
 * constructor checks, opens and migrates the file; later database work runs inside Guard(), which
 * turns SQLite's exceptions into StoreErrors. Numeric ids hold only within one file, so merging,
 * importing and transferring match sessions and entries by uid. An entry still under way has a row
 * in the pending table beside its own, and transfers pass it over until that row is gone. The text
 * and byte formats written here are also read back from existing files, so changing one must keep
 * the old form readable.
 */
#include "record/SqliteStore.h"

#include "record/Migrations.h"

#include "diagnostics/Timings.h"
#include "platform/util/Numbers.h"
#include "platform/util/SafeText.h"
#include "record/HistoryFile.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace record {

namespace {

// Sorts SQLite's many codes into the few reasons a caller can act on. The path goes in front of
// the message, so the user sees which file it was.
StoreError Translate(const SQLite::Exception& e, const std::string& path) {
    using R = StoreError::Reason;
    const std::string detail = path + ": " + e.what();
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, which is SQLITE_BUSY.
    switch (e.getErrorCode() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreError(R::Busy, detail);
        case SQLITE_FULL: return StoreError(R::Full, detail);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return StoreError(R::Corrupt, detail);
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH: return StoreError(R::Unreadable, detail);
        default: return StoreError(R::Other, detail);
    }
}

// Pins the number, so that an accidental edit of the constant stops the build.
static_assert(kHistoryApplicationId == 1414942257);

// What a pending entry's outcome column holds until it ends.
constexpr const char* kPendingOutcome = "pending";

// torvan_content_uid(...): 128 bits from the arguments' types and bytes, as
// 32 hex digits. Two FNV-1a runs with different starting values: no library
// of ours offers a hash, and these ids need only be the same on every
// machine, not be secret.
void ContentUid(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // b starts from a's value with its 32-bit halves swapped. The products wrap at 64 bits, as the
    // hash intends. Starting values, multiplier and the order of mixing are part of every id made,
    // so a change to any of them gives the same content another id.
    std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
    const auto mix = [&](const unsigned char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            a = (a ^ bytes[i]) * 0x100000001b3ULL;
            b = (b ^ bytes[i]) * 0x100000001b3ULL;
        }
    };
    for (int i = 0; i < argc; ++i) {
        // Read before the blob: asking for a blob may convert the value, and its type is no longer
        // reliable then. The type keeps the number 5 apart from the text '5', whose bytes are the
        // same.
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(argv[i]));
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(argv[i]));
        // Asked for after the blob, so that it is the length of the converted bytes.
        const auto size = static_cast<std::uint64_t>(sqlite3_value_bytes(argv[i]));
        mix(&type, 1);
        for (int k = 0; k < 8; ++k) {  // the length first: ("ab","c") is not ("a","bc")
            // Lowest byte first by shifting, so the machine's own byte order makes no difference.
            const auto byte = static_cast<unsigned char>(size >> (8 * k));
            mix(&byte, 1);
        }
        // The pointer is null for NULL and for an empty blob; their type and zero length have been
        // mixed in already.
        if (bytes) mix(bytes, static_cast<std::size_t>(size));
    }
    // 32 digits and the terminating zero.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    // SQLITE_TRANSIENT makes SQLite copy the text at once, as hex ends with this call.
    sqlite3_result_text(context, hex, 32, SQLITE_TRANSIENT);
}

// Reads the number at the start of the text: "12 ms" gives 12. Text without a number in front, or
// a number too large for an int, gives the fallback.
int ToInt(const std::string& s, int fallback) {
    int v = fallback;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

// Splits each line at its first '=', so "UNITS=a=b" gives the value "a=b". Lines without one are
// skipped, and of a key given twice the last value counts.
std::map<std::string, std::string> ReadLines(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// ReadLines() ends a value at the line break; without this the rest of such a value would be read
// as further keys.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The timing values in the order the settings text has always been written
// in (the content of older entries stays byte for byte the same).
constexpr diagnostics::TimingIndex kSettingsTextOrder[] = {
    diagnostics::kChart,
    diagnostics::kPuls,
    diagnostics::kGroup,
    diagnostics::kSignal,
    diagnostics::kPulsAbs,
    diagnostics::kIgnition,
    diagnostics::kActivateMotronic,
    diagnostics::kResetMotronic,
    diagnostics::kEngineOn,
    diagnostics::kEngineOff,
    diagnostics::kAbsShort,
    diagnostics::kAbsLong,
};
// A timing added to the table but not to this list stops the build. Only the count is compared,
// not which timings are listed.
static_assert(std::size(kSettingsTextOrder) == diagnostics::kTimingCount);

// The columns of an entry's head, then (for a whole entry) the rest.
const std::string kHeadColumns = kEntryHeadColumns;
// HeadFromRow() reads these columns by position, from 0 to 15, so the column list and its indices
// must change together.
constexpr int kHeadColumnCount = kEntryHeadColumnCount;
const std::string kHeadTables = kEntryHeadTables;
// EntryFromRow() reads the five added columns in this order, from kHeadColumnCount on.
const std::string kEntryColumns = kHeadColumns + ", e.duration_ms, e.settings, e.samples, e.digits, e.video";
constexpr int kEntryColumnCount = kHeadColumnCount + 5;  // a column asked for after them comes here

// Fills the part of an entry that lists and whole entries share. An unknown kind reads as
// MotronicReading and an unknown outcome as Cancelled, so one odd row does not make the whole
// query fail.
void HeadFromRow(SQLite::Statement& q, EntryHead& e) {
    e.id = q.getColumn(0).getInt64();
    e.sessionId = q.getColumn(1).getInt64();
    e.at = q.getColumn(2).getString();
    e.kind = KindFromKey(q.getColumn(3).getString()).value_or(Kind::MotronicReading);
    e.outcome = OutcomeFromKey(q.getColumn(4).getString()).value_or(diagnostics::Outcome::Cancelled);
    e.codes = CodesFromText(q.getColumn(5).getString());
    e.pulses = q.getColumn(6).getInt();
    e.holdMs = q.getColumn(7).getInt();
    e.switchChanges = q.getColumn(8).getInt();
    // NULL leaves confirmedEmpty unset, which is different from 0, a confirmation that said "not
    // empty".
    if (!q.getColumn(9).isNull()) e.confirmedEmpty = q.getColumn(9).getInt() != 0;
    if (!q.getColumn(10).isNull()) e.speedometer = SpeedometerFromText(q.getColumn(10).getString());
    // Columns 11 to 15 describe the pending state together; NULL in the first means the entry has
    // none.
    if (!q.getColumn(11).isNull())
        e.pending = Pending{q.getColumn(11).getString(), q.getColumn(12).getInt(), q.getColumn(13).getInt64(),
                            q.getColumn(14).getInt64(), q.getColumn(15).getInt64()};
}

// Expects the columns of kEntryColumns from position 0. It does not fill e.uid; TransferSome()
// selects that as one more column and sets it itself.
Entry EntryFromRow(SQLite::Statement& q) {
    Entry e;
    HeadFromRow(q, e);
    e.durationMs = q.getColumn(kHeadColumnCount).getInt();
    e.settings = SettingsFromText(q.getColumn(kHeadColumnCount + 1).getString());
    // One Column serves for both pointer and length. SQLite gives a null pointer for an empty
    // blob, which UnpackSamples() turns into no samples.
    const SQLite::Column samples = q.getColumn(kHeadColumnCount + 2);
    e.samples = UnpackSamples(samples.getBlob(), samples.getBytes());
    // Digits stay unset both when the column is NULL and when its text is damaged, so a reader has
    // one case to handle.
    if (!q.getColumn(kHeadColumnCount + 3).isNull())
        e.digits = DigitsFromText(q.getColumn(kHeadColumnCount + 3).getString());
    if (!q.getColumn(kHeadColumnCount + 4).isNull())
        e.video = VideoFromText(q.getColumn(kHeadColumnCount + 4).getString());
    return e;
}

// The order is that of the SELECTs in LoadSession() and TransferSome(); a column put in the middle
// of one of them has to be moved here too.
SessionInfo SessionFromRow(SQLite::Statement& q) {
    SessionInfo s;
    s.id = q.getColumn(0).getInt64();
    s.startedAt = q.getColumn(1).getString();
    s.version = q.getColumn(2).getString();
    s.adapterKind = q.getColumn(3).getString();
    s.adapterName = q.getColumn(4).getString();
    s.port = q.getColumn(5).getString();
    s.language = q.getColumn(6).getString();
    s.modelSection = q.getColumn(7).getString();
    s.modelName = q.getColumn(8).getString();
    s.bike = q.getColumn(9).getString();
    s.bench = q.getColumn(10).getString();
    return s;
}

// Collects the first column of the rows still to come; the query must be bound but not yet
// stepped.
std::vector<std::string> Strings(SQLite::Statement& q) {
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
}

}  // namespace

// Writes one "key=value" line per timing. t.field is a pointer to member, so the table alone
// decides which setting belongs to which key.
std::string SettingsText(const diagnostics::SequenceSettings& s) {
    std::string text;
    for (const auto i : kSettingsTextOrder) {
        const diagnostics::Timing& t = diagnostics::kTimings[i];
        text += std::string(t.storeKey) + "=" + std::to_string(s.*t.field) + "\n";
    }
    return text;
}

// A key that is missing or holds no number leaves the default in place, so texts written before a
// timing existed still load. The order of the lines does not matter.
diagnostics::SequenceSettings SettingsFromText(const std::string& text) {
    diagnostics::SequenceSettings s;
    const auto values = ReadLines(text);
    for (const diagnostics::Timing& t : diagnostics::kTimings)
        if (const auto it = values.find(t.storeKey); it != values.end()) s.*t.field = ToInt(it->second, s.*t.field);
    return s;
}

// Writes the figures as "key=value" lines for SpeedometerFromText(). Texts from outside go through
// OneLine(), since a line break in them would break the format.
std::string SpeedometerText(const SpeedometerFigures& f) {
    std::ostringstream out;
    // The classic locale writes plain digits; another one might group them, as in "5,000", which
    // ToInt() would read as 5.
    out.imbue(std::locale::classic());
    const auto size = [&out](const char* which, const speedometer::TyreSizeFigures& t) {
        out << which << "_WIDTH=" << t.width << "\n"
            << which << "_ASPECT=" << t.aspect << "\n"
            << which << "_RIM=" << t.rim << "\n";
    };
    size("STOCK", f.stockTyre);
    size("NEW", f.newTyre);
    out << "DEVIATION_PERCENT=" << platform::FormatFixed(f.deviation, 2) << "\nUNITS=" << OneLine(f.units) << "\n";
    // What the engine speed was for, only with one: an absent key is a figure not shown.
    if (f.engineSpeed) {
        out << "RPM=" << *f.engineSpeed << "\nSPEED=" << f.speed << "\nTYRE=" << (f.onNewTyre ? "new" : "stock")
            << "\n";
        // Gear and final drive are left out when not given; reading them back then yields 0 and an
        // empty text.
        if (f.gear > 0) out << "GEAR=" << f.gear << "\n";
        if (!f.finalDrive.empty()) out << "FINAL_DRIVE=" << OneLine(f.finalDrive) << "\n";
    }
    return out.str();
}

// v[...] adds a missing key with an empty value, which ToInt() turns into its fallback. That is
// why v is not const, and why count() must be asked before the same key is read with [].
SpeedometerFigures SpeedometerFromText(const std::string& text) {
    auto v = ReadLines(text);
    SpeedometerFigures f;
    f.units = v.count("UNITS") ? v["UNITS"] : "km/h";
    f.gear = ToInt(v["GEAR"], 0);
    f.finalDrive = v["FINAL_DRIVE"];
    // The current form always holds STOCK_WIDTH, so its absence marks the older one.
    if (!v.count("STOCK_WIDTH")) {
        // Kept by an earlier version: the texts it showed, and 0 for an engine speed not shown.
        f.shownStock = v["STOCK"];
        f.shownNew = v["NEW"];
        f.shownDeviation = v["DEVIATION"];
        if (const int rpm = ToInt(v["RPM"], 0); rpm > 0) f.engineSpeed = rpm;
        return f;
    }
    const auto size = [&v](const std::string& which) {
        return speedometer::TyreSizeFigures{ToInt(v[which + "_WIDTH"], 0), ToInt(v[which + "_ASPECT"], 0),
                                            ToInt(v[which + "_RIM"], 0)};
    };
    f.stockTyre = size("STOCK");
    f.newTyre = size("NEW");
    // A missing or unreadable deviation counts as 0.
    f.deviation = platform::ParsePointDecimal(v["DEVIATION_PERCENT"]).value_or(0);
    // In this form the key's presence alone tells that an engine speed was shown, whatever its
    // value.
    if (v.count("RPM")) {
        f.engineSpeed = ToInt(v["RPM"], 0);
        f.speed = ToInt(v["SPEED"], 0);
        f.onNewTyre = v["TYRE"] == "new";
    }
    return f;
}

// Codes are joined with one space: {"12", "34"} gives "12 34". A code must therefore hold no space
// itself, or CodesFromText() would make two of it.
std::string CodesText(const std::vector<std::string>& codes) {
    std::string s;
    for (const auto& c : codes) s += (s.empty() ? "" : " ") + c;
    return s;
}

// Splits at any run of white space, so an empty text gives an empty list and no empty code.
std::vector<std::string> CodesFromText(const std::string& text) {
    std::vector<std::string> codes;
    std::istringstream in(text);
    for (std::string c; in >> c;) codes.push_back(c);
    return codes;
}

// Whole pixels are enough for the lamp's place: 12.6, 40.2 and 5 with "clip.avi" give
// "13,40,5,clip.avi". The file comes last because its name may hold commas.
std::string VideoText(const diagnostics::VideoSource& v) {
    return std::to_string(std::lround(v.lampX)) + "," + std::to_string(std::lround(v.lampY)) + "," +
           std::to_string(std::lround(v.lampRadius)) + "," + v.file;
}

// Expects three whole numbers, each ended by a comma, and takes the rest as the file, further
// commas included. If one of them is missing or no number, the whole text is the file name and the
// lamp keeps its defaults: "clip,1.avi" fails at "clip" and stays "clip,1.avi".
diagnostics::VideoSource VideoFromText(const std::string& text) {
    diagnostics::VideoSource v;
    std::size_t at = 0;
    double* fields[] = {&v.lampX, &v.lampY, &v.lampRadius};
    for (double* field : fields) {
        const std::size_t comma = text.find(',', at);
        const auto number = comma == std::string::npos ? std::nullopt : platform::ParseInt(text.substr(at, comma - at));
        if (!number) {
            v = {};
            v.file = text;
            return v;
        }
        *field = static_cast<double>(*number);
        at = comma + 1;
    }
    v.file = text.substr(at);
    return v;
}

// Samples 3 to 7 read as 4 and samples 9 to 12 read as 1 give "3-7:4;9-12:1". A label must not
// hold ';', which ends an item when read.
std::string DigitsText(const std::vector<diagnostics::DigitSpan>& digits) {
    std::string text;
    for (const auto& d : digits) {
        if (!text.empty()) text += ';';
        text += std::to_string(d.first) + '-' + std::to_string(d.last) + ':' + d.label;
    }
    return text;
}

// Reverses DigitsText(). An empty text is a valid list without digits, unlike nullopt, which
// stands for a list that cannot be used.
std::optional<std::vector<diagnostics::DigitSpan>> DigitsFromText(const std::string& text) {
    std::vector<diagnostics::DigitSpan> digits;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const std::size_t dash = item.find('-'), colon = item.find(':');
        // For "3-7:4" the dash is at 1 and the colon at 3, so first is "3", last is "7" and the
        // label is what follows the colon.
        const auto first = dash == std::string::npos ? std::nullopt : platform::ParseInt(item.substr(0, dash));
        // npos is the largest size_t, so with the dash missing colon < dash holds as well, and
        // dash + 1 is never worked out from it.
        const auto last = colon == std::string::npos || colon < dash
                              ? std::nullopt
                              : platform::ParseInt(item.substr(dash + 1, colon - dash - 1));
        // A damaged list is no list: the digits are then worked out from the samples.
        if (!first || !last || *first < 0 || *last < *first) return std::nullopt;
        digits.push_back({static_cast<std::size_t>(*first), static_cast<std::size_t>(*last), item.substr(colon + 1)});
    }
    return digits;
}

// One byte per sample, one bit per flag: pin1 and plottedHigh set give 1 + 8 = 9. Stored samples
// rely on these bits, so a new flag needs an unused one.
std::string PackSamples(const std::vector<Sample>& samples) {
    std::string bytes;
    bytes.reserve(samples.size());
    for (const Sample& s : samples)
        bytes.push_back(static_cast<char>((s.pin1 ? 1 : 0) | (s.pin2 ? 2 : 0) | (s.pin3 ? 4 : 0) |
                                          (s.plottedHigh ? 8 : 0) | (s.gap ? 16 : 0)));
    return bytes;
}

// Takes the bits apart in the order of Sample's fields. No data or a size of zero gives no
// samples, and bits above 16 are ignored.
std::vector<Sample> UnpackSamples(const void* data, int size) {
    std::vector<Sample> samples;
    if (!data || size <= 0) return samples;
    const auto* bytes = static_cast<const unsigned char*>(data);
    samples.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        samples.push_back(
            {(bytes[i] & 1) != 0, (bytes[i] & 2) != 0, (bytes[i] & 4) != 0, (bytes[i] & 8) != 0, (bytes[i] & 16) != 0});
    return samples;
}

// Runs f and returns its result. Only SQLite's exceptions are translated; a StoreError thrown
// inside f passes unchanged. Transactions and statements local to f are already gone when the
// handler runs, so an unfinished transaction has been rolled back before the caller hears of the
// error.
template <class F>
auto SqliteStore::Guard(F&& f) const -> decltype(f()) {
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw Translate(e, path_);
    }
}

SqliteStore::SqliteStore(const std::string& path, int busyMs, Access access) : path_(path), busyMs_(busyMs) {
    // Nothing that could change a file is done before it is known to be ours.
    const HistoryFileCheck check = CheckHistoryFile(path, kSchemaVersion);
    if (check.kind == HistoryFileCheck::Kind::Foreign)
        throw StoreError(StoreError::Reason::Foreign, path + ": " + check.why);
    if (check.kind == HistoryFileCheck::Kind::Newer)
        throw StoreError(StoreError::Reason::Unreadable,
                         path + ": written by a newer version of TORVAN (" + check.why + ")");
    // Read-only access ends in this block: it makes no folder or file and runs no migration. An
    // absent file is an error here, while the writing path below creates it.
    if (access == Access::ReadOnly) {
        if (check.kind == HistoryFileCheck::Kind::Absent)
            throw StoreError(StoreError::Reason::Unreadable, path + ": there is no history yet");
        // A reader takes no lock a writer holds: it sees the last committed state.
        Guard([&] {
            db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY, busyMs);
            return 0;
        });
        return;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to make, and a folder that exists already is not an
    // error.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) throw StoreError(StoreError::Reason::Unreadable, folder.string() + ": " + ec.message());
    Guard([&] {
        db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyMs);
        // Reading the schema version is the first look inside: a file that is
        // no database fails here, before anything is written to it.
        const int version = db_->execAndGet("PRAGMA user_version").getInt();
        // Asked again through the open connection, as the file may have changed since the check
        // above. The StoreError passes through Guard() as it is.
        if (version > kSchemaVersion)
            throw StoreError(StoreError::Reason::Unreadable,
                             path + ": written by a newer version of TORVAN (schema " + std::to_string(version) + ")");
        // SQLite leaves foreign keys off on a new connection, and the setting has no effect inside
        // a transaction, so it comes before Migrate().
        db_->exec("PRAGMA foreign_keys = ON");
        // SQLite reports no error when it cannot switch; it answers with the mode in force, so the
        // answer has to be compared.
        if (db_->execAndGet("PRAGMA journal_mode = WAL").getString() != "wal")
            throw StoreError(StoreError::Reason::Unreadable, path + ": the write-ahead log cannot be used here");
        // In WAL mode this survives the program being killed; only a power
        // cut can cost the last entries.
        db_->exec("PRAGMA synchronous = NORMAL");
        // Known to this connection only, and registered before Migrate() so that a migration step
        // can call it. The -1 allows any number of arguments.
        sqlite3_create_function_v2(db_->getHandle(), "torvan_content_uid", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, ContentUid, nullptr, nullptr, nullptr);
        Migrate();
        return 0;
    });
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Migrate() {
    // Up to date, the usual case: no write lock is taken (another program may hold it).
    if (db_->execAndGet("PRAGMA user_version").getInt() >= kSchemaVersion) return;
    // Taking the write lock at the start makes a second program wait here, and not between the
    // steps.
    SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    // Read again inside the transaction: another copy may have migrated meanwhile.
    const int version = db_->execAndGet("PRAGMA user_version").getInt();
    // Leaving without a commit rolls back, and nothing has been changed yet.
    if (version >= kSchemaVersion) return;
    // Step v leads from version v to v + 1: a file at 3 with a schema version of 5 runs steps 3
    // and 4. Steps and version number are committed together, so a step that fails leaves the file
    // at its old version.
    for (int v = version; v < kSchemaVersion; ++v) db_->exec(kMigrationSteps[static_cast<std::size_t>(v)].sqlite);
    // PRAGMA takes no bound value; the number is our own constant.
    db_->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    t.commit();
}

// IMMEDIATE takes the write lock at once, where the busy timeout applies. A transaction that began
// by reading could be refused at its first write without any waiting.
std::int64_t SqliteStore::AddSession(const SessionInfo& s) {
    return Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        const std::int64_t id = InsertSession(s);
        t.commit();
        return id;
    });
}

// Session and first entry are committed together, so a failure leaves no session without its
// entry. Returns the session's id, then the entry's. e is taken by value because its sessionId is
// set here.
std::pair<std::int64_t, std::int64_t> SqliteStore::AddSessionWithEntry(const SessionInfo& s, Entry e) {
    return Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        e.sessionId = InsertSession(s);
        const std::int64_t entry = InsertEntry(e);
        t.commit();
        return std::pair{e.sessionId, entry};
    });
}

// Opens no transaction of its own; the caller holds one. A new uid is made each time and s.id is
// ignored, so adding the same SessionInfo twice gives two sessions.
std::int64_t SqliteStore::InsertSession(const SessionInfo& s) {
    SQLite::Statement q(*db_,
                        "INSERT INTO session(uid, started_at, version, adapter_kind, adapter_name, port, "
                        "language, model_section, model_name, bike, bench) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::bind(q, NewUid(), s.startedAt, s.version, s.adapterKind, s.adapterName, s.port, s.language, s.modelSection,
                 s.modelName, s.bike, s.bench);
    q.exec();
    return db_->getLastInsertRowid();
}

std::int64_t SqliteStore::AddEntry(const Entry& e) {
    return Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        const std::int64_t id = InsertEntry(e);
        t.commit();
        return id;
    });
}

// Writes the entry and then brings its pending row into line, so the caller must hold a
// transaction around it. An entry without a uid gets a new one and is always inserted; with a
// known uid the row is updated and session_id is left alone.
std::int64_t SqliteStore::InsertEntry(const Entry& e) {
    const std::string uid = e.uid.empty() ? NewUid() : e.uid;
    {
        // Written again under its id, the entry replaces what was there (a
        // pending entry completed); it stays in the session it began in.
        SQLite::Statement q(*db_,
                            "INSERT INTO entry(uid, session_id, at, kind, outcome, duration_ms, codes, pulses, "
                            "hold_ms, switch_changes, settings, samples, confirmed_empty, speedometer, digits, video) "
                            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(uid) DO UPDATE SET at = excluded.at, "
                            "kind = excluded.kind, outcome = excluded.outcome, duration_ms = excluded.duration_ms, "
                            "codes = excluded.codes, pulses = excluded.pulses, hold_ms = excluded.hold_ms, "
                            "switch_changes = excluded.switch_changes, settings = excluded.settings, "
                            "samples = excluded.samples, confirmed_empty = excluded.confirmed_empty, "
                            "speedometer = excluded.speedometer, digits = excluded.digits, video = excluded.video");
        // While the entry is pending its own outcome is not written; the column holds the marker
        // that AddMissingRows() looks for.
        SQLite::bind(q, uid, e.sessionId, e.at, KindKey(e.kind), e.pending ? kPendingOutcome : OutcomeKey(e.outcome),
                     e.durationMs, CodesText(e.codes), e.pulses, e.holdMs, e.switchChanges, SettingsText(e.settings));
        const std::string samples = PackSamples(e.samples);
        // Placeholders count from 1, and the eleven values above took 1 to 11. From here they are
        // bound singly, as bind() with only an index stores NULL for an optional value that is not
        // set.
        q.bind(12, samples.data(), static_cast<int>(samples.size()));
        if (e.confirmedEmpty)
            q.bind(13, *e.confirmedEmpty ? 1 : 0);
        else
            q.bind(13);
        if (e.speedometer)
            q.bind(14, SpeedometerText(*e.speedometer));
        else
            q.bind(14);
        if (e.digits)
            q.bind(15, DigitsText(*e.digits));
        else
            q.bind(15);
        if (e.video)
            q.bind(16, VideoText(*e.video));
        else
            q.bind(16);
        q.exec();
    }
    // The id is looked up because the last insert rowid does not tell it when the statement
    // updated an existing row.
    SQLite::Statement idOf(*db_, "SELECT id FROM entry WHERE uid = ?");
    idOf.bind(1, uid);
    idOf.executeStep();
    const std::int64_t id = idOf.getColumn(0).getInt64();
    // Writing a pending entry again refreshes its one row, for example with a newer heartbeat. An
    // ended entry loses the row; where there was none, the DELETE does nothing.
    if (e.pending) {
        SQLite::Statement p(*db_,
                            "INSERT OR REPLACE INTO pending(entry_id, boot_id, pid, line_on_ms, driven_ms, "
                            "heartbeat_ms) VALUES(?,?,?,?,?,?)");
        SQLite::bind(p, id, e.pending->bootId, e.pending->pid, e.pending->lineOnMs, e.pending->drivenMs,
                     e.pending->heartbeatMs);
        p.exec();
    } else {
        SQLite::Statement p(*db_, "DELETE FROM pending WHERE entry_id = ?");
        p.bind(1, id);
        p.exec();
    }
    return id;
}

// An id that is not in the file changes nothing and raises no error.
void SqliteStore::SetConfirmed(std::int64_t resetEntryId, bool empty) {
    Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement q(*db_, "UPDATE entry SET confirmed_empty = ? WHERE id = ?");
        SQLite::bind(q, empty ? 1 : 0, resetEntryId);
        q.exec();
        t.commit();
        return 0;
    });
}

// An empty filter field matches everything. The id as second sort key fixes the order of entries
// with the same time, so that pages taken with offset and limit neither repeat nor skip one.
// Samples and settings are not read, which keeps long lists cheap.
std::vector<EntrySummary> SqliteStore::List(const Filter& filter, std::size_t offset, std::size_t limit) const {
    return Guard([&] {
        SQLite::Statement q(*db_, "SELECT " + kHeadColumns + ", s.model_name, s.bike" + kHeadTables +
                                      " JOIN session s ON s.id = e.session_id "
                                      "WHERE (?1 = '' OR s.bike = ?1) AND (?2 = '' OR s.model_name = ?2) "
                                      "ORDER BY e.at DESC, e.id DESC LIMIT ?3 OFFSET ?4");
        // SQLite takes a negative limit as none.
        const auto toSql = [](std::size_t n) {
            // The largest size_t, for example, would not fit SQLite's signed number and becomes
            // -1. As an offset, a negative number counts as 0.
            return n > static_cast<std::size_t>(INT64_MAX) ? std::int64_t{-1} : static_cast<std::int64_t>(n);
        };
        SQLite::bind(q, filter.bike, filter.modelName, toSql(limit), toSql(offset));
        std::vector<EntrySummary> list;
        while (q.executeStep()) {
            EntrySummary s;
            HeadFromRow(q, s);
            // The two session columns follow directly after the head's.
            s.modelName = q.getColumn(kHeadColumnCount).getString();
            s.bike = q.getColumn(kHeadColumnCount + 1).getString();
            list.push_back(std::move(s));
        }
        return list;
    });
}

// nullopt means that there is no such entry; a failing database throws instead. The entry's uid is
// not loaded.
std::optional<Entry> SqliteStore::LoadEntry(std::int64_t id) const {
    return Guard([&]() -> std::optional<Entry> {
        SQLite::Statement q(*db_, "SELECT " + kEntryColumns + kHeadTables + " WHERE e.id = ?");
        q.bind(1, id);
        if (!q.executeStep()) return std::nullopt;
        return EntryFromRow(q);
    });
}

std::optional<SessionInfo> SqliteStore::LoadSession(std::int64_t id) const {
    return Guard([&]() -> std::optional<SessionInfo> {
        SQLite::Statement q(*db_,
                            "SELECT id, started_at, version, adapter_kind, adapter_name, port, language, "
                            "model_section, model_name, bike, bench FROM session WHERE id = ?");
        q.bind(1, id);
        if (!q.executeStep()) return std::nullopt;
        return SessionFromRow(q);
    });
}

// Oldest first, the reverse of List(), with the id deciding between equal times. An unknown
// session gives an empty list.
std::vector<Entry> SqliteStore::SessionEntries(std::int64_t sessionId) const {
    return Guard([&] {
        SQLite::Statement q(*db_,
                            "SELECT " + kEntryColumns + kHeadTables + " WHERE e.session_id = ? ORDER BY e.at, e.id");
        q.bind(1, sessionId);
        std::vector<Entry> entries;
        while (q.executeStep()) entries.push_back(EntryFromRow(q));
        return entries;
    });
}

// The session's row stays even when this was its last entry; Bikes() and Models() leave such a
// session out.
void SqliteStore::DeleteEntry(std::int64_t id) {
    Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement q(*db_, "DELETE FROM entry WHERE id = ?");
        q.bind(1, id);
        q.exec();
        t.commit();
        return 0;
    });
}

std::vector<std::string> SqliteStore::Bikes() const {
    return Guard([&] {
        // Only bikes that still have an entry: deleting a bike's last entry takes it off the filter.
        SQLite::Statement q(*db_,
                            "SELECT DISTINCT bike FROM session s WHERE bike <> '' AND "
                            "EXISTS (SELECT 1 FROM entry e WHERE e.session_id = s.id) ORDER BY bike");
        return Strings(q);
    });
}

// Follows the same rule as Bikes(): a model without any entry left is not offered.
std::vector<std::string> SqliteStore::Models() const {
    return Guard([&] {
        SQLite::Statement q(*db_,
                            "SELECT DISTINCT model_name FROM session s WHERE model_name <> '' AND "
                            "EXISTS (SELECT 1 FROM entry e WHERE e.session_id = s.id) ORDER BY model_name");
        return Strings(q);
    });
}

// Names one session's bike and, if asked, carries the name on to later sessions of the same model
// that have no name or the same old one. With sessions 5, 6 and 7 of one model named '', '' and
// 'B', naming 5 'A' also names 6 and leaves 7.
void SqliteStore::NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) {
    const std::string name = platform::SafeText(bike, kBikeNameLength);
    Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        // Later sessions that another bike's name was given stay that bike's.
        SQLite::Statement old(*db_, "SELECT bike FROM session WHERE id = ?");
        old.bind(1, sessionId);
        // The old name is read before the UPDATE overwrites it; it lets a corrected name reach the
        // sessions that took over the earlier one. An unknown session gives "", and the UPDATE
        // then matches no row.
        const std::string before = old.executeStep() ? old.getColumn(0).getString() : "";
        old.reset();
        SQLite::Statement q(*db_, laterOfSameModel
                                      ? "UPDATE session SET bike = ?1 WHERE id = ?2 OR (id > ?2 AND model_name = "
                                        "(SELECT model_name FROM session WHERE id = ?2) AND (bike = '' OR bike = ?3))"
                                      : "UPDATE session SET bike = ?1 WHERE id = ?2");
        SQLite::bind(q, name, sessionId);
        // Only the longer statement has a third placeholder; binding it on the other would fail.
        if (laterOfSameModel) q.bind(3, before);
        q.exec();
        t.commit();
        return 0;
    });
}

// Merges a file at most once per name: the merged table remembers the name, and a second call
// returns 0. The check comes first because attaching a missing file on this connection would
// create it.
std::size_t SqliteStore::MergeFrom(const std::string& file, const std::string& name) {
    const HistoryFileCheck check = CheckHistoryFile(file, kSchemaVersion);
    if (check.kind != HistoryFileCheck::Kind::Ours)
        throw StoreError(StoreError::Reason::Foreign, file + ": " + (check.why.empty() ? "no history" : check.why));
    return Guard([&] {
        std::size_t added = 0;
        // Declared before the transaction and so destroyed after it: the file is detached once the
        // transaction has been committed or rolled back.
        Attached other(*db_, file);
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement seen(*db_, "SELECT 1 FROM merged WHERE name = ?");
        seen.bind(1, name);
        if (!seen.executeStep()) {
            added = AddMissingRows();
            // The note belongs to the same transaction as the rows, so a merge that fails is not
            // remembered as done.
            SQLite::Statement note(*db_, "INSERT INTO merged(name) VALUES(?)");
            note.bind(1, name);
            note.exec();
        }
        t.commit();
        return added;
    });
}

// The path is bound as a value, so quotes in it need no care. AddMissingRows() addresses the file
// by the fixed name "other", which allows one attachment at a time.
SqliteStore::Attached::Attached(SQLite::Database& db, const std::string& file) : db_(db) {
    SQLite::Statement attach(db_, "ATTACH DATABASE ? AS other");
    attach.bind(1, file);
    attach.exec();
}

SqliteStore::Attached::~Attached() {
    try {
        db_.exec("DETACH DATABASE other");
    } catch (const SQLite::Exception&) {
        // Only while a transaction still runs, and that one is rolled back;
        // the connection closes the attachment with it.
    }
}

// Brings over what the attached file has and this one lacks, and returns how many entries were
// added or completed. Needs a file attached as "other" and a transaction around it, since its
// steps build on each other: completed entries, then sessions, then entries, then pending rows.
std::size_t SqliteStore::AddMissingRows() {
    // An entry pending here that ended there (results that waited when the
    // program ended) takes the ended one's content.
    const std::string endedThere =
        "SELECT e.id FROM entry e JOIN other.entry o ON o.uid = e.uid WHERE e.id IN (SELECT entry_id FROM pending) "
        "AND o.id NOT IN (SELECT entry_id FROM other.pending)";
    // Must run before the DELETE below: the condition finds its entries through the pending rows
    // that the DELETE removes.
    db_->exec(
        "UPDATE entry SET at = o.at, kind = o.kind, outcome = o.outcome, duration_ms = o.duration_ms, "
        "codes = o.codes, pulses = o.pulses, hold_ms = o.hold_ms, switch_changes = o.switch_changes, "
        "settings = o.settings, samples = o.samples, confirmed_empty = o.confirmed_empty, "
        "speedometer = o.speedometer, digits = o.digits, video = o.video FROM other.entry o WHERE o.uid = entry.uid "
        "AND entry.id IN (" +
        endedThere + ")");
    // The same condition picks the same rows again, so the number deleted is the number of entries
    // completed.
    const int ended = db_->exec("DELETE FROM pending WHERE entry_id IN (" + endedThere + ")");
    // Sessions and entries this file lacks, by their ids: the same file
    // twice, or a copy of this one, adds nothing. Oldest first, so the rows
    // keep their order.
    db_->exec(
        "INSERT INTO session(uid, started_at, version, adapter_kind, adapter_name, port, language, "
        "model_section, model_name, bike, bench) SELECT uid, started_at, version, adapter_kind, adapter_name, port, "
        "language, model_section, model_name, bike, bench FROM other.session o "
        "WHERE NOT EXISTS (SELECT 1 FROM session s WHERE s.uid = o.uid) ORDER BY o.id");
    // Numeric ids differ between files, so the session is found by uid: session 3 over there may
    // be session 8 here. The sessions were added just before, so the lookup finds one for each
    // entry.
    const auto added = static_cast<std::size_t>(
        db_->exec("INSERT INTO entry(uid, session_id, at, kind, outcome, duration_ms, codes, pulses, hold_ms, "
                  "switch_changes, settings, samples, confirmed_empty, speedometer, digits, video) "
                  "SELECT o.uid, (SELECT s.id FROM session s WHERE s.uid = os.uid), o.at, o.kind, o.outcome, "
                  "o.duration_ms, o.codes, o.pulses, o.hold_ms, o.switch_changes, o.settings, o.samples, "
                  "o.confirmed_empty, o.speedometer, o.digits, o.video FROM other.entry o JOIN other.session os ON "
                  "os.id = o.session_id "
                  "WHERE NOT EXISTS (SELECT 1 FROM entry e WHERE e.uid = o.uid) ORDER BY o.id"));
    // Entries still under way there keep that state here. The test on the outcome leaves out
    // entries that have ended here, and OR IGNORE keeps a pending row this file already has.
    db_->exec(
        "INSERT OR IGNORE INTO pending(entry_id, boot_id, pid, line_on_ms, driven_ms, heartbeat_ms) "
        "SELECT e.id, op.boot_id, op.pid, op.line_on_ms, op.driven_ms, op.heartbeat_ms FROM other.pending op "
        "JOIN other.entry o ON o.id = op.entry_id JOIN entry e ON e.uid = o.uid WHERE e.outcome = 'pending'");
    return added + static_cast<std::size_t>(ended);
}

// Makes a copy of the file with the current schema and leaves the original untouched. On any
// failure after the checks, the copy is removed before the error goes on.
void SqliteStore::MigratedCopy(const std::string& file, const std::string& copy) {
    const HistoryFileCheck check = CheckHistoryFile(file, kSchemaVersion);
    if (check.kind == HistoryFileCheck::Kind::Absent)
        throw StoreError(StoreError::Reason::Unreadable, file + ": no such file");
    if (check.kind == HistoryFileCheck::Kind::Newer)
        throw StoreError(StoreError::Reason::Unreadable,
                         file + ": written by a newer version of TORVAN (" + check.why + ")");
    if (check.kind != HistoryFileCheck::Kind::Ours)
        throw StoreError(StoreError::Reason::Foreign, file + ": " + check.why);
    // VACUUM INTO refuses a target that already has content, such as one left by a run that was
    // cut short.
    RemoveCopy(copy);
    try {
        SQLite::Database source(ReadOnlyUri(file), SQLite::OPEN_READONLY | SQLite::OPEN_URI, kDefaultBusyMs);
        // Writes one consistent state of the source, including changes that are still only in its
        // write-ahead log.
        SQLite::Statement q(source, "VACUUM INTO ?");
        q.bind(1, copy);
        q.exec();
    } catch (const SQLite::Exception& e) {
        RemoveCopy(copy);
        throw StoreError(StoreError::Reason::Unreadable, file + ": " + e.what());
    }
    try {
        // The temporary store migrates in its constructor and closes at the end of the statement,
        // so the copy is free for attaching afterwards.
        SqliteStore{copy};  // brings the copy's schema up to date
    } catch (...) {
        RemoveCopy(copy);
        throw;
    }
}

// Also removes the files SQLite may keep beside a database. Errors are dropped, so a file that is
// not there does no harm.
void SqliteStore::RemoveCopy(const std::string& copy) {
    std::error_code ec;
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(copy + tail, ec);
}

// The process id in the copy's name keeps two programs importing into the same history from using
// one file. The copy is removed on success and on failure alike.
ImportCount SqliteStore::Import(const std::string& file) {
    // The file is read, never changed: a consistent copy of it (its log
    // included) is brought up to date beside this history and merged from.
    const std::string copy = path_ + ".import-" + std::to_string(::getpid());
    MigratedCopy(file, copy);
    try {
        const ImportCount count = Guard([&] {
            ImportCount n;
            // Lives inside the lambda, so the copy is detached before RemoveCopy() deletes it.
            Attached other(*db_, copy);
            SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
            const int before = db_->execAndGet("SELECT count(*) FROM other.entry").getInt();
            n.added = AddMissingRows();
            // Of 10 entries in the file with 3 added, 7 were here already. An entry that was
            // pending here and got completed counts as added.
            n.alreadyHere = static_cast<std::size_t>(before) - n.added;
            t.commit();
            return n;
        });
        RemoveCopy(copy);
        return count;
    } catch (...) {
        RemoveCopy(copy);
        throw;
    }
}

// Hands over every ended entry, whether or not a store has it.
void SqliteStore::Transfer(const std::function<void(const SessionTransfer&)>& each) const {
    TransferSome(nullptr, each);
}

void SqliteStore::TransferUnsent(const std::string& storeUid,
                                 const std::function<void(const SessionTransfer&)>& each) const {
    TransferSome(&storeUid, each);
}

// Works in two passes: it first lists the sessions with at least one qualifying entry, then loads
// and hands over the entries session by session, oldest first. A null unsentTo means that no store
// is considered.
void SqliteStore::TransferSome(const std::string* unsentTo,
                               const std::function<void(const SessionTransfer&)>& each) const {
    // An entry qualifies when it has ended and (with a store named) has not reached that store.
    const std::string qualifies =
        "p.entry_id IS NULL AND (?1 IS NULL OR e.uid NOT IN (SELECT entry_uid FROM sent WHERE store_uid = ?1))";
    // NULL makes "?1 IS NULL" true, so the look into the sent table drops out of the condition.
    const auto bindStore = [&](SQLite::Statement& q) {
        if (unsentTo)
            q.bind(1, *unsentTo);
        else
            q.bind(1);
    };
    std::vector<std::pair<std::int64_t, SessionTransfer>> sessions;
    Guard([&] {
        SQLite::Statement q(*db_,
                            "SELECT id, started_at, version, adapter_kind, adapter_name, port, language, "
                            "model_section, model_name, bike, bench, uid FROM session s WHERE EXISTS (SELECT 1" +
                                kHeadTables + " WHERE e.session_id = s.id AND " + qualifies + ") ORDER BY id");
        bindStore(q);
        while (q.executeStep()) {
            SessionTransfer t;
            t.session = SessionFromRow(q);
            // The uid follows the eleven columns that SessionFromRow() reads.
            t.uid = q.getColumn(11).getString();
            sessions.emplace_back(t.session.id, std::move(t));
        }
        return 0;
    });
    // One session's entries at a time: a long history is never held whole.
    for (auto& [id, transfer] : sessions) {
        Guard([&] {
            SQLite::Statement q(*db_, "SELECT " + kEntryColumns + ", e.uid" + kHeadTables + " WHERE " + qualifies +
                                          " AND e.session_id = ?2 ORDER BY e.id");
            bindStore(q);
            q.bind(2, id);
            while (q.executeStep()) {
                Entry e = EntryFromRow(q);
                // EntryFromRow() leaves the uid out, so it is taken from the column selected after
                // the entry's own.
                e.uid = q.getColumn(kEntryColumnCount).getString();
                transfer.entries.push_back(std::move(e));
            }
            return 0;
        });
        // Called outside Guard() and with no statement open, so the receiver may write to this
        // store, as SyncOnce() does with MarkSent(). What it throws reaches the caller unchanged
        // and ends the transfer.
        each(transfer);
        transfer.entries.clear();
    }
}

// Notes all the entries in one transaction. Entries already noted for this store are passed over,
// so repeating the call is harmless.
void SqliteStore::MarkSent(const std::string& storeUid, const std::vector<std::string>& entryUids) {
    Guard([&] {
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement q(*db_, "INSERT OR IGNORE INTO sent(store_uid, entry_uid) VALUES(?, ?)");
        for (const auto& uid : entryUids) {
            SQLite::bind(q, storeUid, uid);
            q.exec();
            // A statement that has run must be reset before it can be bound and run for the next
            // uid.
            q.reset();
        }
        t.commit();
        return 0;
    });
}

std::vector<SqliteStore::Rename> SqliteStore::Renamed() const {
    return Guard([&] {
        std::vector<Rename> renamed;
        SQLite::Statement q(*db_, "SELECT session_uid, bike FROM renamed ORDER BY rowid");
        while (q.executeStep()) renamed.push_back({q.getColumn(0).getString(), q.getColumn(1).getString()});
        return renamed;
    });
}

// The bike is compared as well: if the session was given another name after Renamed() was read,
// that newer row does not match and stays for the next pass.
void SqliteStore::RenameSent(const Rename& rename) {
    Guard([&] {
        SQLite::Statement q(*db_, "DELETE FROM renamed WHERE session_uid = ? AND bike = ?");
        SQLite::bind(q, rename.sessionUid, rename.bike);
        q.exec();
        return 0;
    });
}

// Counts by the same rule as TransferSome(), so an entry still pending is not counted as waiting.
std::size_t SqliteStore::UnsentCount(const std::string& storeUid) const {
    return Guard([&] {
        // Without a store known yet, the entries that reached none.
        SQLite::Statement q(*db_, "SELECT count(*)" + kHeadTables +
                                      " WHERE p.entry_id IS NULL AND e.uid NOT IN (SELECT entry_uid FROM sent "
                                      "WHERE ?1 = '' OR store_uid = ?1)");
        q.bind(1, storeUid);
        q.executeStep();
        return static_cast<std::size_t>(q.getColumn(0).getInt64());
    });
}

// Adds a session received from another store. Adding the same transfer of 5 entries twice gives 5
// added, then 5 already here. A session already known keeps its own data and only gains the
// entries it lacks.
ImportCount SqliteStore::AddTransfer(const SessionTransfer& transfer) {
    return Guard([&] {
        ImportCount n;
        SQLite::Transaction t(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        const SessionInfo& s = transfer.session;
        SQLite::Statement add(*db_,
                              "INSERT INTO session(uid, started_at, version, adapter_kind, adapter_name, port, "
                              "language, model_section, model_name, bike, bench) VALUES(?,?,?,?,?,?,?,?,?,?,?) "
                              "ON CONFLICT(uid) DO NOTHING");
        SQLite::bind(add, transfer.uid, s.startedAt, s.version, s.adapterKind, s.adapterName, s.port, s.language,
                     s.modelSection, s.modelName, s.bike, s.bench);
        add.exec();
        // When the session existed, the INSERT did nothing and left no new rowid, so the id is
        // read by uid.
        SQLite::Statement idOf(*db_, "SELECT id FROM session WHERE uid = ?");
        idOf.bind(1, transfer.uid);
        idOf.executeStep();
        const std::int64_t sessionId = idOf.getColumn(0).getInt64();
        for (Entry e : transfer.entries) {
            SQLite::Statement known(*db_, "SELECT 1 FROM entry WHERE uid = ?");
            known.bind(1, e.uid);
            // An entry without a uid cannot be recognised; it is added each time and gets a uid in
            // InsertEntry().
            if (!e.uid.empty() && known.executeStep()) {
                ++n.alreadyHere;
                continue;
            }
            // The id it came with belongs to the sender's file.
            e.sessionId = sessionId;
            // With pending cleared, InsertEntry() writes the entry's real outcome and no pending
            // row.
            e.pending.reset();
            InsertEntry(e);
            ++n.added;
        }
        t.commit();
        return n;
    });
}

// An impatient store does not wait for a lock: a call that meets one fails at once with the reason
// Busy. Patient again, it waits up to the time given to the constructor.
void SqliteStore::SetPatient(bool patient) {
    Guard([&] {
        db_->setBusyTimeout(patient ? busyMs_ : 0);
        return 0;
    });
}

void SqliteStore::BackUp(const std::string& file) const {
    namespace fs = std::filesystem;
    // Written under a temporary name beside the target and renamed when
    // complete: an earlier backup is replaced only by a whole one.
    const std::string temp = file + ".partial-" + std::to_string(::getpid());
    std::error_code ec;
    // A leftover of the same name would make the VACUUM INTO in CopyTo() fail.
    fs::remove(temp, ec);
    try {
        CopyTo(temp);
    } catch (const StoreError&) {
        fs::remove(temp, ec);
        throw;
    }
    // The temporary file lies in the target's folder, so this is a rename within one file system
    // and not a copy.
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw StoreError(StoreError::Reason::Unreadable, file + ": " + ec.message());
    }
}

// The target must not exist yet or must be empty. A failure may leave part of it behind, which the
// caller removes, as BackUp() does.
void SqliteStore::CopyTo(const std::string& file) const {
    Guard([&] {
        // One read transaction: the copy is the state when it began.
        SQLite::Statement q(*db_, "VACUUM INTO ?");
        q.bind(1, file);
        q.exec();
        return 0;
    });
}

// SQLite answers "ok" for a sound file. Otherwise it may list several problems, of which the first
// is returned.
std::string SqliteStore::IntegrityCheck() const {
    return Guard([&] { return db_->execAndGet("PRAGMA integrity_check").getString(); });
}

}  // namespace record
