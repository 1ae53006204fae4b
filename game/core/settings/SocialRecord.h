// The social document (ServerSideSettings::Social): news items, alerts and an update prompt,
// each member optional. News dates travel as file times and are held as local dates.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/util/LocalDate.h"
#include "game/ui/text/Localizer.h"

namespace game {

struct SocialNews {
  LocalDate _date;        // not in the JSON form: filled from `date` when read
  std::int64_t date = 0;  // file time
  std::optional<Localizer::Entry> title;
  std::optional<Localizer::Entry> body;

  // "{title} <size=12>{age}</size>\n\n<size=20>{body}</size>\n", the age in whole days to `now`.
  std::string Stringify(const LocalDate& now) const;
};
MF_JSON_RECORD(SocialNews, date, title, body);

struct SocialAlert {
  std::int32_t id = 0;
  std::optional<Localizer::Entry> title;
  std::optional<Localizer::Entry> body;
  std::vector<std::string> gameVersions;
};
MF_JSON_RECORD(SocialAlert, id, title, body, gameVersions);

struct SocialUpdatePrompt {
  std::string version;
  std::optional<Localizer::Entry> title;
  std::optional<Localizer::Entry> body;
};
MF_JSON_RECORD(SocialUpdatePrompt, version, title, body);

struct SocialRecord {
  using News = SocialNews;
  using Alert = SocialAlert;
  using UpdatePrompt = SocialUpdatePrompt;

  std::optional<std::vector<SocialNews>> news;
  std::optional<std::vector<SocialAlert>> alerts;
  std::optional<SocialUpdatePrompt> updatePrompt;

  // JSON read, then each news item's local date from its file time (a date the calendar
  // cannot hold reads as the earliest one).
  static std::optional<SocialRecord> FromJson(std::string_view json);
  // News file times from their local dates, then indented JSON.
  std::string ToJson();
};
MF_JSON_RECORD(SocialRecord, news, alerts, updatePrompt);

}  // namespace game
