#pragma once
#include <ostream>
#include <string>

namespace shell {

// The workshop record's file for the program in `appDir` (with "/").
std::string RecordsPath(const std::string& appDir);

// The language the settings hold, applied to the texts, for work done
// without a window.
void ApplySavedLanguage(const std::string& appDir);

// `torvan --history`: every entry, newest first, one line each. A missing
// file is an empty history (and is not created). The exit status.
int PrintHistory(const std::string& recordsPath, std::ostream& out, std::ostream& err);

// `torvan --report ID FILE.pdf`: the report of the session entry `entryId`
// belongs to. The exit status.
int WriteReport(const std::string& recordsPath, long long entryId, const std::string& file, std::ostream& err);

}  // namespace shell
