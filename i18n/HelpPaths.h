#pragma once
#include <array>
#include <string>

namespace i18n {

// The help topics in their fixed order.
enum HelpTopic { kHelpSpeedo, kHelpMotronic, kHelpAbs, kHelpTps, kHelpHistory };
inline constexpr std::size_t kHelpTopicCount = 5;
inline constexpr std::array<const char*, kHelpTopicCount> kHelpPrefixes = {"Speedo_", "Motronic_", "ABS_", "TPS_",
                                                                          "History_"};

struct HelpChoice {
    std::string path;     // absolute path of the document to open
    std::string caption;  // "Help (DE)", or "Help (EN)" for the English fallback
};

// The document of each topic in the language `code`, or the English one when
// that language has none (even if the English one is missing too).
std::array<HelpChoice, kHelpTopicCount> ChooseHelp(const std::string& appDir, const std::string& code);

// The connector picture in the language `code`, or the English one when that
// language has none.
std::string ConnectorPicture(const std::string& appDir, const std::string& code);

// The translation files of a language, in the order they are applied: the
// fallback code's file first, then the language code's.
std::array<std::string, 2> TranslationFiles(const std::string& appDir, const std::string& code);

// Every occurrence of `word` in `text` replaced by `replacement`.
std::string ReplaceAll(std::string text, const std::string& word, const std::string& replacement);

}  // namespace i18n
