#include "record/SharedSync.h"

#include <filesystem>
#include <vector>

#include "record/PostgresStore.h"
#include "record/SqliteStore.h"

namespace record {

SyncResult SyncOnce(const std::string& localPath, const std::string& connection, const std::string& lastStoreUid) {
    SyncResult result;
    std::unique_ptr<SqliteStore> local;
    try {
        PostgresStore shared(connection);
        result.storeUid = shared.StoreUid();
        // No history on this bench yet: nothing to send, and the file is
        // left for the recorder to make (an older copy's history may move in first).
        if (!std::filesystem::exists(localPath)) {
            result.reached = true;
            return result;
        }
        local = std::make_unique<SqliteStore>(localPath);
        local->TransferUnsent(result.storeUid, [&](const SessionTransfer& t) {
            result.sent += shared.AddTransfer(t).added;
            std::vector<std::string> uids;
            uids.reserve(t.entries.size());
            for (const Entry& e : t.entries) uids.push_back(e.uid);
            local->MarkSent(result.storeUid, uids);
        });
        // Names given here while the store was away; a session it lacks
        // still (its procedure under way) takes its name when it is sent.
        for (const auto& rename : local->Renamed()) {
            shared.NameBikeOf(rename.sessionUid, rename.bike);
            local->RenameSent(rename);
        }
        result.reached = true;
        result.waiting = local->UnsentCount(result.storeUid);
    } catch (const StoreError& e) {
        result.reached = false;
        result.problem = e.what();
        result.reason = e.reason();
        // What waits is counted in this bench's own file, when it has one.
        try {
            if (!local && std::filesystem::exists(localPath)) local = std::make_unique<SqliteStore>(localPath);
            if (local) result.waiting = local->UnsentCount(result.storeUid.empty() ? lastStoreUid : result.storeUid);
        } catch (const StoreError& again) {
            result.problem += "\n" + std::string(again.what());
        }
    }
    return result;
}

}  // namespace record
