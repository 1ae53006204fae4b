// Key names, for input scripts and logs.
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
// Indexed by the numeric value of KeyCode, so the order must match the enum. An entry too many
// does not compile, but one too few leaves an empty name at the end.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "Alpha0",
    "Alpha1",      "Alpha2",
    "Alpha3",      "Alpha4",
    "Alpha5",      "Alpha6",
    "Alpha7",      "Alpha8",
    "Alpha9",      "Space",
    "Escape",      "Return",
    "Tab",         "Backspace",
    "Delete",      "Insert",
    "Home",        "End",
    "PageUp",      "PageDown",
    "UpArrow",     "DownArrow",
    "LeftArrow",   "RightArrow",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "Minus",       "Equals",
    "LeftBracket", "RightBracket",
    "Semicolon",   "Quote",
    "Comma",       "Period",
    "Slash",       "Backslash",
    "BackQuote",   "F1",
    "F2",          "F3",
    "F4",          "F5",
    "F6",          "F7",
    "F8",          "F9",
    "F10",         "F11",
    "F12",
};

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because tolower is undefined for negative char values, which bytes above
  // 127 can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// Ignores case, so "space" finds Space. The search starts at 1, past "None", so a result of
// KeyCode::None means that no key matched.
KeyCode KeyCodeFromName(std::string_view name) {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (SameText(kNames[static_cast<std::size_t>(i)], name)) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
  int i = static_cast<int>(key);
  // An enum can hold a value outside its list through a cast, so the index is checked first. The
  // returned view points at a string literal and stays valid.
  if (i < 0 || i >= kKeyCodeCount) return "None";
  return kNames[static_cast<std::size_t>(i)];
}

}  // namespace engine
