/*
 * Keeps one string table for the whole program and looks texts up by id. CSV text is split into
 * records by CsvRecords, mapped to Entry fields by ParseCsv and installed with its index by
 * SetEntries. String and Entries load the table on first use, so neither needs a prior call or a
 * live Localizer object. The component itself contributes the language override.
 */
#include "game/ui/text/Localizer.h"

#include <cctype>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/Services.h"

namespace game {

using namespace engine;

MF_COMPONENT(Localizer);

Ref<Localizer> Localizer::Instance;

namespace {

struct Table {
  bool loaded = false;
  std::vector<Localizer::Entry> rows;
  std::unordered_map<std::string, std::size_t> lastRowOf;  // id -> index of its last row

  // Must run after every change to rows, since the map holds indexes into it. A later duplicate
  // wins: if rows 3 and 7 share an id, lookups use row 7.
  void Index() {
    lastRowOf.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) lastRowOf[rows[i].id] = i;
  }
};

// A function-local static is built on first use, so callers do not depend on the order in which
// static objects are initialised.
Table& table() {
  static Table t;
  return t;
}

void EnsureLoaded() {
  if (!table().loaded) Localizer::LoadTable(Paths::AssetDir() / "strings.csv");
}

// Splits CSV text into records. Inside quotes, commas and line breaks are plain text and a doubled
// quote means one quote: a,"b ""c"", d" gives the two fields a and b "c", d. Blank lines yield no
// record, but a line holding just a comma yields two empty fields.
std::vector<std::vector<std::string>> CsvRecords(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  bool any = false;  // the current record has content
  // Drops a UTF-8 byte order mark, which would otherwise stick to the first header name and hide
  // that column.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // A carriage return with its line feed counts as one break; either character alone also ends
      // a record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
      }
      // The strings and vector may have been moved from, so they are cleared before reuse.
      field.clear();
      record.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // Keeps a last record that has no line break after it. A quote left open also ends here, with
  // the rest of the text in its field.
  if (any || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

void Localizer::Describe(TypeBuilder& t) { t.Field("overrideLanguage", &Localizer::overrideLanguage); }

void Localizer::Awake() {
  Instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void Localizer::OnDestroy() {
  if (Instance.get() == this) Instance.Reset();
}

SystemLanguage Localizer::CurrentSystemLanguage() {
  // The override applies only while a Localizer exists and it is not Unknown; otherwise the device
  // decides.
  if (Instance && Instance->overrideLanguage != SystemLanguage::Unknown) return Instance->overrideLanguage;
  return Services::Device().systemLanguage();
}

std::vector<Localizer::Entry> Localizer::ParseCsv(std::string_view text) {
  const auto records = CsvRecords(text);
  std::vector<Entry> rows;
  if (records.empty()) return rows;
  // Columns are found by their header names, so their order in the file does not matter.
  std::vector<std::string Entry::*> columns;
  for (const std::string& name : records.front()) {
    const std::string_view n = StringUtil::Trim(name);
    // An unrecognised header keeps a null slot so that later columns stay aligned: id,Notes,French
    // becomes id, null, French, and the Notes cells are ignored.
    std::string Entry::*member = nullptr;
    if (n == "id") member = &Entry::id;
    if (n == "English") member = &Entry::English;
    if (n == "French") member = &Entry::French;
    if (n == "German") member = &Entry::German;
    if (n == "Korean") member = &Entry::Korean;
    if (n == "Portuguese") member = &Entry::Portuguese;
    if (n == "Russian") member = &Entry::Russian;
    if (n == "Spanish") member = &Entry::Spanish;
    if (n == "Chinese") member = &Entry::Chinese;
    columns.push_back(member);
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    Entry e;
    // A short record leaves its remaining fields empty, and cells beyond the header are ignored.
    for (std::size_t c = 0; c < records[r].size() && c < columns.size(); ++c)
      if (columns[c]) e.*columns[c] = records[r][c];
    if (!e.id.empty()) rows.push_back(std::move(e));
  }
  return rows;
}

bool Localizer::LoadTable(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = ReadWholeFile(file, kMaxDataFileBytes, error);
  if (!text) {
    Debug::LogError("string table not read: " + error);
    // Installing an empty table also marks it loaded, so a failed read is not retried and logged
    // again on every lookup.
    SetEntries({});
    return false;
  }
  SetEntries(ParseCsv(*text));
  return true;
}

void Localizer::SetEntries(std::vector<Entry> entries) {
  Table& t = table();
  t.rows = std::move(entries);
  t.loaded = true;
  t.Index();
}

// Returns a reference to the live table, so a later SetEntries changes what the caller sees.
const std::vector<Localizer::Entry>& Localizer::Entries() {
  EnsureLoaded();
  return table().rows;
}

std::string Localizer::String(std::string_view id, bool allcaps, const std::vector<std::string>& replacements) {
  EnsureLoaded();
  const Table& t = table();
  std::string result;
  // An unknown id leaves the result empty, which LocalizedString relies on to keep a label's
  // authored text.
  if (auto it = t.lastRowOf.find(std::string(id)); it != t.lastRowOf.end()) result = t.rows[it->second].Chinese;
  for (std::size_t k = 0; k < replacements.size(); ++k) {
    // The first replacement's marker has nothing in place of {0}, the second has 2 and the third
    // has 3.
    const std::string marker = StringUtil::Replace(placeholderText, "{0}", k == 0 ? "" : std::to_string(k + 1));
    result = StringUtil::Replace(result, marker, replacements[k]);
  }
  // Upper-casing comes last, so it covers the inserted replacements too.
  return allcaps ? StringUtil::ToUpper(result) : result;
}

// Collects quoted ids in order of appearance, duplicates included. An id is mf_ with at least one
// digit and an optional p, closed by a quote: "mf_65" and "mf_12p" are taken, "mf_x" and "mf_7q"
// are not.
std::vector<std::string> Localizer::IdsIn(std::string_view text) {
  std::vector<std::string> ids;
  for (std::size_t at = text.find("\"mf_"); at != std::string_view::npos; at = text.find("\"mf_", at + 1)) {
    std::size_t end = at + 4;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == at + 4) continue;
    if (end < text.size() && text[end] == 'p') ++end;
    if (end < text.size() && text[end] == '"') ids.emplace_back(text.substr(at + 1, end - at - 1));
  }
  return ids;
}

std::string Localizer::Translate(const Entry& entry, SystemLanguage) { return entry.Chinese; }

}  // namespace game
