// SocialPrize: opens the game's social pages and, for a locked wardrobe entry that sent the
// player there, unlocks that entry when the app comes back to the foreground.
#pragma once
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class SocialPrize : public engine::Behaviour {
 public:
  std::string idFacebook;
  std::string urlTwitter, urlYoutube, urlDiscord, urlReddit, urlInstagram;
  bool gotPressed = false;

  static SocialPrize* Instance() { return socialPrize.get(); }

  // Open the page and unlock `entry` (anything with Unlock(), a wardrobe entry) on return.
  // A second call before the return replaces the pending entry.
  template <class Entry>
  void OpenFacebook(Entry& entry) {
    Keep(entry);
    OpenFacebook();
  }
  template <class Entry>
  void OpenTwitter(Entry& entry) {
    Keep(entry);
    OpenTwitter();
  }
  template <class Entry>
  void OpenYoutube(Entry& entry) {
    Keep(entry);
    OpenYoutube();
  }
  template <class Entry>
  void OpenRateUs(Entry& entry) {
    Keep(entry);
    OpenRateUs();
  }

  // Open the page only.
  void OpenFacebook();
  void OpenTwitter();
  void OpenYoutube();
  void OpenDiscord();
  void OpenReddit();
  void OpenInstagram();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  template <class Entry>
  void Keep(Entry& entry) {
    // A handle, not the entry: lists destroy their entries while the player is away.
    pendingUnlock_ = [handle = engine::Ref<Entry>(&entry)] {
      if (Entry* e = handle.get()) e->Unlock();
    };
    gotPressed = true;
  }
  // Stores "DidRateUs" and opens the game's own store page.
  void OpenRateUs();
  static engine::Routine OpenAfterWait(std::string url);

  std::function<void()> pendingUnlock_;
  static inline engine::Ref<SocialPrize> socialPrize;
};

}  // namespace game
