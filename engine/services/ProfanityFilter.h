// ProfanityFilter: masks bad words in player-chosen text (names) with one mask character per
// character of the word.
//
// - Word sources are lists in <asset dir>/profanity/<source>.txt ("english", "_global", "iana"),
//   one word or phrase a line, '#' starts a comment; read on first use and cached.
// - Matching ignores case (ASCII, Latin, Greek, Cyrillic, fullwidth forms) and finds words
//   anywhere in the text, but only whole: a word written in a spaced script (Latin, Greek,
//   Cyrillic...) must not touch another letter on either side, so "ass" leaves "class" alone
//   while "ass1" and "(ass)" are masked. Digits, punctuation, spaces and CJK characters are
//   boundaries; words of unspaced scripts (Chinese...) match anywhere.
// - Invalid UTF-8 outside a matched word passes through unchanged. Source names are limited to
//   [a-z0-9_] so no name reaches outside the folder.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProfanityFilter {
 public:
  static std::string Censor(std::string_view text, std::string_view source, char mask = '*');
  static std::string Censor(std::string_view text, std::initializer_list<std::string_view> sources, char mask = '*');
  static std::string Censor(std::string_view text, const std::vector<std::string>& sources, char mask = '*');

  // Replaces the words of a source without reading its file (tests, tools).
  static void SetWords(const std::string& source, const std::vector<std::string>& words);
  // Forgets every loaded or set list; the files are read again on next use.
  static void Reset();
  static bool IsValidSourceName(std::string_view source);
};

}  // namespace engine
