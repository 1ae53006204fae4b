// ServerSideSettings: the persistent service of the game's tunables (a global copy and the
// room's copy) and of the player-facing news, alerts and update prompt of the start menu.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/settings/SettingsRecord.h"
#include "game/core/settings/SocialRecord.h"
#include "game/core/util/LocalDate.h"

namespace engine {
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class ServerSideSettings : public engine::Behaviour {
 public:
  using Settings = SettingsRecord;
  using Social = SocialRecord;

  static constexpr float fetchLimitSeconds = 300;
  // The documents' web host is a setting of ours; none serves them, and nothing starts the
  // downloads.
  static inline const std::string settingsUrl = "https://marrowfell.invalid/Marrowfell/settings.json";
  static inline const std::string socialUrl = "https://marrowfell.invalid/Marrowfell/social.json";
  static inline const std::string storePageUrl = "https://marrowfell.invalid/store";

  static engine::Ref<ServerSideSettings> _instance;
  // The global copy, the room copy (which may be the global record itself) and the document.
  static std::shared_ptr<Settings> settings;
  static std::shared_ptr<Settings> roomSettings;
  static std::shared_ptr<Social> social;

  float lastFetchTime = 0;
  engine::Ref<engine::GameObject> updateWindow;
  engine::Ref<engine::Text> updateTitle;
  engine::Ref<engine::Text> updateBody;
  bool dismissedThisRun = false;
  engine::Ref<engine::GameObject> alertWindow;
  engine::Ref<engine::Text> alertTitle;
  engine::Ref<engine::Text> alertBody;
  std::int32_t currentAlertId = -1;
  engine::Ref<engine::GameObject> newsNotification;
  engine::Ref<engine::Text> notificationCount;
  engine::Ref<engine::Text> newsBody;
  LocalDate latestNewsDate;
  bool haveLatestNewsDate = false;

  static ServerSideSettings* Instance() { return _instance.get(); }
  // The room copy while in a room, else the global copy; before the service's creation a new
  // default record on each call.
  static std::shared_ptr<Settings> CurrentSettings();
  // The room copy from a room's "settings" text; empty or unreadable text (or a record that
  // fails its checks) makes the room copy the global record itself.
  static void ParseRoomSettings(std::string_view settingsJson);

  // Refresh request: stamps the time unless `force` is false and the last stamp is at most
  // 300 s old. Nothing is downloaded.
  void FetchSettings(bool force);
  void FetchSocial() {}
  void UpdateNews();
  void MarkNewsRead();
  bool DoUpdatePrompts();
  void DismissUpdatePrompt(bool goToStore);
  void DoAlerts();
  void DismissAlert();

  // The download routines (nothing starts them).
  engine::Routine _fetchSettings();
  engine::Routine _fetchSocial();

  // Back to the state before any service was created (tests).
  static void ResetStatics();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Start() override;

 private:
  // How one document's download names it in the log: "Fetching {fetching} at", "{failure}
  // fetch failure", "Fetched null {record}!".
  struct DownloadNames {
    std::string fetching, failure, record;
  };
  // Both documents come the same way; `adopt` takes the answer's text and says whether it held
  // a record.
  engine::Routine Download(std::string url, DownloadNames names, std::function<bool(const std::string&)> adopt);
  engine::Routine WaitThenAlerts();
};

}  // namespace game
