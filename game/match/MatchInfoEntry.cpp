// The scoreboard row widget's texts.
#include "game/match/MatchInfoEntry.h"

#include "engine/core/StringUtil.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/bots/AIPlayer.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

// Fills one scoreboard row and clones it for further combatants. MakeCopy instantiates this row as
// a template, gives the copy its identity from a ScoreboardEntry and calls SetStats, which
// resolves the name and writes the labels.
MF_COMPONENT(MatchInfoEntry);

void MatchInfoEntry::Describe(TypeBuilder& t) {
  t.Field("visualTransform", &MatchInfoEntry::visualTransform)
      .Field("nameText", &MatchInfoEntry::nameText)
      .Field("killsText", &MatchInfoEntry::killsText)
      .Field("deathsText", &MatchInfoEntry::deathsText)
      .Field("aiText", &MatchInfoEntry::aiText)
      .Field("pingText", &MatchInfoEntry::pingText);
}

std::string MatchInfoEntry::PingText(int ping, bool offline) {
  if (offline) return {};
  const char* colour = ping <= 150 ? "green" : ping <= 250 ? "orange" : "red";
  return Str("<color=", colour, ">", ping, "ms</color>");
}

void MatchInfoEntry::SetStats(int xp, int kills, int deaths, int ping) {
  std::string name = player.name();
  // A bot's row shows its fakeName; a negative id, or a view or bot that cannot be found, leaves
  // the player's own name.
  if (aiNetViewId >= 0)
    if (NetworkView* v = NetworkManagerQor::Client().FindView(aiNetViewId))
      if (AIPlayer* bot = v->GetComponent<AIPlayer>()) name = bot->fakeName;
  if (nameText) nameText->text = name;
  // The field names do not match their contents: killsText shows XP, deathsText kills and aiText
  // deaths.
  if (killsText) killsText->text = Str("XP: ", xp);
  if (deathsText) deathsText->text = Str("Kills: ", kills);
  if (aiText) aiText->text = Str("Deaths: ", deaths);
  if (pingText) pingText->text = PingText(ping, NetworkManagerQor::IsInOfflineMode());
}

MatchInfoEntry* MatchInfoEntry::MakeCopy(const ScoreboardEntry& se) {
  Transform* parent = transform().parent();
  GameObject* g = Instantiate(gameObject(), transform().position(), transform().rotation(), parent);
  MatchInfoEntry* copy = g ? g->GetComponent<MatchInfoEntry>() : nullptr;
  if (!copy) return nullptr;
  // Repeats the template's local values, so the copy lies exactly over it under the shared parent.
  g->transform().SetLocalPosition(transform().localPosition());
  g->transform().SetLocalScale(transform().localScale());
  g->SetActive(true);
  // Both identity fields must be set before SetStats, which picks the name from them.
  copy->player = se.player;
  copy->aiNetViewId = se.aiNetViewId;
  copy->SetStats(se.xp, se.kills, se.deaths, se.ping);
  return copy;
}

}  // namespace game
