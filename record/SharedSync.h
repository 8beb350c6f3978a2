#pragma once
#include <cstddef>
#include <string>

#include "record/Store.h"

namespace record {

// What one pass of sending a bench's history to the shared store did.
struct SyncResult {
    bool reached = false;                                   // the shared store answered and took what was sent
    std::size_t sent = 0;                                   // entries new to it
    std::size_t waiting = 0;                                // ended entries it still lacks afterwards
    std::string storeUid;                                   // its id, when it was reached
    std::string problem;                                    // why not, when it was not (the store's words)
    StoreError::Reason reason = StoreError::Reason::Other;  // and of what kind
};

// Sends every ended entry of the local history at `localPath` that the
// shared store at `connection` lacks, session by session; each session's
// entries are noted as sent once the store has them, so a pass cut short
// (the server gone, the program ended) sends the rest the next time and
// sending twice adds nothing. Procedures still under way wait until they
// end. Bikes named in the local file (the history shows it while the store
// is away) are named on the store too. A bench without a history file yet
// has nothing to send, and the file is not made. `lastStoreUid` is the
// shared store's id as last seen, for counting what waits while it cannot
// be reached. Blocks for as long as the server takes: run it off the
// window's thread.
SyncResult SyncOnce(const std::string& localPath, const std::string& connection, const std::string& lastStoreUid = "");

}  // namespace record
