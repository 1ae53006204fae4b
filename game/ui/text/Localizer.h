// Localizer: the string table (data/strings.csv: an id and eight language columns). Every
// lookup returns the Chinese column, with numbered replacement markers filled in.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/services/SystemLanguage.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class Localizer : public engine::Behaviour {
 public:
  // One row; also the JSON form of the server-side news, alert and update-prompt texts.
  struct Entry {
    std::string id;
    std::string English;
    std::string French;
    std::string German;
    std::string Korean;
    std::string Portuguese;
    std::string Russian;
    std::string Spanish;
    std::string Chinese;
  };

  // Replacement k's marker: {0} empty for k = 0, the number k + 1 from k = 1 on.
  static inline const std::string placeholderText = "_placeholder{0}_";

  static engine::Ref<Localizer> Instance;

  // Unknown stands for the device's own language.
  engine::SystemLanguage overrideLanguage = engine::SystemLanguage::Unknown;

  // The Chinese text of the last row with this id ("" when none), each replacement put in
  // place of its marker in turn, then upper-cased when `allcaps`.
  static std::string String(std::string_view id, bool allcaps = false,
                            const std::vector<std::string>& replacements = {});
  // The row's Chinese text, whatever the language.
  static std::string Translate(const Entry& entry, engine::SystemLanguage language);
  // The instance's override, or the device language when there is no instance or no override.
  static engine::SystemLanguage CurrentSystemLanguage();

  // The table, read from data/strings.csv at first use.
  static const std::vector<Entry>& Entries();
  // Replaces the table with the rows of a CSV file (header row naming the columns); false and
  // an empty table when the file cannot be read.
  static bool LoadTable(const std::filesystem::path& file);
  static void SetEntries(std::vector<Entry> entries);
  // Rows of a CSV text: quoted fields may hold commas, quotes ("") and line breaks.
  static std::vector<Entry> ParseCsv(std::string_view text);
  // Every quoted text id in a text (mf_ and a number, or that with the plural p), in order.
  static std::vector<std::string> IdsIn(std::string_view text);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDestroy() override;
};

MF_JSON_RECORD(Localizer::Entry, id, English, French, German, Korean, Portuguese, Russian, Spanish, Chinese);

}  // namespace game
