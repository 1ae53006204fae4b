/*
 * Reads and writes the social document, converting news dates between file time and local date,
 * and formats a news item for display. A missing title or body becomes empty text.
 */
#include "game/core/settings/SocialRecord.h"

#include "engine/core/StringUtil.h"
#include "engine/services/SystemLanguage.h"

namespace game {

using namespace engine;

namespace {
std::string Translated(const std::optional<Localizer::Entry>& entry) {
  return entry ? Localizer::Translate(*entry, SystemLanguage::Unknown) : std::string();
}
}  // namespace

std::string SocialNews::Stringify(const LocalDate& now) const {
  // Whole 24-hour spans, not calendar days: 30 hours gives 1 and "(Yesterday)", 48 hours gives 2.
  // Dates in the future count as today.
  const std::int64_t days = (now.ticks - _date.ticks) / LocalDate::kTicksPerDay;
  std::string age;
  if (days <= 0) {
    age = "(Today)";
  } else if (days == 1) {
    age = "(Yesterday)";
  } else {
    age = Str("(", days, " days ago)");
  }
  return Translated(title) + " <size=12>" + age + "</size>\n\n<size=20>" + Translated(body) + "</size>\n";
}

std::optional<SocialRecord> SocialRecord::FromJson(std::string_view json) {
  std::optional<SocialRecord> record = json::Read<SocialRecord>(json);
  if (!record) return std::nullopt;
  if (record->news)
    for (SocialNews& item : *record->news) item._date = LocalDate::FromFileTime(item.date).value_or(LocalDate{});
  return record;
}

std::string SocialRecord::ToJson() {
  if (news)
    for (SocialNews& item : *news)
      if (auto ft = item._date.ToFileTime()) item.date = *ft;
  return json::Write(*this, true);
}

}  // namespace game
