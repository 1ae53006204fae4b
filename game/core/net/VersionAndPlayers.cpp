/*
 * Runs a footer label as a small state machine, advanced by Update once per frame. Steps 0 to 3
 * set the version text, fade it in, hold it and fade it out; steps 4 to 7 do the same with the
 * player count, and step 8 falls through to the default case, which starts over. Awake must run
 * first, because it records the two colours that the fades move between.
 */
#include "game/core/net/VersionAndPlayers.h"

#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(VersionAndPlayers);

namespace {
// The comparison is negated so that a NaN channel counts as not near.
bool Near(const Color& a, const Color& b, float tolerance) {
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
  return true;
}
}  // namespace

void VersionAndPlayers::Describe(TypeBuilder& t) { t.Field("text", &VersionAndPlayers::text); }

void VersionAndPlayers::Awake() {
  Text* t = text.get();
  if (!t) return;
  // The label's own colour is read before it is overwritten below; the clear colour keeps its red,
  // green and blue, so a fade changes only alpha.
  textOpaqueColor = t->color;
  textClearColor = textOpaqueColor;
  textClearColor.a = 0;
  t->color = textClearColor;
}

bool VersionAndPlayers::FadeIn() {
  Text* t = text.get();
  // Without a label a fade counts as done, so the steps keep advancing.
  if (!t) return true;
  // Each frame closes a share of the remaining gap: at 0.02 s per frame that is 5 * 0.02 = 0.1, so
  // a gap of 1 goes to 0.9, then 0.81. The target is only approached, which is why the tolerance
  // test and the final assignment follow.
  t->color = Color::Lerp(t->color, textOpaqueColor, fadeRate * Time::deltaTime);
  if (!Near(t->color, textOpaqueColor, fadeTolerance)) return false;
  t->color = textOpaqueColor;
  return true;
}

bool VersionAndPlayers::FadeOut() {
  Text* t = text.get();
  if (!t) return true;
  t->color = Color::Lerp(t->color, textClearColor, fadeRate * Time::deltaTime);
  if (t->color.a > 0.05f) return false;
  t->color = textClearColor;
  return true;
}

void VersionAndPlayers::Update() {
  Text* t = text.get();
  switch (step) {
    case 0: {
      NetworkManagerQor* m = NetworkManagerQor::Instance();
      const std::string version = StringUtil::Replace(m ? m->GameVersion() : NetworkManagerQor::defaultGameVersion,
                                                      "mf", "");
      if (t) t->text = Localizer::String("mf_17", true, {version});
      step = 1;
      break;
    }
    case 1:
    case 5:
      if (FadeIn()) {
        // Sets the end of the hold that step 2 or 6 waits for: the current time plus 5 seconds.
        timeout = Time::time + holdSeconds;
        ++step;
      }
      break;
    case 2: {
      if (Time::time < timeout) break;
      NetClient& client = NetworkManagerQor::Client();
      // The count is stored here so that step 4 shows the same number that passed the test below.
      playerCount = client.countOfPlayers();
      if (client.connectedAndReady() && !NetworkManagerQor::IsInOfflineMode() && playerCount >= minPlayersShown) {
        step = 3;
      } else {
        // The version stays on screen and the conditions are tested again after another hold.
        timeout = Time::time + holdSeconds;
      }
      break;
    }
    case 3:
    case 7:
      // Both fades share this case, so the step itself tells which text has just gone: 3 leads to
      // the count, 7 to the restart.
      if (FadeOut()) step = step == 7 ? 8 : 4;
      break;
    case 4:
      if (t) t->text = Str(playerCount, " PLAYER", playerCount == 1 ? "" : "S", " ONLINE");
      step = 5;
      break;
    case 6:
      if (Time::time >= timeout) step = 7;
      break;
    default: step = 0; break;
  }
}

}  // namespace game
