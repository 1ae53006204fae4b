// ISO 639 codes to the language list.
#include "engine/services/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

// Turns locale names into a closed list of languages, and languages into English names, by
// searching two constant tables from the front. SystemLanguageFromEnvironment picks one of three
// values and passes it to SystemLanguageFromLocale, which cuts out the language part, lowercases
// it and looks it up in kCodes. ToString uses only kNames. Both lookups have a fallback, so an
// unlisted input gives a usable result instead of an error.
struct Entry {
  SystemLanguage language;
  // Views a string literal, which lives as long as the program, so ToString can return it without
  // a copy.
  std::string_view name;
};

// Each enumerator has a row; a new SystemLanguage value without one would be reported as
// "Unknown".
constexpr std::array kNames{
    Entry{SystemLanguage::Afrikaans, "Afrikaans"},
    Entry{SystemLanguage::Arabic, "Arabic"},
    Entry{SystemLanguage::Basque, "Basque"},
    Entry{SystemLanguage::Belarusian, "Belarusian"},
    Entry{SystemLanguage::Bulgarian, "Bulgarian"},
    Entry{SystemLanguage::Catalan, "Catalan"},
    Entry{SystemLanguage::Chinese, "Chinese"},
    Entry{SystemLanguage::Czech, "Czech"},
    Entry{SystemLanguage::Danish, "Danish"},
    Entry{SystemLanguage::Dutch, "Dutch"},
    Entry{SystemLanguage::English, "English"},
    Entry{SystemLanguage::Estonian, "Estonian"},
    Entry{SystemLanguage::Faroese, "Faroese"},
    Entry{SystemLanguage::Finnish, "Finnish"},
    Entry{SystemLanguage::French, "French"},
    Entry{SystemLanguage::German, "German"},
    Entry{SystemLanguage::Greek, "Greek"},
    Entry{SystemLanguage::Hebrew, "Hebrew"},
    Entry{SystemLanguage::Hungarian, "Hungarian"},
    Entry{SystemLanguage::Icelandic, "Icelandic"},
    Entry{SystemLanguage::Indonesian, "Indonesian"},
    Entry{SystemLanguage::Italian, "Italian"},
    Entry{SystemLanguage::Japanese, "Japanese"},
    Entry{SystemLanguage::Korean, "Korean"},
    Entry{SystemLanguage::Latvian, "Latvian"},
    Entry{SystemLanguage::Lithuanian, "Lithuanian"},
    Entry{SystemLanguage::Norwegian, "Norwegian"},
    Entry{SystemLanguage::Polish, "Polish"},
    Entry{SystemLanguage::Portuguese, "Portuguese"},
    Entry{SystemLanguage::Romanian, "Romanian"},
    Entry{SystemLanguage::Russian, "Russian"},
    Entry{SystemLanguage::SerboCroatian, "SerboCroatian"},
    Entry{SystemLanguage::Slovak, "Slovak"},
    Entry{SystemLanguage::Slovenian, "Slovenian"},
    Entry{SystemLanguage::Spanish, "Spanish"},
    Entry{SystemLanguage::Swedish, "Swedish"},
    Entry{SystemLanguage::Thai, "Thai"},
    Entry{SystemLanguage::Turkish, "Turkish"},
    Entry{SystemLanguage::Ukrainian, "Ukrainian"},
    Entry{SystemLanguage::Vietnamese, "Vietnamese"},
    Entry{SystemLanguage::Hindi, "Hindi"},
    Entry{SystemLanguage::Unknown, "Unknown"},
};

// Two-letter ISO 639-1 codes, plus the three-letter ones glibc uses where no two-letter one exists.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

}  // namespace

std::string_view ToString(SystemLanguage language) {
  for (const Entry& e : kNames) {
    if (e.language == language) return e.name;
  }
  // Reached only for a value with no row, such as an integer cast to the enum;
  // SystemLanguage::Unknown itself matches in the table.
  return "Unknown";
}

// For example, "zh_CN.UTF-8" stops at '_' with "zh" and gives Chinese, and "sr@latin" stops at '@'
// with "sr" and gives SerboCroatian.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::string code;
  for (char ch : locale) {
    // The hyphen also admits tags such as "pt-BR". What follows the separator has no effect, so
    // zh_TW and zh_CN both give Chinese.
    if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and a plain char may be negative for non-ASCII bytes.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  // The whole code must match, so "eng" does not find "en". Several codes may share a language:
  // "he" and "iw" both give Hebrew.
  for (const auto& [iso, language] : kCodes) {
    if (iso == code) return language;
  }
  // "C" arrives here as "c", and an empty locale as an empty code; Unknown is never returned.
  return SystemLanguage::English;
}

// The order of the list is the order of precedence.
SystemLanguage SystemLanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* v : {lcAll, lcMessages, lang}) {
    // The null test must come first, before the pointer is read. The first non-empty value decides
    // even if its code is unlisted: with lcAll "C" and lang "de_DE" the result is English, and
    // lang is not tried.
    if (v && *v) return SystemLanguageFromLocale(v);
  }
  // All three were null or empty.
  return SystemLanguage::English;
}

}  // namespace engine
