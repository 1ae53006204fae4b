// The float properties clips may animate, by name. Built in: "localPosition.x|y|z",
// "localEulerAngles.x|y|z", "localScale.x|y|z" and "active" (on above 0.5). Other modules
// register their own ("CanvasGroup.alpha", "Image.fillAmount", "anchoredPosition.x"...), usually
// from a static initialiser in their .cpp.
#pragma once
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
};

class AnimProperties {
 public:
  static bool Register(std::string name, AnimProperty property);
  static const AnimProperty* Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine
