// A headless world with stored preferences, recorded services and the fake date clock set to a
// known local date, for driving the missions service from its first frame.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingNotifications.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/progression/missions/MissionsManager.h"

namespace game {

class MissionsFixture : public ::testing::Test {
 protected:
  static constexpr double kHour = 3600;

  void SetUp() override {
    prefsFile = world.dataDir() / "prefs.sqlite3";
    ASSERT_TRUE(engine::PlayerPrefs::Open(prefsFile));
    services->clock->Set(engine::CivilTime{2026, 3, 1, 12, 0, 0, 0});
    services->clock->SetLocalOffsetSeconds(3600);
  }
  void TearDown() override {
    engine::Random::ClearScript();
    engine::World::Clear();
    engine::PlayerPrefs::Close();
  }

  // The service's creation and first frame.
  MissionsManager* Launch() {
    auto* m = engine::GameObject::Create("MissionsManager")->AddComponent<MissionsManager>();
    world.Step();
    return m;
  }
  // The process killed: objects gone and the preferences read back from the file.
  void Kill() {
    engine::World::Clear();
    engine::Random::ClearScript();
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(prefsFile));
  }

  static LocalDate HoursFromNow(double hours) { return *LocalDate::Now().AddSeconds(hours * kHour); }
  static double HoursUntil(const LocalDate& d) { return LocalDate::Now().SecondsUntil(d) / kHour; }
  void AdvanceHours(double hours) { services->clock->AdvanceSeconds(hours * kHour); }

  // A random draw's value that lands on index i of n equal parts.
  static float Pick(int i, int n) { return (i + 0.5f) / static_cast<float>(n); }

  engine::testing::TestWorld world{1};
  engine::ScopedRecordingServices services;
  std::filesystem::path prefsFile;
};

inline MissionsManager::MissionPtr MakeMission(MissionGoal goal, int amount, int progress, bool started,
                                               MissionScope scope = MissionScope::GLOBAL) {
  auto m = std::make_shared<MissionsManager::Mission>(0, goal, scope, amount, progress);
  m->started = started;
  return m;
}

}  // namespace game
