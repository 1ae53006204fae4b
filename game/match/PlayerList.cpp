// The scoreboard's row widgets kept in the scoreboard's order.
#include "game/match/PlayerList.h"

#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/match/MatchInfoEntry.h"
#include "game/match/MatchManager.h"

namespace game {

using namespace engine;

// Mirrors scoreboard rows as child widgets, matching the two by player and id. Populate removes
// widgets without a row, then updates or copies one widget for each row in order, and last decides
// about the invitation. The widgets are looked up anew at each step, so copies and pending
// removals made on the way are taken into account. Refresh updates widgets already shown and adds
// none.
MF_COMPONENT(PlayerList);

void PlayerList::Describe(TypeBuilder& t) {
  t.Field("entryProto", &PlayerList::entryProto)
      .Field("inviteEntry", &PlayerList::inviteEntry)
      .Field("populateOnEnable", &PlayerList::populateOnEnable);
}

void PlayerList::OnEnable() {
  if (!populateOnEnable) return;
  if (MatchManager* m = MatchManager::Instance()) Populate(m->ScoresList());
}

// The search includes inactive children, so the template, inactive rows and rows already marked
// for destruction have to be filtered out here.
std::vector<MatchInfoEntry*> PlayerList::ShownRows() const {
  std::vector<MatchInfoEntry*> rows;
  for (MatchInfoEntry* e : gameObject().GetComponentsInChildren<MatchInfoEntry>(true))
    if (e != entryProto.get() && e->gameObject().activeSelf() && !e->gameObject().destroyPending()) rows.push_back(e);
  return rows;
}

void PlayerList::Populate(const std::vector<ScoreboardEntry>& rows) {
  if (inviteEntry) inviteEntry->SetActive(false);
  for (MatchInfoEntry* w : ShownRows()) {
    bool wanted = false;
    for (const ScoreboardEntry& r : rows) wanted = wanted || r.MatchesExactly(w->player, w->aiNetViewId);
    if (!wanted) Object::Destroy(&w->gameObject());
  }
  for (const ScoreboardEntry& r : rows) {
    MatchInfoEntry* shown = nullptr;
    for (MatchInfoEntry* w : ShownRows())
      if (r.MatchesExactly(w->player, w->aiNetViewId)) shown = w;
    if (shown) {
      shown->SetStats(r.xp, r.kills, r.deaths, r.ping);
      // Moving each widget to the end in row order leaves them sorted: A, B and C moved in turn
      // end as A, B, C.
      shown->transform().SetAsLastSibling();
    } else if (entryProto) {
      entryProto->MakeCopy(r);
    }
  }
  NetClient& c = NetworkManagerQor::Client();
  // Bot rows count as taken places too: with 4 places, 3 rows show the invitation and 4 hide it.
  if (c.inRoom() && c.room() && inviteEntry && static_cast<int>(ShownRows().size()) < c.room()->maxPlayers) {
    inviteEntry->SetActive(true);
    inviteEntry->transform().SetAsLastSibling();
  }
}

// This goes through all child rows instead of ShownRows, so inactive ones are removed as well.
void PlayerList::Purge() {
  for (MatchInfoEntry* e : gameObject().GetComponentsInChildren<MatchInfoEntry>(true))
    if (e != entryProto.get()) Object::Destroy(&e->gameObject());
}

void PlayerList::Refresh(const ScoreboardEntry& e) {
  for (MatchInfoEntry* w : ShownRows())
    if (e.MatchesExactly(w->player, w->aiNetViewId)) {
      w->RefreshVisuals();
      w->SetStats(e.xp, e.kills, e.deaths, e.ping);
    }
}

}  // namespace game
