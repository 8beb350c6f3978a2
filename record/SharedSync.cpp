#include "record/SharedSync.h"

#include <vector>

#include "record/PostgresStore.h"
#include "record/SqliteStore.h"

namespace record {

SyncResult SyncOnce(const std::string& localPath, const std::string& connection, const std::string& lastStoreUid) {
    SyncResult result;
    std::unique_ptr<SqliteStore> local;
    try {
        local = std::make_unique<SqliteStore>(localPath);
        PostgresStore shared(connection);
        result.storeUid = shared.StoreUid();
        local->TransferUnsent(result.storeUid, [&](const SessionTransfer& t) {
            result.sent += shared.AddTransfer(t).added;
            std::vector<std::string> uids;
            uids.reserve(t.entries.size());
            for (const Entry& e : t.entries) uids.push_back(e.uid);
            local->MarkSent(result.storeUid, uids);
        });
        result.reached = true;
        result.waiting = local->UnsentCount(result.storeUid);
    } catch (const StoreError& e) {
        result.reached = false;
        result.problem = e.what();
        if (local) {
            try {
                result.waiting = local->UnsentCount(result.storeUid.empty() ? lastStoreUid : result.storeUid);
            } catch (const StoreError& again) {
                result.problem += "\n" + std::string(again.what());
            }
        }
    }
    return result;
}

}  // namespace record
