// HeadListEntry: what an entry of the character list and of the head list share: one head's
// preview, its lock and selection marks, and the press that makes the head the worn one.
#pragma once
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/sound/GameSound.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class Head;
class HeadListPanel;

class HeadListEntry : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> lockObject;
  engine::Ref<engine::Text> lockText;
  engine::Ref<engine::GameObject> selectedImage;
  engine::Ref<engine::RectTransform> scrollRect;
  engine::Ref<engine::GameObject> contents;
  engine::Ref<engine::Image> mainImage;
  std::string id;
  bool locked = false;
  int index = 0;

  // Builds the entry for one head; an id that gives no preview destroys the entry.
  void Populate(std::string_view headId, int atIndex);
  void Select();
  void Deselect();
  void SwitchHead(bool shooting);
  engine::Routine switchHead(bool shooting);
  void OnButtonPressed();

  virtual HeadListPanel* Owner() const = 0;
  static void Describe(engine::TypeBuilder& t);

 protected:
  // Mounts the preview of `head` under the entry; false when it cannot (the head is then gone).
  virtual bool MountPreview(Head& head) = 0;
  virtual GameSound PressSound() const = 0;
  // The character list also brings the currency bar back and runs the locker's tutorial check.
  virtual void AfterPress() {}
};

}  // namespace game
