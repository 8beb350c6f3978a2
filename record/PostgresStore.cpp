/*
 * Keeps the history in a PostgreSQL database through libpqxx: sessions, their entries, and a
 * pending row beside an entry that is not finished yet. The constructor refuses a connection
 * string with a password, then brings the schema up to date before anything else can run. The
 * public methods run their statements inside Guard, which turns libpqxx exceptions into StoreError
 * and drops a connection that can no longer be used; Connection then opens a new one on the next
 * call. The writing helpers take an open transaction and leave the commit to their caller, so
 * several inserts succeed or fail together. Rows are read by column position, so the column lists
 * and the reading functions must change together. Copies to and from SQLite files go session by
 * session through SessionTransfer.
 */
#include "record/PostgresStore.h"

#include <unistd.h>

#include <libpq-fe.h>
#include <filesystem>

#include <pqxx/pqxx>
#include <sstream>

#include "platform/util/Numbers.h"
#include "platform/util/SafeText.h"
#include "record/HistoryFile.h"
#include "record/SqliteStore.h"

namespace record {

namespace {

// Serialises migrations of one database: the number is kHistoryApplicationId.
constexpr long long kMigrationLock = 1414942257;

// The columns of an entry's head, then (for a whole entry) the rest.
const std::string kHeadColumns = kEntryHeadColumns;
// Also the index of the first column after the head: EntryFromRow and List count on from here.
constexpr int kHeadColumnCount = kEntryHeadColumnCount;
const std::string kHeadTables = kEntryHeadTables;
// EntryFromRow reads these five extra columns in this order. The samples leave the server as hex
// text, which FromHex turns back into bytes.
const std::string kEntryColumns =
    kHeadColumns + ", e.duration_ms, e.settings, encode(e.samples, 'hex'), e.digits, e.video";
// Transfer appends e.uid to the list and reads it at this index, so a column added to
// kEntryColumns must raise the 5 as well.
constexpr int kEntryColumnCount = kHeadColumnCount + 5;  // a column asked for after them comes here
// SessionFromRow reads these eleven columns as indexes 0 to 10. Transfer appends uid and finds it
// at 11, so a column added here moves that index too.
const std::string kSessionColumns =
    "id, started_at, version, adapter_kind, adapter_name, port, language, model_section, model_name, bike, bench";
// Stored as the outcome while an entry has its pending part, in place of the key of e.outcome.
constexpr const char* kPendingOutcome = "pending";

// Two lower-case digits for a byte, high half first: the byte 79 becomes "4f". The loop variable
// is unsigned because a negative char shifted right would index before the table.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The reverse of Hex: "4f" gives 4 * 16 + 15 = 79. The text must hold hex digits only, in either
// case; a single digit left at the end is dropped.
std::string FromHex(const std::string& hex) {
    const auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    return bytes;
}

// A nullable value as a statement parameter: nullptr is NULL.
const char* OrNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// Fills the part that a list row and a whole entry share, from columns 0 to 15. A NULL in an
// optional column leaves that member as it was, so `e` should come in freshly made.
void HeadFromRow(const pqxx::row& r, EntryHead& e) {
    e.id = r[0].as<std::int64_t>();
    e.sessionId = r[1].as<std::int64_t>();
    e.at = r[2].as<std::string>();
    // A key that is not known does not stop the reading: the kind falls back to MotronicReading,
    // and the outcome below to Cancelled.
    e.kind = KindFromKey(r[3].as<std::string>()).value_or(Kind::MotronicReading);
    e.outcome = OutcomeFromKey(r[4].as<std::string>()).value_or(diagnostics::Outcome::Cancelled);
    e.codes = CodesFromText(r[5].as<std::string>());
    e.pulses = r[6].as<int>();
    e.holdMs = r[7].as<int>();
    e.switchChanges = r[8].as<int>();
    if (!r[9].is_null()) e.confirmedEmpty = r[9].as<int>() != 0;
    if (!r[10].is_null()) e.speedometer = SpeedometerFromText(r[10].as<std::string>());
    // Column 11 is NULL for an entry without a pending row, and columns 12 to 15 are read only
    // when it is not, since converting a NULL to a number throws.
    if (!r[11].is_null())
        e.pending = Pending{r[11].as<std::string>(), r[12].as<int>(), r[13].as<std::int64_t>(),
                            r[14].as<std::int64_t>(), r[15].as<std::int64_t>()};
}

// The row must come from kEntryColumns. The uid is not among those columns and stays empty here;
// Transfer sets it from its own extra column.
Entry EntryFromRow(const pqxx::row& r) {
    Entry e;
    HeadFromRow(r, e);
    e.durationMs = r[kHeadColumnCount].as<int>();
    e.settings = SettingsFromText(r[kHeadColumnCount + 1].as<std::string>());
    const std::string samples = FromHex(r[kHeadColumnCount + 2].as<std::string>());
    e.samples = UnpackSamples(samples.data(), static_cast<int>(samples.size()));
    if (!r[kHeadColumnCount + 3].is_null()) e.digits = DigitsFromText(r[kHeadColumnCount + 3].as<std::string>());
    if (!r[kHeadColumnCount + 4].is_null()) e.video = VideoFromText(r[kHeadColumnCount + 4].as<std::string>());
    return e;
}

// The row must start with kSessionColumns. Columns after them are ignored, which lets Transfer use
// the same function with uid appended.
SessionInfo SessionFromRow(const pqxx::row& r) {
    SessionInfo s;
    s.id = r[0].as<std::int64_t>();
    s.startedAt = r[1].as<std::string>();
    s.version = r[2].as<std::string>();
    s.adapterKind = r[3].as<std::string>();
    s.adapterName = r[4].as<std::string>();
    s.port = r[5].as<std::string>();
    s.language = r[6].as<std::string>();
    s.modelSection = r[7].as<std::string>();
    s.modelName = r[8].as<std::string>();
    s.bike = r[9].as<std::string>();
    s.bench = r[10].as<std::string>();
    return s;
}

std::vector<std::string> Strings(const pqxx::result& result) {
    std::vector<std::string> out;
    for (const auto& r : result) out.push_back(r[0].as<std::string>());
    return out;
}

// Adds a session in the caller's transaction and returns the id the database gave it. s.id is not
// used.
std::int64_t InsertSession(pqxx::work& w, const SessionInfo& s, const std::string& uid) {
    return w
        .exec_params1(
            "INSERT INTO session(uid, started_at, version, adapter_kind, adapter_name, port, language, "
            "model_section, model_name, bike, bench) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11) RETURNING id",
            uid, s.startedAt, s.version, s.adapterKind, s.adapterName, s.port, s.language, s.modelSection, s.modelName,
            s.bike, s.bench)[0]
        .as<std::int64_t>();
}

// Inserts an entry, or updates the one with the same uid, and returns the row's id in both cases.
// Nothing is kept until the caller commits, and the entry and its pending row must go in the same
// transaction to stay in step.
std::int64_t InsertEntry(pqxx::work& w, const Entry& e) {
    // Without a uid the entry gets a new one and so becomes a new row. To complete a pending entry
    // the caller must pass the uid it was first written with.
    const std::string uid = e.uid.empty() ? NewUid() : e.uid;
    // Three states are stored: "1" for confirmed empty, "0" for confirmed not empty, NULL for not
    // answered. This and the next three texts are locals because OrNull hands out pointers into
    // them, which must stay valid until the statement has run.
    const std::optional<std::string> confirmed =
        e.confirmedEmpty ? std::optional<std::string>(*e.confirmedEmpty ? "1" : "0") : std::nullopt;
    const std::optional<std::string> speedometer =
        e.speedometer ? std::optional<std::string>(SpeedometerText(*e.speedometer)) : std::nullopt;
    const std::optional<std::string> digits =
        e.digits ? std::optional<std::string>(DigitsText(*e.digits)) : std::nullopt;
    const std::optional<std::string> video = e.video ? std::optional<std::string>(VideoText(*e.video)) : std::nullopt;
    // Written again under its id, the entry replaces what was there (a
    // pending entry completed); it stays in the session it began in.
    const std::int64_t id =
        w.exec_params1(
             "INSERT INTO entry(uid, session_id, at, kind, outcome, duration_ms, codes, pulses, hold_ms, "
             "switch_changes, settings, samples, confirmed_empty, speedometer, digits, video) "
             "VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,decode($12, 'hex'),$13,$14,$15,$16) ON CONFLICT(uid) DO UPDATE "
             "SET at = excluded.at, kind = excluded.kind, outcome = excluded.outcome, duration_ms = "
             "excluded.duration_ms, codes = excluded.codes, pulses = excluded.pulses, hold_ms = excluded.hold_ms, "
             "switch_changes = excluded.switch_changes, settings = excluded.settings, samples = excluded.samples, "
             "confirmed_empty = excluded.confirmed_empty, speedometer = excluded.speedometer, digits = "
             "excluded.digits, video = excluded.video RETURNING id",
             uid, e.sessionId, e.at, KindKey(e.kind), e.pending ? kPendingOutcome : OutcomeKey(e.outcome), e.durationMs,
             CodesText(e.codes), e.pulses, e.holdMs, e.switchChanges, SettingsText(e.settings),
             Hex(PackSamples(e.samples)), OrNull(confirmed), OrNull(speedometer), OrNull(digits), OrNull(video))[0]
            .as<std::int64_t>();
    // An entry written with its pending part gets or refreshes its row here. Written again without
    // it, the entry is finished and the row goes; for an entry that never had one, the DELETE
    // matches nothing.
    if (e.pending)
        w.exec_params0(
            "INSERT INTO pending(entry_id, boot_id, pid, line_on_ms, driven_ms, heartbeat_ms) "
            "VALUES($1,$2,$3,$4,$5,$6) "
            "ON CONFLICT(entry_id) DO UPDATE SET boot_id = excluded.boot_id, pid = excluded.pid, line_on_ms = "
            "excluded.line_on_ms, driven_ms = excluded.driven_ms, heartbeat_ms = excluded.heartbeat_ms",
            id, e.pending->bootId, e.pending->pid, e.pending->lineOnMs, e.pending->drivenMs, e.pending->heartbeatMs);
    else
        w.exec_params0("DELETE FROM pending WHERE entry_id = $1", id);
    return id;
}

// Adds one session with its entries in the caller's transaction, recognising both by uid, so
// repeating a transfer does not double entries that carry one. Of three entries with one already
// present, it counts added = 2 and alreadyHere = 1.
ImportCount AddTransferIn(pqxx::work& w, const SessionTransfer& transfer) {
    ImportCount n;
    const SessionInfo& s = transfer.session;
    w.exec_params0(
        "INSERT INTO session(uid, started_at, version, adapter_kind, adapter_name, port, language, model_section, "
        "model_name, bike, bench) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11) ON CONFLICT(uid) DO NOTHING",
        transfer.uid, s.startedAt, s.version, s.adapterKind, s.adapterName, s.port, s.language, s.modelSection,
        s.modelName, s.bike, s.bench);
    // The id is looked up separately because an insert that ends in DO NOTHING returns no row, and
    // the session may have been here before.
    const auto sessionId = w.exec_params1("SELECT id FROM session WHERE uid = $1", transfer.uid)[0].as<std::int64_t>();
    for (Entry e : transfer.entries) {
        // Without this check InsertEntry would overwrite the entry already here with the incoming
        // one. An entry without a uid cannot be recognised and is added.
        if (!e.uid.empty() && !w.exec_params("SELECT 1 FROM entry WHERE uid = $1", e.uid).empty()) {
            ++n.alreadyHere;
            continue;
        }
        // The incoming session id belongs to the store it came from and means nothing here. The
        // pending part is dropped too, so the entry is stored with its own outcome and no pending
        // row.
        e.sessionId = sessionId;
        e.pending.reset();
        InsertEntry(w, e);
        ++n.added;
    }
    return n;
}

}  // namespace

// Lets libpq parse the string, so both the key=value and the URI form are understood. An empty
// password does not count as named.
bool NamesPassword(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return false;  // not a connection string at all: libpq says so when connecting
    }
    bool named = false;
    // libpq lists the options it knows, whether given or not, and ends the array with a null
    // keyword; val is null for an option the string leaves out.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val) named = true;
    PQconninfoFree(options);
    return named;
}

struct PostgresStore::Link {
    explicit Link(const std::string& connection) : c(connection) {}
    pqxx::connection c;
};

// The password check comes before any connection is made. If it or the migration throws, no store
// object exists, so the other methods can rely on a current schema.
PostgresStore::PostgresStore(std::string connection) : connection_(std::move(connection)) {
    if (NamesPassword(connection_))
        throw StoreError(StoreError::Reason::PasswordNamed,
                         "the connection string holds a password; keep it in ~/.pgpass, PGPASSWORD or a service "
                         "file instead, never in TORVAN's settings");
    Guard([&] {
        Migrate();
        return 0;
    });
}

// Defined after Link because destroying db_ needs the complete type.
PostgresStore::~PostgresStore() = default;

// Connects on first use and again after Guard has dropped the connection. The lock timeout belongs
// to the server session, so a new connection of an impatient store has to be given it again.
PostgresStore::Link& PostgresStore::Connection() const {
    if (!db_) {
        db_ = std::make_unique<Link>(connection_);
        if (!patient_) pqxx::nontransaction(db_->c).exec0("SET lock_timeout = '1ms'");
    }
    return *db_;
}

// Runs `f` and reports libpqxx failures as StoreError with a reason the caller can act on. The
// specific exceptions are caught before the general ones they derive from; with sql_error first, a
// full disk would be reported as Other. A StoreError thrown by `f` itself passes through
// unchanged.
template <class F>
auto PostgresStore::Guard(F&& f) const -> decltype(f()) {
    using R = StoreError::Reason;
    try {
        return f();
    } catch (const pqxx::broken_connection& e) {
        db_.reset();  // opened again at the next call
        // A server that answers but does not let this bench in is not away.
        const std::string why = e.what();
        // The decision rests on the wording: "password authentication failed for user" contains
        // the first text and gives Refused, while "Connection refused" contains none of them and
        // gives Unreachable.
        const bool refused = why.find("authentication failed") != std::string::npos ||
                             why.find("no password supplied") != std::string::npos ||
                             why.find("no pg_hba.conf entry") != std::string::npos;
        throw StoreError(refused ? R::Refused : R::Unreachable, why);
    } catch (const pqxx::disk_full& e) {
        throw StoreError(R::Full, e.what());
    } catch (const pqxx::transaction_rollback& e) {  // a deadlock or a serialisation failure: try again
        throw StoreError(R::Busy, e.what());
    } catch (const pqxx::insufficient_privilege& e) {
        throw StoreError(R::Unreadable, e.what());
    } catch (const pqxx::sql_error& e) {
        // Waiting for a lock beyond an impatient try's limit is being busy.
        if (e.sqlstate() == "55P03") throw StoreError(R::Busy, e.what());
        // After an SQL error the connection is kept: the transaction object rolled back when it
        // left `f`, and the next call can start a new one.
        throw StoreError(R::Other, e.what());
    } catch (const pqxx::in_doubt_error& e) {
        // The connection was lost during a commit, so it is unknown whether the changes were kept.
        // A caller that repeats the write may therefore meet its own earlier rows.
        db_.reset();
        throw StoreError(R::Other, e.what());
    } catch (const pqxx::failure& e) {
        db_.reset();
        throw StoreError(R::Other, e.what());
    }
}

// Checks that the database is this program's own and runs the missing steps in one transaction, so
// a step that fails leaves the old version in place. Called within Guard.
void PostgresStore::Migrate() {
    pqxx::work w(Connection().c);
    // Held until the transaction ends, so a second bench starting at the same time reads the
    // version only after the first has finished.
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    // to_regclass gives NULL for a missing table instead of an error, which would abort the
    // transaction. The first column tells whether the version table exists, the second whether a
    // session or entry table does.
    const auto tables = w.exec1(
        "SELECT to_regclass('torvan_schema') IS NOT NULL, to_regclass('session') IS NOT NULL OR "
        "to_regclass('entry') IS NOT NULL");
    if (!tables[0].as<bool>()) {
        if (tables[1].as<bool>())
            throw StoreError(StoreError::Reason::Foreign,
                             "the database holds tables named like a TORVAN history's, but not one of its own");
        w.exec0("CREATE TABLE torvan_schema(version INTEGER NOT NULL, application_id INTEGER NOT NULL DEFAULT 0)");
        w.exec0("INSERT INTO torvan_schema(version) VALUES(0)");
    }
    const auto row = w.exec1("SELECT version, application_id FROM torvan_schema");
    const int version = row[0].as<int>();
    if (version > kSchemaVersion)
        throw StoreError(StoreError::Reason::Unreadable, "written by a newer version of TORVAN (schema " +
                                                             std::to_string(version) + ", this version knows up to " +
                                                             std::to_string(kSchemaVersion) + ")");
    // The id is compared from version 2 on only: a version table just created stands at version 0
    // with id 0 and would otherwise be rejected as foreign.
    if (version >= 2 && row[1].as<std::int64_t>() != kHistoryApplicationId)
        throw StoreError(StoreError::Reason::Foreign, "the database's version table is not TORVAN's");
    if (version == kSchemaVersion) return;  // nothing to change: the transaction ends unused
    // Step v leads from version v to v + 1: a database at version 9 runs steps 9 and 10 and
    // arrives at 11. An empty step is skipped, but its version still counts.
    for (int v = version; v < kSchemaVersion; ++v)
        if (const char* step = kMigrationSteps[static_cast<std::size_t>(v)].postgres; *step) w.exec0(step);
    w.exec_params0("UPDATE torvan_schema SET version = $1", kSchemaVersion);
    w.commit();
}

int PostgresStore::SchemaVersion() const {
    return Guard([&] {
        pqxx::nontransaction n(Connection().c);
        return n.exec1("SELECT version FROM torvan_schema")[0].as<int>();
    });
}

std::string PostgresStore::StoreUid() const {
    return Guard([&] {
        pqxx::nontransaction n(Connection().c);
        return n.exec1("SELECT store_uid FROM torvan_schema")[0].as<std::string>();
    });
}

// Makes a new session on each call, since the uid is new each time; the same data added twice
// gives two sessions.
std::int64_t PostgresStore::AddSession(const SessionInfo& s) {
    return Guard([&] {
        pqxx::work w(Connection().c);
        const std::int64_t id = InsertSession(w, s, NewUid());
        w.commit();
        return id;
    });
}

std::int64_t PostgresStore::AddEntry(const Entry& e) {
    return Guard([&] {
        pqxx::work w(Connection().c);
        const std::int64_t id = InsertEntry(w, e);
        w.commit();
        return id;
    });
}

// One transaction for both, so a failing entry does not leave a session without entries behind.
// Returns the session's id first, then the entry's.
std::pair<std::int64_t, std::int64_t> PostgresStore::AddSessionWithEntry(const SessionInfo& s, Entry e) {
    return Guard([&] {
        pqxx::work w(Connection().c);
        e.sessionId = InsertSession(w, s, NewUid());
        const std::int64_t entry = InsertEntry(w, e);
        w.commit();
        return std::pair{e.sessionId, entry};
    });
}

// An id that matches no entry changes nothing and raises no error.
void PostgresStore::SetConfirmed(std::int64_t resetEntryId, bool empty) {
    Guard([&] {
        pqxx::work w(Connection().c);
        w.exec_params0("UPDATE entry SET confirmed_empty = $1 WHERE id = $2", empty ? 1 : 0, resetEntryId);
        w.commit();
        return 0;
    });
}

// An empty bike or model name in the filter matches any. With offset 200 and limit 100 the 201st
// to 300th newest entries come back; fewer than the limit means the end was reached. The id
// settles the order of entries with the same time, without which a page could repeat or miss one.
std::vector<EntrySummary> PostgresStore::List(const Filter& filter, std::size_t offset, std::size_t limit) const {
    return Guard([&] {
        pqxx::read_transaction r(Connection().c);
        // LIMIT NULL is no limit.
        const std::optional<std::string> limitText =
            limit == kAll ? std::nullopt : std::optional<std::string>(std::to_string(limit));
        const auto rows = r.exec_params("SELECT " + kHeadColumns + ", s.model_name, s.bike" + kHeadTables +
                                            " JOIN session s ON s.id = e.session_id "
                                            "WHERE ($1 = '' OR s.bike = $1) AND ($2 = '' OR s.model_name = $2) "
                                            "ORDER BY e.at DESC, e.id DESC LIMIT $3::bigint OFFSET $4::bigint",
                                        filter.bike, filter.modelName, OrNull(limitText), std::to_string(offset));
        std::vector<EntrySummary> list;
        list.reserve(rows.size());
        for (const auto& row : rows) {
            EntrySummary s;
            HeadFromRow(row, s);
            // The two session columns follow directly after the head, in the order the query names
            // them.
            s.modelName = row[kHeadColumnCount].as<std::string>();
            s.bike = row[kHeadColumnCount + 1].as<std::string>();
            list.push_back(std::move(s));
        }
        return list;
    });
}

// Gives nothing for an id that is not there, such as an entry another bench has deleted since it
// was listed; that is not an error.
std::optional<Entry> PostgresStore::LoadEntry(std::int64_t id) const {
    return Guard([&]() -> std::optional<Entry> {
        pqxx::read_transaction r(Connection().c);
        const auto rows = r.exec_params("SELECT " + kEntryColumns + kHeadTables + " WHERE e.id = $1", id);
        if (rows.empty()) return std::nullopt;
        return EntryFromRow(rows[0]);
    });
}

std::optional<SessionInfo> PostgresStore::LoadSession(std::int64_t id) const {
    return Guard([&]() -> std::optional<SessionInfo> {
        pqxx::read_transaction r(Connection().c);
        const auto rows = r.exec_params("SELECT " + kSessionColumns + " FROM session WHERE id = $1", id);
        if (rows.empty()) return std::nullopt;
        return SessionFromRow(rows[0]);
    });
}

// Oldest first, the opposite of List. Pending entries are included, and an unknown session gives
// an empty vector.
std::vector<Entry> PostgresStore::SessionEntries(std::int64_t sessionId) const {
    return Guard([&] {
        pqxx::read_transaction r(Connection().c);
        std::vector<Entry> entries;
        for (const auto& row : r.exec_params(
                 "SELECT " + kEntryColumns + kHeadTables + " WHERE e.session_id = $1 ORDER BY e.at, e.id", sessionId))
            entries.push_back(EntryFromRow(row));
        return entries;
    });
}

// The session's row stays even when this was its last entry; Bikes, Models and Transfer pass over
// sessions without entries.
void PostgresStore::DeleteEntry(std::int64_t id) {
    Guard([&] {
        pqxx::work w(Connection().c);
        w.exec_params0("DELETE FROM entry WHERE id = $1", id);
        w.commit();
        return 0;
    });
}

std::vector<std::string> PostgresStore::Bikes() const {
    return Guard([&] {
        pqxx::read_transaction r(Connection().c);
        // Only bikes that still have an entry: deleting a bike's last entry takes it off the filter.
        return Strings(
            r.exec("SELECT DISTINCT bike FROM session s WHERE bike <> '' AND "
                   "EXISTS (SELECT 1 FROM entry e WHERE e.session_id = s.id) ORDER BY bike"));
    });
}

std::vector<std::string> PostgresStore::Models() const {
    return Guard([&] {
        pqxx::read_transaction r(Connection().c);
        return Strings(
            r.exec("SELECT DISTINCT model_name FROM session s WHERE model_name <> '' AND "
                   "EXISTS (SELECT 1 FROM entry e WHERE e.session_id = s.id) ORDER BY model_name"));
    });
}

// Names the session's motorcycle and, with `laterOfSameModel`, also later sessions of that model
// which have no name or still the old one. "Later" goes by id. With sessions 3, 5 and 9 unnamed
// and 7 named B, all of one model, naming 3 as A changes 3, 5 and 9 and leaves 7.
void PostgresStore::NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) {
    const std::string name = platform::SafeText(bike, kBikeNameLength);
    Guard([&] {
        pqxx::work w(Connection().c);
        // The session's row is locked first: two benches naming at once do it one after the other.
        const auto before = w.exec_params("SELECT bike FROM session WHERE id = $1 FOR UPDATE", sessionId);
        // Read before the update so that a renaming reaches the sessions that shared the old name.
        // For an unknown session it is empty, and the updates below match no row.
        const std::string old = before.empty() ? "" : before[0][0].as<std::string>();
        // Later sessions that another bike's name was given stay that bike's.
        if (laterOfSameModel)
            w.exec_params0(
                "UPDATE session SET bike = $1 WHERE id = $2 OR (id > $2 AND model_name = "
                "(SELECT model_name FROM session WHERE id = $2) AND (bike = '' OR bike = $3))",
                name, sessionId, old);
        else
            w.exec_params0("UPDATE session SET bike = $1 WHERE id = $2", name, sessionId);
        w.commit();
        return 0;
    });
}

// Finds the session by uid, which stays the same across stores while ids differ, and tells whether
// there was such a session.
bool PostgresStore::NameBikeOf(const std::string& sessionUid, const std::string& bike) {
    const std::string name = platform::SafeText(bike, kBikeNameLength);
    return Guard([&] {
        pqxx::work w(Connection().c);
        const auto changed = w.exec_params("UPDATE session SET bike = $1 WHERE uid = $2", name, sessionUid);
        w.commit();
        return changed.affected_rows() > 0;
    });
}

// A patient store waits for a lock as long as it takes, because a timeout of 0 switches the limit
// off. An impatient one gives up after a millisecond, which Guard reports as Busy.
void PostgresStore::SetPatient(bool patient) {
    if (patient == patient_) return;
    // Noted before the server is told: if the connection proves broken, the next one made by
    // Connection takes the new setting from here.
    patient_ = patient;
    if (!db_) return;  // set when it connects
    Guard([&] {
        // Run outside a transaction block, so the setting takes effect at once and no rollback can
        // undo it.
        pqxx::nontransaction(db_->c).exec0(patient ? "SET lock_timeout = 0" : "SET lock_timeout = '1ms'");
        return 0;
    });
}

// Hands the finished entries to `each`, one session at a time in id order. The read transaction
// stays open during the calls, so `each` must not use this store: its one connection cannot hold a
// second transaction. An exception from `each` ends the copy.
void PostgresStore::Transfer(const std::function<void(const SessionTransfer&)>& each) const {
    Guard([&] {
        // One snapshot for the whole copy, one session's entries at a time.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> r(Connection().c);
        // Sessions whose entries are all pending are left out, so `each` never gets a session
        // without entries.
        const auto sessions = r.exec("SELECT " + kSessionColumns +
                                     ", uid FROM session s WHERE EXISTS (SELECT 1 FROM entry e WHERE "
                                     "e.session_id = s.id AND e.id NOT IN (SELECT entry_id FROM pending)) ORDER BY id");
        for (const auto& row : sessions) {
            SessionTransfer t;
            t.session = SessionFromRow(row);
            t.uid = row[11].as<std::string>();
            for (const auto& e : r.exec_params("SELECT " + kEntryColumns + ", e.uid" + kHeadTables +
                                                   " WHERE e.session_id = $1 AND p.entry_id IS NULL ORDER BY e.id",
                                               t.session.id)) {
                Entry entry = EntryFromRow(e);
                entry.uid = e[kEntryColumnCount].as<std::string>();
                t.entries.push_back(std::move(entry));
            }
            each(t);
        }
        return 0;
    });
}

// The session and its entries are committed together; on an error none of them is added.
ImportCount PostgresStore::AddTransfer(const SessionTransfer& transfer) {
    return Guard([&] {
        pqxx::work w(Connection().c);
        const ImportCount n = AddTransferIn(w, transfer);
        w.commit();
        return n;
    });
}

// Reads the file by way of a temporary SQLite copy and adds its sessions in one transaction, so a
// failure halfway adds nothing. The process id in the name keeps two running programs from using
// the same copy.
ImportCount PostgresStore::Import(const std::string& file) {
    namespace fs = std::filesystem;
    const std::string copy =
        (fs::temp_directory_path() / ("torvan-import-" + std::to_string(::getpid()) + ".sqlite")).string();
    SqliteStore::MigratedCopy(file, copy);
    try {
        const ImportCount count = Guard([&] {
            ImportCount n;
            pqxx::work w(Connection().c);
            // The store is a temporary that lives until Transfer returns, so the copy is closed
            // again before RemoveCopy deletes it.
            SqliteStore(copy, SqliteStore::kDefaultBusyMs, SqliteStore::Access::ReadOnly)
                .Transfer([&](const SessionTransfer& t) {
                    // Each session brings its own counts, summed here: sessions with 2 and 3 new
                    // entries give added = 5.
                    const ImportCount one = AddTransferIn(w, t);
                    n.added += one.added;
                    n.alreadyHere += one.alreadyHere;
                });
            w.commit();
            return n;
        });
        SqliteStore::RemoveCopy(copy);
        return count;
    } catch (...) {
        // Whatever went wrong, the copy is removed and the error goes on to the caller unchanged.
        SqliteStore::RemoveCopy(copy);
        throw;
    }
}

void PostgresStore::BackUp(const std::string& file) const {
    namespace fs = std::filesystem;
    // Written under a temporary name beside the target and renamed when
    // complete: an earlier backup is replaced only by a whole one.
    const std::string part = file + ".part-" + std::to_string(::getpid());
    // A part file left by an earlier process with the same id would otherwise be opened and added
    // to.
    SqliteStore::RemoveCopy(part);
    try {
        {
            // The inner block closes the SQLite store before the rename, so the file is complete
            // when it takes the final name.
            SqliteStore out(part);
            Transfer([&](const SessionTransfer& t) { out.AddTransfer(t); });
        }
        std::error_code ec;
        // The part file lies in the target's own directory, so this is a rename within one file
        // system and not a copy. On failure the earlier backup stays, and the handler below
        // removes the part file.
        fs::rename(part, file, ec);
        if (ec) throw StoreError(StoreError::Reason::Unreadable, file + ": " + ec.message());
        SqliteStore::RemoveCopy(part);
    } catch (...) {
        SqliteStore::RemoveCopy(part);
        throw;
    }
}

}  // namespace record
