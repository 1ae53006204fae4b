// Damaged scene data must be reported, never crash: the input is
// {"templates": {"path": node, ...}, "objects": [nodes]}, registered, built, saved and copied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/json/Json.h"
#include "engine/json/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

namespace fuzz {

// Turns the input bytes into JSON, registers its templates, builds its objects into the world,
// then saves and copies each root that was built. The Everything component carries fields of many
// kinds, so damaged values reach the codecs through its Describe table. A null root, or saved text
// that does not parse again, aborts, which libFuzzer reports as a crash. World and template state
// is cleared at the end because libFuzzer runs many inputs in one process.
enum class Mode : std::uint8_t { Off, On, Auto };

struct Limits {
  int low = 0;
  float high = 1;
  std::vector<std::string> names;
};
// A member added to Limits has to be listed here too, or the JSON form leaves it out.
MF_JSON_RECORD(Limits, low, high, names)

// One field of every kind the engine's codecs read.
class Everything : public engine::Behaviour {
 public:
  bool flag = false;
  int count = 0;
  // Eight bits wide, so a number such as 300 in the data does not fit and the codec has to cope
  // with it.
  std::uint8_t small = 0;
  std::int64_t big = 0;
  float ratio = 0;
  double precise = 0;
  Mode mode = Mode::Off;
  std::string text;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Vector4 v4;
  engine::Quaternion turn;
  engine::Color tint;
  engine::Rect area;
  engine::AnimationCurve curve;
  engine::LayerMask mask;
  engine::TemplateRef model;
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<Everything>> peers;
  std::vector<float> values;
  Limits limits;
  std::vector<Limits> ranges;

  // The quoted names are the keys looked for in the data; a field left out here is not exercised.
  static void Describe(engine::TypeBuilder& t) {
    t.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("small", &Everything::small)
        .Field("big", &Everything::big)
        .Field("ratio", &Everything::ratio)
        .Field("precise", &Everything::precise)
        .Field("mode", &Everything::mode)
        .Field("text", &Everything::text)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("turn", &Everything::turn)
        .Field("tint", &Everything::tint)
        .Field("area", &Everything::area)
        .Field("curve", &Everything::curve)
        .Field("mask", &Everything::mask)
        .Field("model", &Everything::model)
        .Field("target", &Everything::target)
        .Field("peers", &Everything::peers)
        .Field("values", &Everything::values)
        .Field("limits", &Everything::limits)
        .Field("ranges", &Everything::ranges);
  }
};
MF_COMPONENT(Everything);

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  const std::optional<Json> input = Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  // Nothing has been registered or built yet, so leaving here skips no clean-up.
  if (!input) return 0;
  int registered = 0;
  for (const auto& [path, node] : (*input)["templates"].Fields()) {
    // Counted before the test: entries 1 to 16 are registered and the 17th ends the loop.
    if (++registered > 16) break;
    Templates::Register(path, node);
  }
  LoadContext ctx;
  ctx.where = "fuzz";
  // Small, so templates that multiply stay fast; the bound itself is what is exercised.
  ctx.objectBudget = 20000;
  const std::vector<GameObject*> roots = SceneLoader::Load((*input)["objects"], ctx);
  for (GameObject* root : roots) {
    if (!root) std::abort();
    SaveContext save;
    save.root = root;
    const Json saved = SceneLoader::SaveNode(*root, save);
    if (!Json::Parse(saved.Dump())) std::abort();
    // The copies do not join roots, so the loop ends after the loaded objects.
    Instantiate(*root, Vector3::zero, Quaternion::identity);
  }
  for (const std::string& path : Templates::ListFiles()) (void)path;
  World::Clear();
  Templates::ClearCache();
  return 0;
}
