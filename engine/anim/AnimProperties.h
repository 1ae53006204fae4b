// The float properties clips may animate, by name. Built in: "localPosition.x|y|z",
// "localEulerAngles.x|y|z", "localScale.x|y|z" and "active" (on above 0.5). Other modules
// register their own ("CanvasGroup.alpha", "Image.fillAmount", "anchoredPosition.x"...), usually
// from a static initialiser in their .cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct AnimProperty {
  // Reads the value into `out`; false when the object lacks what the property needs.
  std::function<bool(GameObject&, float& out)> get;
  std::function<void(GameObject&, float)> set;
  // The built-in local position and scale axes say so, for writers that set them directly
  // (the same write `set` makes).
  enum class Part : std::uint8_t { Other, LocalPosition, LocalScale };
  Part part = Part::Other;
  int axis = 0;
};

class AnimProperties {
 public:
  static bool Register(std::string name, AnimProperty property);
  static const AnimProperty* Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine
