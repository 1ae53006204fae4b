// HighScoreSnapshot: the best-placement portrait: the figure in the outfit and gear of the
// player's best placement, posed by that placement, shown on the results screen once rendered
// and shared through the share sheet; it keeps the stored best placement.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ui/portraits/PortraitMaker.h"

namespace engine {
class Button;
class RawImage;
}  // namespace engine

namespace game {

class MenuMatchOverMP;

class HighScoreSnapshot : public PortraitMaker {
 public:
  using HighScoreInfo = game::HighScoreInfo;

  // The images that show the finished picture on the results screen.
  std::vector<engine::Ref<engine::RawImage>> snapshotRenderers;
  engine::Ref<MenuMatchOverMP> mmo;
  // The scene's share button for the picture: a press shares it (with no list entry).
  engine::Ref<engine::Button> shareButton;

  // The best placement of the stored record; 1000 before one is read.
  static inline std::int32_t highestRank = HighScoreInfo::kNoPlacement;

  static HighScoreSnapshot* Instance() { return instance_.get(); }

  // Whether a match placed `placement` replaces the stored record: an equal or better
  // placement, or any placement while the stored one is below 1.
  static bool ShouldSave(int placement) { return placement <= highestRank || highestRank < 1; }
  // Stores the record and, once stored, takes its placement as the best.
  static void SaveInfo(const std::string& headId, const std::vector<std::string>& baseClothingIds,
                       const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
                       const std::vector<std::optional<Gun::GunDescriptor>>& guns, int rank);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void ResetStatics();

 protected:
  int Pose(int rank) const override { return HighScoreInfo::PoseForRank(rank); }
  void PlaceFigure(engine::Transform& figure) const override;
  std::string ShareText(bool resultsScreenOpen) const override;
  bool UnlocksOn(const engine::ShareResult& result) const override;
  void OnStoredRecord(const HighScoreInfo& info) override { highestRank = info.rank; }
  void OnPictureReady() override;

 private:
  static inline engine::Ref<HighScoreSnapshot> instance_;
};

}  // namespace game
