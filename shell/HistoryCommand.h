#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "record/Store.h"

namespace record {
class SqliteStore;
struct SyncResult;
}  // namespace record

namespace shell {

// The workshop record's file for the program in `appDir` (with "/"): the
// user's own, whichever copy of the program runs.
std::string RecordsPath(const std::string& appDir);

// Where the build tree kept the record before it moved to the user's folder:
// "" for an installed copy.
std::string OldRecordsPath(const std::string& appDir);

// Where results that could not be written when a run ended are saved: a file
// of their own beside the record (`recordsPath`), named so that no two runs
// share one.
std::string WaitingRecordsPath(const std::string& recordsPath);
// Merges every such file beside `recordsPath` into `store` and removes it; a
// file merged before (the program ended between the two) is only removed.
// One that cannot be merged stays for the next start.
void MergeWaitingRecords(record::SqliteStore& store, const std::string& recordsPath);

// A record found in the old place, when the user's own file does not exist
// yet, is copied there once (a consistent copy, under a temporary name until
// complete) and left where it was. The user's words for what was done, ""
// when nothing was to do. Throws record::StoreError when it cannot be copied.
std::string ImportOldRecords(const std::string& appDir);

// The language the settings hold, applied to the texts, for work done
// without a window.
void ApplySavedLanguage(const std::string& appDir);

// `torvan --history`: a header line, then every entry, newest first, one
// line each (record::HistoryLine). A missing file is an empty history (and
// is not created): nothing is printed. The exit status.
int PrintHistory(const std::string& recordsPath, std::ostream& out, std::ostream& err,
                 const std::string& database = "");

// `torvan --report ID FILE.pdf`: the report of the session entry `entryId`
// belongs to. The exit status.
int WriteReport(const std::string& recordsPath, long long entryId, const std::string& file, std::ostream& err,
                const std::string& database = "");

// `torvan --backup FILE`: a consistent copy of the history as FILE, taken
// while other copies of TORVAN may be writing. Says where it went on `out`.
// The exit status.
int BackUpHistory(const std::string& recordsPath, const std::string& file, std::ostream& out, std::ostream& err);

// `torvan --import FILE`: the entries of another TORVAN history that this
// one lacks are added (the history is made when there is none). Says how
// many on `out`. The exit status.
int ImportHistory(const std::string& recordsPath, const std::string& file, std::ostream& out, std::ostream& err,
                  const std::string& database = "");

// `torvan --sync`: this bench's ended entries that the shared history
// (`database`) lacks are sent; says how many, and what still waits. The exit
// status: 0 when nothing waits any more.
int SyncHistory(const std::string& recordsPath, const std::string& database, std::ostream& out, std::ostream& err);

// The store a command reads: the shared history when `database` names one
// and it answers (else said on `err`), otherwise this bench's own file;
// nullptr when there is none yet.
std::unique_ptr<record::Store> OpenForReading(const std::string& recordsPath, const std::string& database,
                                              std::ostream& err);

// "Shared history: connected / N waiting / unreachable: why", in the
// language applied.
std::string SharedStatusText(const record::SyncResult& result);
// Why the shared history cannot be used, in the language applied, with the
// first line of the store's own words.
std::string SharedProblemText(record::StoreError::Reason reason, const std::string& problem);

}  // namespace shell
