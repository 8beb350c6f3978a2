// libFuzzer target: the PO reader and applying what it parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = i18n::ParsePo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (entries) i18n::ApplyPoEntries(*entries);
    return 0;
}
