// ShareSnapshot: the share portrait: the same figure in the fixed sharing pose, placed as its
// stand point is; what a share-to-unlock clothing item shares.
#pragma once
#include "engine/scene/Ref.h"
#include "game/ui/portraits/PortraitMaker.h"

namespace game {

class ShareSnapshot : public PortraitMaker {
 public:
  using ShareInfo = game::HighScoreInfo;
  static constexpr int kSharePose = 6;

  static ShareSnapshot* Instance() { return instance_.get(); }

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDestroy() override;
  static void ResetStatics() { instance_.Reset(); }

 protected:
  int Pose(int) const override { return kSharePose; }
  void PlaceFigure(engine::Transform& figure) const override;
  std::string ShareText(bool resultsScreenOpen) const override;
  // Any closed sheet unlocks the entry, completed or not.
  bool UnlocksOn(const engine::ShareResult&) const override { return true; }

 private:
  static inline engine::Ref<ShareSnapshot> instance_;
};

}  // namespace game
