// Whole-word, case-folded matching over code points; replacement keeps every other byte.
#include "engine/services/ProfanityFilter.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/core/Utf8.h"
#include "engine/hooks/FrameHooks.h"

namespace engine {

namespace {

// Masks listed words in a text. Text and words are folded to the same form, code point by code
// point, and each text unit remembers its original bytes so that unmasked parts are copied back
// exactly. Word lists are kept per source in one shared, mutex-guarded table, loaded from the
// asset folder at first use or installed by SetWords. Each censor call holds the lock from the
// lookup to the end of the matching, because it works with pointers into that table.
bool IsSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Simple one-to-one case folding for the scripts players type names in.
char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  // Wide and no-break spaces become a plain space, so they match the space inside a listed phrase.
  if (IsSpace(c)) return ' ';
  // Capitals sit 0x20 below their small letters here, as with É (0xc9) and é (0xe9); 0xd7 is the
  // multiplication sign and has no case.
  if (c >= 0xc0 && c <= 0xde && c != 0xd7) return c + 0x20;
  // The dotted capital and the dotless small i both become a plain i. This must come before the
  // pair rule below, whose range includes them.
  if (c == 0x130 || c == 0x131) return 'i';
  if (c == 0x178) return 0xff;
  // In these ranges the capital is even and its small letter is the next odd number, so setting
  // the low bit folds both.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return c | 1;
  // Here the pairs are shifted: the capital is odd, so 0x139 becomes 0x13a and even values stay.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3a9 && c != 0x3a2) return c + 0x20;
  // The word-final sigma folds to the ordinary one, so a word matches wherever its sigma stands.
  if (c == 0x3c2) return 0x3c3;
  if (c == 0x386) return 0x3ac;
  if (c >= 0x388 && c <= 0x38a) return c + 0x25;
  if (c == 0x38c) return 0x3cc;
  if (c == 0x38e || c == 0x38f) return c + 0x3f;
  if (c >= 0x410 && c <= 0x42f) return c + 0x20;
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;
  // Full-width Latin letters, common with East Asian input methods, fold to plain small letters.
  if (c >= 0xff21 && c <= 0xff3a) return c - 0xff21 + 'a';
  if (c >= 0xff41 && c <= 0xff5a) return c - 0xff41 + 'a';
  return c;
}

// Letters of scripts that separate words with spaces (applied to folded characters).
bool IsSpacedLetter(char32_t c) {
  // Digits and punctuation are not letters here, so they count as word boundaries.
  if (c < 0x80) return c >= 'a' && c <= 'z';
  if (c == 0xaa || c == 0xb5 || c == 0xba) return true;
  if (c >= 0xc0 && c <= 0xff) return c != 0xd7 && c != 0xf7;
  // Latin extended, IPA and modifiers; combining marks (0x300..0x36f) are not, so an accent
  // stacked on a word's last letter does not hide the word.
  if (c >= 0x100 && c <= 0x2ff) return true;
  if (c >= 0x370 && c <= 0x3ff) return c != 0x37e && c != 0x387;
  if (c >= 0x400 && c <= 0x52f) return c < 0x482 || c > 0x489;  // Cyrillic without its signs
  if (c >= 0x531 && c <= 0x587) return true;                    // Armenian
  if (c >= 0x5d0 && c <= 0x5ea) return true;                    // Hebrew
  if (c >= 0x620 && c <= 0x64a) return true;                    // Arabic
  if (c >= 0x1e00 && c <= 0x1fff) return true;                  // Latin and Greek extended
  // Scripts not listed, such as Chinese, have no spaces to mark a word's edges, so their words
  // match inside running text.
  return false;
}

// One code point of the text: its folded form for comparing, and the byte range it came from for
// copying back.
struct Unit {
  char32_t folded;
  std::size_t start;
  std::size_t length;
  bool letter;
};

std::vector<Unit> Units(std::string_view text) {
  std::vector<Unit> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8::Decoded d = Utf8::DecodeAt(text, pos);
    // Advancing by at least one byte guarantees that the loop ends, even if the decoder reports no
    // length.
    const std::size_t length = d.length == 0 ? 1 : d.length;
    // Malformed bytes compare as the replacement character, while their range still points at the
    // original bytes.
    const char32_t folded = Fold(d.valid ? d.codePoint : Utf8::Replacement);
    units.push_back({folded, pos, length, IsSpacedLetter(folded)});
    pos += length;
  }
  return units;
}

// Folds a list entry, drops spaces at both ends and reduces inner runs to one: "  Foo   BAR "
// becomes "foo bar". The text being censored is not reduced this way, so one space in an entry
// matches exactly one in the text.
std::u32string FoldWord(std::string_view word) {
  std::u32string out;
  bool space = false;
  for (const Unit& u : Units(word)) {
    if (u.folded == ' ') {
      // A space is only remembered here and written before the next character, which is why
      // leading and trailing ones vanish.
      space = !out.empty();
      continue;
    }
    if (space) out += U' ';
    space = false;
    out += u.folded;
  }
  return out;
}

struct Lists {
  std::mutex mutex;
  // A map keeps its elements in place when others are added, which the word pointers collected
  // during a call rely on. The transparent comparison allows lookup by string_view.
  std::map<std::string, std::vector<std::u32string>, std::less<>> bySource;
};

Lists& State() {
  static Lists lists;
  return lists;
}

std::vector<std::u32string> ParseList(std::string_view text) {
  std::vector<std::u32string> words;
  std::size_t pos = 0;
  // The <= lets a text without a final newline, or an empty one, pass through as a last line; pos
  // then becomes size + 1 and ends the loop.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Everything from '#' on is a comment, so a listed word cannot contain that character.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::u32string w = FoldWord(line);
    if (!w.empty()) words.push_back(std::move(w));
  }
  return words;
}

// Caller holds the lock.
const std::vector<std::u32string>& ListOf(Lists& lists, std::string_view source) {
  if (auto it = lists.bySource.find(source); it != lists.bySource.end()) return it->second;
  std::vector<std::u32string> words;
  if (!ProfanityFilter::IsValidSourceName(source)) {
    Debug::LogWarning("Profanity filter: invalid word source name");
  } else {
    const auto path = Paths::AssetDir() / "profanity" / (std::string(source) + ".txt");
    std::string error;
    if (const std::optional<std::string> text = ReadWholeFile(path, kMaxDataFileBytes, error)) {
      words = ParseList(*text);
    } else {
      Debug::LogWarning(Str("Profanity filter: no word list for source '", source, "'"));
    }
  }
  // An empty list is stored after a failure too, so the warning appears once and the file is not
  // tried again until Reset.
  return lists.bySource.emplace(std::string(source), std::move(words)).first->second;
}

// Scans left to right and takes the longest word matching at each position, then continues after
// it, so matches do not overlap. With "foo" and "foo bar" listed, "foo bar" is masked as a whole.
std::string CensorWith(std::string_view text, const std::vector<const std::u32string*>& words, char mask) {
  const std::vector<Unit> units = Units(text);
  std::vector<bool> masked(units.size(), false);
  const std::size_t n = units.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t best = 0;
    for (const std::u32string* w : words) {
      const std::size_t len = w->size();
      // Words no longer than the best match so far cannot improve it, which also makes duplicate
      // entries harmless. The second test keeps the comparison inside the text.
      if (len <= best || i + len > n) continue;
      bool same = true;
      for (std::size_t k = 0; k < len && same; ++k) same = units[i + k].folded == (*w)[k];
      if (!same) continue;
      // Whole words only where the word's edge letter belongs to a spaced script.
      if (units[i].letter && i > 0 && units[i - 1].letter) continue;
      // The same rule at the right edge: "cat" is left alone in "cats" but masked in "cat7", since
      // a digit is not a letter.
      if (units[i + len - 1].letter && i + len < n && units[i + len].letter) continue;
      best = len;
    }
    if (best == 0) {
      ++i;
      continue;
    }
    std::fill(masked.begin() + static_cast<std::ptrdiff_t>(i), masked.begin() + static_cast<std::ptrdiff_t>(i + best),
              true);
    i += best;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (masked[i]) {
      // One mask character replaces each code point, not each byte, so a two-byte é becomes a
      // single mask and the result can be shorter in bytes. Spaces inside a matched phrase are
      // masked too.
      out += mask;
    } else {
      out.append(text.substr(units[i].start, units[i].length));
    }
  }
  return out;
}

template <class Range>
std::string CensorSources(std::string_view text, const Range& sources, char mask) {
  Lists& lists = State();
  // The lock must last until the matching is done: SetWords or Reset on another thread would
  // otherwise free the words being pointed to.
  std::lock_guard lock(lists.mutex);
  std::vector<const std::u32string*> words;
  for (const auto& source : sources) {
    for (const auto& w : ListOf(lists, source)) words.push_back(&w);
  }
  if (words.empty() || text.empty()) return std::string(text);
  return CensorWith(text, words, mask);
}

}  // namespace

std::string ProfanityFilter::Censor(std::string_view text, std::string_view source, char mask) {
  return CensorSources(text, std::initializer_list<std::string_view>{source}, mask);
}

std::string ProfanityFilter::Censor(std::string_view text, std::initializer_list<std::string_view> sources, char mask) {
  return CensorSources(text, sources, mask);
}

std::string ProfanityFilter::Censor(std::string_view text, const std::vector<std::string>& sources, char mask) {
  return CensorSources(text, sources, mask);
}

// Replaces the source's whole list, and as the entry then exists, its file is not read. An empty
// list turns the source off. Folding happens before the lock is taken, to hold it briefly.
void ProfanityFilter::SetWords(const std::string& source, const std::vector<std::string>& words) {
  std::vector<std::u32string> folded;
  for (const auto& w : words) {
    if (auto f = FoldWord(w); !f.empty()) folded.push_back(std::move(f));
  }
  Lists& lists = State();
  std::lock_guard lock(lists.mutex);
  lists.bySource[source] = std::move(folded);
}

namespace {
// Lists a test world installed must not filter the next one's names.
[[maybe_unused]] const bool reset = FrameHooks::OnReset("profanity filter", [] { ProfanityFilter::Reset(); });
}  // namespace

// Forgets loaded and installed lists alike; the next use of a source reads its file again.
void ProfanityFilter::Reset() {
  Lists& lists = State();
  std::lock_guard lock(lists.mutex);
  lists.bySource.clear();
}

bool ProfanityFilter::IsValidSourceName(std::string_view source) {
  if (source.empty() || source.size() > 64) return false;
  // The name becomes a file name, and with no dot or slash allowed it cannot lead out of the word
  // list folder. Capitals are refused as well.
  return std::all_of(source.begin(), source.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace engine
