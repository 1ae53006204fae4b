/*
 * Builds a mail link from the subject, the body and two device facts, and opens it. Both texts
 * pass through Escape, so characters such as "&" or line breaks cannot end a link field early.
 */
#include "game/progression/outreach/Emailer.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/progression/outreach/OutreachAddresses.h"

namespace game {

using namespace engine;

MF_COMPONENT(Emailer);

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string FormEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Worst case: each input byte becomes three characters.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first, then low: byte 0x0A gives "%0A".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}
}  // namespace

void Emailer::Describe(TypeBuilder& t) {
  t.Field("subject", &Emailer::subject).Field("body", &Emailer::body).Method("SendEmail", &Emailer::SendEmail);
}

void Emailer::Awake() {
  // Later instances leave the first one registered.
  if (!emailer) emailer = this;
}

std::string Emailer::Escape(std::string_view text) {
  std::string encoded = FormEncode(text);
  std::string out;
  out.reserve(encoded.size());
  for (const char c : encoded) {
    // A "+" here can only stand for a space, because FormEncode has already turned a literal plus
    // into "%2B".
    if (c == '+')
      out += "%20";
    else
      out += c;
  }
  return out;
}

std::string Emailer::MailtoLink() const {
  const DeviceInfo& device = Services::Device();
  return std::string("mailto:") + outreach::kSupportMail + "?subject=" + Escape(subject) + "&body=" +
         Escape(body + "\n\nDevice Info:\n" + device.deviceModel() + "\n" + device.operatingSystem());
}

void Emailer::SendEmail() { Services::Urls().Open(MailtoLink()); }

}  // namespace game
