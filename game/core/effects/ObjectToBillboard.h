// ObjectToBillboard: an authoring aid, in no shipped scene. At start it frames `objectToRender`
// with the main camera (orthographic, from the front), reads the drawn pixels back, makes the
// background transparent and writes them as "<name>.png" beside the data folder. The camera
// gets its settings and pose back once the pixels are read (or the routine is stopped).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ObjectToBillboard : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> objectToRender;
  int imageWidth = 128;
  int imageHeight = 128;

  // Does nothing without the object, its renderer or a main camera. Sizes are kept within
  // 1 pixel and the screen.
  engine::Routine ConvertToImage();

  // Every pixel whose 8-bit red equals the background's becomes the background colour with
  // alpha 0; green and blue are not compared, so object pixels of that red go as well.
  static void KeyOutBackground(std::vector<engine::Color32>& pixels, const engine::Color& background);
  // The object's name made safe as a single file name: no separators, control characters or
  // invalid UTF-8, no leading dot, at most 100 characters; "billboard" when nothing is left.
  static std::string SafeFileName(std::string_view objectName);
  // <data folder>/../<safe name>.png
  static std::filesystem::path ImagePath(std::string_view objectName);
  // Replaces an existing file; false (and a log line) when it cannot be written.
  static bool WriteImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& png);

  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
