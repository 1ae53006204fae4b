// Emailer: the support mail: a mailto link with the subject, the body and the device facts,
// handed to the platform's link opener. The first instance is the one kept.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class Emailer : public engine::Behaviour {
 public:
  std::string subject;
  std::string body;

  static Emailer* Instance() { return emailer.get(); }

  void SendEmail();
  // The link SendEmail opens.
  std::string MailtoLink() const;
  // Form-value encoding (UTF-8 bytes outside A-Z a-z 0-9 - . _ ~ as %XX, a space as "+"),
  // then every "+" as "%20", as mail programs read spaces.
  static std::string Escape(std::string_view text);

  void Awake() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  static inline engine::Ref<Emailer> emailer;
};

}  // namespace game
