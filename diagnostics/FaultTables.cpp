/*
 * Builds the text tables anew at each call, so the next call follows a language change.
 */
#include "diagnostics/FaultTables.h"

#include "i18n/ResourceStrings.h"

namespace diagnostics {

std::array<TCodeText, 13> MotronicCodeTableTexts() {
    std::array<TCodeText, 13> table;
    // Text keys count from 1: "1111" at index 0 takes mot_1, "0000" at index 12 takes mot_13.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {kMotronicCodes[i], i18n::Text("unitmain.mot_" + std::to_string(i + 1))};
    return table;
}

std::array<std::string, 9> AbsTextsCurrent() {
    std::array<std::string, 9> texts;
    for (std::size_t i = 1; i < texts.size(); ++i) texts[i] = i18n::Text("unitmain.abs_" + std::to_string(i));
    return texts;
}

}  // namespace diagnostics
