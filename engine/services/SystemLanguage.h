// The device language as the game sees it: a closed list of language names, read from the
// POSIX locale variables (LC_ALL, then LC_MESSAGES, then LANG).
#pragma once
#include <string_view>

namespace engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  Hindi,
  Unknown,
};

// "Chinese", "English", ... ("Unknown" for Unknown).
std::string_view ToString(SystemLanguage language);

// A locale name such as "zh_CN.UTF-8", "pt_BR", "de", "sr@latin" -> its language. "C", "POSIX",
// empty and unlisted codes give English, the game's fallback language.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The first of LC_ALL, LC_MESSAGES, LANG that is set and non-empty decides (null = unset).
SystemLanguage SystemLanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace engine
