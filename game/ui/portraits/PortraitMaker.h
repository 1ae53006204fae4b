// PortraitMaker: what the two portraits share: building a posed figure in the outfit of a
// record under a stand point, rendering it once into a texture at the end of a frame, reading
// the picture back and sharing it through the platform's share sheet.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/portraits/HighScoreInfo.h"

namespace engine {
class Camera;
class GameObject;
class Text;
class Transform;
class TypeBuilder;
struct ShareResult;
}  // namespace engine

namespace game {

class PortraitMaker : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Transform> bodyParent;
  engine::RenderTexturePtr snapshotRenderTexture;
  engine::Ref<engine::Text> rankText;
  std::vector<engine::Ref<engine::GameObject>> rankPlaqueImages;
  engine::Texture2DPtr snapshotTexture;
  std::int32_t lastRank = 0;
  // The clothing list entry a share unlocks.
  engine::Ref<engine::Behaviour> prizeEntry;
  // The game's store-page address that ends every share text.
  std::string storeLink;

  // Builds the figure and renders it at the end of this frame, 0.15 s of game time later.
  void MakeSnapshot(const std::string& headId, const std::vector<std::string>& baseClothingIds,
                    const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
                    const std::vector<std::optional<Gun::GunDescriptor>>& guns, int rank);
  // The portrait of the stored record; without one the default record is stored and shown.
  void MakeHighestSnapshot();
  // Reads the rendered picture back into `snapshotTexture`; nothing without a render target.
  void ProcessSnapshot();
  // Opens the share sheet with the picture and its text; nothing before the first picture.
  void Share(engine::Behaviour* e);

  // The figure built last (its body), or null.
  engine::GameObject* Figure() const { return figure_.get(); }

  static void Describe(engine::TypeBuilder& t);
  void Start() override;

 protected:
  virtual int Pose(int rank) const = 0;
  // Local scale and rotation of the figure under the stand point.
  virtual void PlaceFigure(engine::Transform& figure) const = 0;
  virtual std::string ShareText(bool resultsScreenOpen) const = 0;
  // Whether a closed share sheet unlocks the remembered entry.
  virtual bool UnlocksOn(const engine::ShareResult& result) const = 0;
  virtual void OnStoredRecord(const HighScoreInfo&) {}
  virtual void OnPictureReady() {}

 private:
  engine::Routine Capture(engine::Ref<engine::GameObject> figure);
  void ShareClosed(const engine::ShareResult& result);

  engine::Ref<engine::GameObject> figure_;
};

}  // namespace game
