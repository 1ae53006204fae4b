// The HUD controller on the fake clock: the players-left table with the placement and the end
// of the match, the leave button's cases, the countdown, the ping warning and the highlights.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/ScoreboardEntry.h"
#include "tests/game/match/MatchFixture.h"

namespace {

using namespace matchtest;

class Hud : public MatchWorld {
 protected:
  // Only the count text and the gameplay root are wired here; each test assigns the further
  // widgets it drives before calling the methods that use them.
  game::UIManager* MakeHud() {
    GameObject* g = GameObject::Create("UIManager");
    g->AddComponent<NetworkView>()->SetViewId(3);
    game::UIManager* ui = g->AddComponent<game::UIManager>();
    ui->playerCountRemaining = GameObject::Create("Count")->AddComponent<Text>();
    ui->gameplayUI = GameObject::Create("Gameplay");
    return ui;
  }
};

// Each case builds a match, a HUD and a results menu, sends the player list, and checks the count
// text, the placement and the delayed end of the match.
TEST_F(Hud, PlayerListGivesTheCountThePlacementAndOneEnd) {
  struct Case {
    const char* what;
    bool started;
    int rows;
    // -1 marks a human's row; any bot case carries a view id, here 4.
    int aiNetViewId;  // of the first row
    bool otherHuman;  // the first row belongs to another member
    const char* count;
    int placement;  // 0: the results are not filled
  };
  // Once the match has started, one row or none decides it: placement 1 if that row is the local
  // human, otherwise 2. The count is capped at the 14 combatants only after the start, so 20 rows
  // read "20" before it and "14" after.
  const Case cases[] = {
      {"before the start one row", false, 1, -1, false, "1", 0},
      {"before the start more rows than combatants", false, 20, -1, false, "20", 0},
      {"the local human is last", true, 1, -1, false, "1", 1},
      {"a bot is last", true, 1, 4, false, "1", 2},
      {"another human is last", true, 1, -1, true, "1", 2},
      {"nobody is left", true, 0, -1, false, "0", 2},
      {"three left", true, 3, -1, false, "3", 0},
      {"rows past the combatants", true, 20, -1, false, "14", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchManager* m = BareMatch();
    game::UIManager* ui = MakeHud();
    world.Step();
    // Menu state is static, so without this reset a placement filled by one case would be seen by
    // the next.
    game::MenuMatchOverMP::ResetStatics();
    auto* results = engine::GameObject::Create("Results")->AddComponent<game::MenuMatchOverMP>();
    m->matchStarted = c.started;
    m->totalPlayers = 14;
    std::vector<ScoreboardEntry> rows(static_cast<std::size_t>(c.rows));
    for (ScoreboardEntry& r : rows) r.player = Local();
    // The "nobody is left" case has an empty vector, where rows[0] would be out of range.
    if (c.rows > 0) {
      rows[0].aiNetViewId = c.aiNetViewId;
      if (c.otherHuman) rows[0].player = Other(9, "Far");
    }
    ui->RefreshPlayerList(rows);
    // The same list is sent twice: a repeat must leave the count, the placement and the timing of
    // the end as they were.
    ui->RefreshPlayerList(rows);
    EXPECT_EQ(ui->playerCountRemaining->text, game::Localizer::String("mf_53", true, {c.count}));
    game::MenuMatchOverMP* menu = game::MenuMatchOverMP::Instance();
    EXPECT_EQ(menu->donePopulate, c.placement != 0);
    if (c.placement != 0) {
      EXPECT_EQ(menu->placement, c.placement);
      EXPECT_FALSE(ui->gameplayUI->activeSelf());
      // The end follows the deciding list by about 3 s: not yet at 2.9 s, done by 3.2 s.
      world.StepSeconds(2.9);
      EXPECT_FALSE(m->GameHasEnded());
      world.StepSeconds(0.3);
      EXPECT_TRUE(m->GameHasEnded());
    } else {
      EXPECT_TRUE(ui->gameplayUI->activeSelf());
    }
    // Destroyed at once rather than left to a later frame, because the next case creates the same
    // objects again and looks the menu up through its static Instance.
    Object::DestroyImmediate(&results->gameObject());
    Object::DestroyImmediate(&ui->gameObject());
    Object::DestroyImmediate(&m->gameObject());
    net::DefaultClient().Reset();
    world.Step();
  }
}

// With a total of 0 there is no fraction of the wait to work out, so positive, zero and negative
// times must all give the full bar, the 1.1 map and the clouds fully moved.
TEST_F(Hud, CountdownWithNoTotalShowsTheEndState) {
  BareMatch();
  game::UIManager* ui = MakeHud();
  ui->startProgressBar = GameObject::Create("Bar")->AddComponent<Image>();
  ui->mapScale = GameObject::Create("Map")->AddComponent<RectTransform>();
  ui->clouds = GameObject::Create("Clouds")->AddComponent<RectTransform>();
  // A straight line from (0, 0) to (1, 1) leaves the progress unchanged, so the expected values
  // below follow directly from the time.
  ui->progressCurve = AnimationCurve::Linear(0, 0, 1, 1);
  for (float time : {5.0f, 0.0f, -3.0f}) {
    ui->UpdateCountdownTimer(time, 0);
    EXPECT_FLOAT_EQ(ui->startProgressBar->fillAmount(), 1);
    EXPECT_FLOAT_EQ(ui->mapScale->transform().localScale().x, 1.1f);
    EXPECT_EQ(ui->clouds->anchoredPosition(), Vector2(-550, 550));
  }
  // Half way through a wait of 8 s: half the bar, the map between its sizes, the clouds half out.
  ui->UpdateCountdownTimer(5, 8);
  // The clock is set by hand so that the stamp left by the next call can be recognised as 20.
  Time::time = 20;
  ui->UpdateCountdownTimer(4, 8);
  EXPECT_DOUBLE_EQ(game::UIManager::lastMatchmakingChange, 20);
  // (8 - 4) / 8 = 0.5 of the wait has passed.
  EXPECT_FLOAT_EQ(ui->startProgressBar->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(ui->mapScale->transform().localScale().x, 0.8f);
  EXPECT_EQ(ui->clouds->anchoredPosition(), Vector2(-150, 150));
  ui->startPanel = GameObject::Create("Panel");
  // Hiding the panel also takes the bar back to 0 and the clouds to the origin, so the half-way
  // state is not kept.
  ui->HideStartPanel();
  EXPECT_FALSE(ui->startPanel->activeSelf());
  EXPECT_FLOAT_EQ(ui->startProgressBar->fillAmount(), 0);
  EXPECT_EQ(ui->clouds->anchoredPosition(), Vector2(0, 0));
}

TEST_F(Hud, PingWarningHighlightsAndCounters) {
  BareMatch();
  game::UIManager* ui = MakeHud();
  ui->badPingObj = GameObject::Create("BadPing");
  // The limit itself is still accepted: 350 shows no warning, 351 does.
  ui->ShowHidePingWarning(350);
  EXPECT_FALSE(ui->badPingObj->activeSelf());
  ui->ShowHidePingWarning(351);
  EXPECT_TRUE(ui->badPingObj->activeSelf());
  game::MatchManager::isInTutorial = true;
  // In the tutorial the call changes nothing: a ping of 10 would otherwise be expected to hide the
  // warning, yet it stays on.
  ui->ShowHidePingWarning(10);
  EXPECT_TRUE(ui->badPingObj->activeSelf());
  // The flag is static and would carry over into later tests.
  game::MatchManager::isInTutorial = false;

  GameObject* lights[4] = {GameObject::Create("P"), GameObject::Create("S"), GameObject::Create("R"),
                           GameObject::Create("G")};
  ui->pistolHighlight = lights[0];
  ui->smgHighlight = lights[1];
  ui->rifleHighlight = lights[2];
  ui->shotgunHighlight = lights[3];
  game::UIManager::HighlightWeapon(game::GunType::RIFLE);
  EXPECT_TRUE(lights[2]->activeSelf());
  EXPECT_FALSE(lights[0]->activeSelf() || lights[1]->activeSelf() || lights[3]->activeSelf());
  // A type with no light of its own must also switch off the rifle's light left on by the previous
  // call.
  game::UIManager::HighlightWeapon(static_cast<game::GunType>(5));
  for (GameObject* g : lights) EXPECT_FALSE(g->activeSelf());

  ui->healthText = GameObject::Create("H")->AddComponent<Text>();
  game::UIManager::UpdateHealthPacks(2, 3);
  EXPECT_EQ(ui->healthText->text, "2/3");
}

// matchStarted is left unset, so the button leaves the room instead of ending a match. The room is
// asserted first, since otherwise the last check could pass without the button doing anything.
TEST_F(Hud, LeaveBeforeTheStartLeavesTheRoom) {
  BareMatch();
  game::UIManager* ui = MakeHud();
  world.Step();
  ASSERT_TRUE(net::DefaultClient().inRoom());
  ui->EndGameButtonClicked();
  world.Step(3);
  EXPECT_FALSE(net::DefaultClient().inRoom());
}

// After the start and with no avatar to kill, the gameplay UI goes at once, while the end of the
// match comes between 1.9 and 2.1 s after the press.
TEST_F(Hud, LeaveWithNoAvatarEndsTheMatchTwoSecondsLater) {
  MatchManager* m = BareMatch();
  game::UIManager* ui = MakeHud();
  world.Step();
  m->matchStarted = true;
  ui->EndGameButtonClicked();
  EXPECT_FALSE(ui->gameplayUI->activeSelf());
  world.StepSeconds(1.9);
  EXPECT_FALSE(m->GameHasEnded());
  world.StepSeconds(0.2);
  EXPECT_TRUE(m->GameHasEnded());
}

TEST_F(Hud, LeaveInTheArenaKillsTheAvatarOrWaitsForIt) {
  Arena();
  world.Step();
  game::UIManager* ui = game::UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  game::NetworkedPlayer* me = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(me, nullptr);
  // Without this the press would take the path of leaving the room, as before the start.
  MatchManager::Instance()->matchStarted = true;
  // Not yet spawned: the press waits, and the spawn within 5 s brings the death.
  ui->EndGameButtonClicked();
  world.StepSeconds(1);
  EXPECT_FALSE(me->isDead);
  // The spawn comes 1 s after the press, inside the 5 s window, so the waiting press is carried
  // out within the next 0.2 s.
  me->DoSpawn();
  world.StepSeconds(0.2);
  EXPECT_TRUE(me->isDead);
}

}  // namespace
