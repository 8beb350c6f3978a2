/*
 * Locates the workshop history, brings older or left-over record files into it, and carries out
 * the command line's history commands. The commands report a StoreError on `err` and return an
 * exit status, while ImportOldRecords lets it pass to its caller. An empty `database` means the
 * bench's own file. Reading commands open their store through OpenForReading, which can fall back
 * to that file; importing opens its target directly and has no fallback.
 */
#include "shell/HistoryCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "i18n/HelpPaths.h"
#include "i18n/Languages.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"
#include "platform/util/AppDir.h"
#include "platform/util/UserFolders.h"
#include "record/EntryText.h"
#include "record/PostgresStore.h"
#include "record/Recorder.h"
#include "record/Report.h"
#include "record/SharedSync.h"
#include "record/SqliteStore.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsSchema.h"

namespace shell {

// Without a user folder the record goes to config/ under `appDir`. The file name is appended
// without a separator, so the folder must end with "/".
std::string RecordsPath(const std::string& appDir) {
    const std::string folder = platform::UserFolder(appDir, platform::UserFiles::Data);
    return (folder.empty() ? appDir + "config/" : folder) + "records.sqlite";
}

std::string OldRecordsPath(const std::string& appDir) {
    return platform::IsBuildTree(appDir) ? appDir + "config/records.sqlite" : "";
}

namespace {
// WaitingRecordsPath builds names from these and MergeWaitingRecords finds the files by them.
// Changing either would leave files already waiting under the old pattern unmerged.
constexpr const char* kWaitingPrefix = "waiting-";
constexpr const char* kWaitingSuffix = ".sqlite";
}  // namespace

std::string WaitingRecordsPath(const std::string& recordsPath) {
    namespace fs = std::filesystem;
    // The process ID tells apart runs going on at the same time, the milliseconds runs that get
    // the same ID later: process 812 at 5000 ms gives "waiting-812-5000.sqlite".
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return (fs::path(recordsPath).parent_path() /
            (std::string(kWaitingPrefix) + std::to_string(::getpid()) + "-" + std::to_string(ms) + kWaitingSuffix))
        .string();
}

void MergeWaitingRecords(record::SqliteStore& store, const std::string& recordsPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception.
    for (const auto& f : fs::directory_iterator(fs::path(recordsPath).parent_path(), ec)) {
        const std::string name = f.path().filename().string();
        // The prefix has 8 characters and the suffix 7, so 16 asks for at least one between them
        // and keeps size() - 7 in range. The suffix test also passes over companions such as
        // "waiting-812-5000.sqlite-wal".
        if (name.rfind(kWaitingPrefix, 0) != 0 || name.size() < 16 ||
            name.compare(name.size() - 7, 7, kWaitingSuffix) != 0)
            continue;
        try {
            store.MergeFrom(f.path().string(), name);
        } catch (const record::StoreError&) {
            continue;  // stays, and is tried again at the next start
        }
        // Reached only after a merge that did not throw, so unmerged results are not deleted. The
        // tails cover the database and SQLite's write-ahead log and shared-memory files; one that
        // does not exist is no error.
        for (const char* tail : {"", "-wal", "-shm"}) fs::remove(f.path().string() + tail, ec);
    }
}

std::string ImportOldRecords(const std::string& appDir) {
    namespace fs = std::filesystem;
    const std::string from = OldRecordsPath(appDir), to = RecordsPath(appDir);
    std::error_code ec;
    // An existing file at `to` is left alone, so this must run before anything creates a record
    // there, or the old one is no longer taken over.
    if (from.empty() || from == to || !fs::exists(from, ec) || fs::exists(to, ec)) return "";
    fs::create_directories(fs::path(to).parent_path(), ec);
    const std::string temp = to + ".import";
    // Clears what an interrupted import may have left under this name.
    fs::remove(temp, ec);
    {
        // The enclosing block closes the old store before the copy gets its final name.
        const record::SqliteStore old(from, record::SqliteStore::kDefaultBusyMs, record::SqliteStore::Access::ReadOnly);
        old.CopyTo(temp);
    }
    // Until this step `to` does not exist, so an import broken off earlier is started anew at the
    // next call.
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw record::StoreError(record::StoreError::Reason::Unreadable, to + ": " + ec.message());
    }
    return record::Format(i18n::Text("record.imported"), {from, to});
}

void ApplySavedLanguage(const std::string& appDir) {
    const SettingsFile file(SettingsPath(appDir));
    const std::string code = i18n::LanguageCode(ReadMainSettings(file).language);
    // A translation file that does not exist is skipped, and the texts stay as they are.
    for (const std::string& po : i18n::TranslationFiles(appDir, code))
        if (platform::FileExists(po)) i18n::ApplyPoFile(po);
}

// A problem of one line is kept whole, as find then gives npos. The password case leaves the
// server's words out.
std::string SharedProblemText(record::StoreError::Reason reason, const std::string& problem) {
    // The server's own words: their first line says what happened, the rest is advice.
    const std::string why = problem.substr(0, problem.find('\n'));
    using R = record::StoreError::Reason;
    switch (reason) {
        case R::Unreachable: return record::Format(i18n::Text("record.shared_unreachable"), {why});
        case R::Refused: return record::Format(i18n::Text("record.shared_refused"), {why});
        case R::PasswordNamed: return i18n::Text("record.shared_password");
        default: return record::Format(i18n::Text("record.shared_unusable"), {why});
    }
}

// `waiting` is looked at only when the shared history was reached; otherwise `reason` and
// `problem` decide the text.
std::string SharedStatusText(const record::SyncResult& r) {
    if (!r.reached) return SharedProblemText(r.reason, r.problem);
    if (r.waiting > 0) return record::Format(i18n::Text("record.shared_waiting"), {std::to_string(r.waiting)});
    return i18n::Text("record.shared_connected");
}

std::unique_ptr<record::Store> OpenForReading(const std::string& recordsPath, const std::string& database,
                                              std::ostream& err) {
    if (!database.empty()) {
        // Covers only the opening. An error in a later read goes to the caller's handler and does
        // not switch to the local file.
        try {
            return std::make_unique<record::PostgresStore>(database);
        } catch (const record::StoreError& e) {
            err << "torvan: " << SharedProblemText(e.reason(), e.what()) << '\n'
                << "torvan: " << i18n::Text("record.shared_local") << '\n';
        }
    }
    if (!platform::FileExists(recordsPath)) return nullptr;
    return std::make_unique<record::SqliteStore>(recordsPath, record::SqliteStore::kDefaultBusyMs,
                                                 record::SqliteStore::Access::ReadOnly);
}

int PrintHistory(const std::string& recordsPath, std::ostream& out, std::ostream& err, const std::string& database) {
    try {
        const auto store = OpenForReading(recordsPath, database, err);
        if (!store) return 0;
        out << record::kHistoryHeader << '\n';
        for (const auto& entry : store->List({})) out << record::HistoryLine(entry) << '\n';
        return 0;
    } catch (const record::StoreError& e) {
        err << "torvan: " << record::ProblemText(e) << '\n';
        return 1;
    }
}

int WriteReport(const std::string& recordsPath, long long entryId, const std::string& file, std::ostream& err,
                const std::string& database) {
    try {
        const auto store = OpenForReading(recordsPath, database, err);
        if (!store) {
            err << "torvan: " << record::Format(i18n::Text("record.no_entry_empty"), {std::to_string(entryId)}) << '\n';
            return 1;
        }
        // The entry only leads to its session, and the report then takes all entries of that
        // session. An unknown entry and a missing session both end in the same message.
        const auto entry = store->LoadEntry(entryId);
        const auto session = entry ? store->LoadSession(entry->sessionId) : std::nullopt;
        if (!session) {
            err << "torvan: " << record::Format(i18n::Text("record.no_entry"), {std::to_string(entryId)}) << '\n';
            return 1;
        }
        record::WriteReportPdf(record::Report(*session, store->SessionEntries(session->id)), file);
        return 0;
    } catch (const record::StoreError& e) {
        err << "torvan: " << record::ProblemText(e) << '\n';
    } catch (const std::runtime_error& e) {
        // Other runtime errors are worded as a failed report; both handlers go on to the final
        // return of 1.
        err << "torvan: " << i18n::Text("record.report_failed") << ' ' << e.what() << '\n';
    }
    return 1;
}

int BackUpHistory(const std::string& recordsPath, const std::string& file, std::ostream& out, std::ostream& err) {
    try {
        // Opens the bench's own file directly, with no `database` to choose, so a backup does not
        // hold the shared history.
        const record::SqliteStore store(recordsPath, record::SqliteStore::kDefaultBusyMs,
                                        record::SqliteStore::Access::ReadOnly);
        store.BackUp(file);
        out << record::Format(i18n::Text("record.saved"), {file}) << '\n';
        return 0;
    } catch (const record::StoreError& e) {
        err << "torvan: " << record::ProblemText(e) << '\n';
        return 1;
    }
}

int ImportHistory(const std::string& recordsPath, const std::string& file, std::ostream& out, std::ostream& err,
                  const std::string& database) {
    try {
        // If the shared history cannot be opened, the import ends with 1 rather than adding the
        // entries to the local file unnoticed.
        std::unique_ptr<record::Store> store;
        if (database.empty())
            store = std::make_unique<record::SqliteStore>(recordsPath);
        else
            store = std::make_unique<record::PostgresStore>(database);
        const record::ImportCount n = store->Import(file);
        out << record::Format(i18n::Text("record.import_done"),
                              {file, std::to_string(n.added), std::to_string(n.alreadyHere)})
            << '\n';
        return 0;
    } catch (const record::StoreError& e) {
        err << "torvan: " << record::ProblemText(e) << '\n';
        return 1;
    }
}

int SyncHistory(const std::string& recordsPath, const std::string& database, std::ostream& out, std::ostream& err) {
    // Status 2 sets a bench with no shared history apart from a sync that failed or left entries
    // waiting, which gives 1.
    if (database.empty()) {
        err << "torvan: " << i18n::Text("record.shared_none") << '\n';
        return 2;
    }
    // No record means nothing to send, so this counts as success without contacting the database.
    if (!platform::FileExists(recordsPath)) {
        out << record::Format(i18n::Text("record.shared_sent"), {"0"}) << '\n';
        return 0;
    }
    const record::SyncResult r = record::SyncOnce(recordsPath, database);
    // With 5 sent and 2 waiting, the count goes to `out`, the waiting text to `err`, and the
    // status is 1. When the database was not reached, only the problem is printed, on `err` and
    // with the program's name.
    if (r.reached) out << record::Format(i18n::Text("record.shared_sent"), {std::to_string(r.sent)}) << '\n';
    (r.reached && r.waiting == 0 ? out : err) << (r.reached ? "" : "torvan: ") << SharedStatusText(r) << '\n';
    return r.reached && r.waiting == 0 ? 0 : 1;
}

}  // namespace shell
