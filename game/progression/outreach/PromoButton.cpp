/*
 * Decides whether a promotion is shown, and removes the whole object when it is not. Start counts
 * the session, hides the visuals and launches two routines: Fetch loads the icon and then the
 * link, while Guard limits the wait for the icon through the shared incomplete flag. PlayerPrefs
 * remembers the last link and whether it was pressed, so a used promotion stays away until the
 * link changes.
 */
#include "game/progression/outreach/PromoButton.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace game {

using namespace engine;

MF_COMPONENT(PromoButton);

namespace {
constexpr const char* kSessionsKey = "numSessions";
constexpr const char* kLinkKey = "promoLink";
constexpr const char* kPressedKey = "promoPressed";

// Transport errors and HTTP error statuses alike: an error page is neither an icon nor an address.
bool Failed(const HttpRequest& request) {
  return !request.error().empty() || request.responseCode() < 200 || request.responseCode() > 299;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The prefix has to be given in lower case, since only the text's characters are lowered.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

void ShowIcon(GameObject& target, std::shared_ptr<Texture2D> icon) {
  // A Renderer takes precedence; a RawImage is tried only when the target has none.
  if (auto* renderer = target.GetComponent<Renderer>()) {
    if (MaterialPtr material = renderer->material()) material->SetMainTexture(icon);
  } else if (auto* raw = target.GetComponent<RawImage>()) {
    raw->texture = icon;
  }
}
}  // namespace

void PromoButton::Describe(TypeBuilder& t) {
  t.Field("objectToTexture", &PromoButton::objectToTexture)
      .Field("textureQueryUrl", &PromoButton::textureQueryUrl)
      .Field("destinationQueryUrl_and", &PromoButton::destinationQueryUrl_and)
      .Field("widget", &PromoButton::widget)
      .Method("OnClick", &PromoButton::OnClick)
      .Method("OnKill", &PromoButton::OnKill);
}

std::string PromoButton::UsableDestination(std::string_view fetched) {
  // Trimming comes first because a fetched text file may end in a line break, which would
  // otherwise become part of the address.
  const std::string_view url = Trim(fetched);
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return {};
  if (!UrlOpener::IsAllowed(url)) return {};
  return std::string(url);
}

void PromoButton::Start() {
  std::int32_t sessions = 1;
  if (PlayerPrefs::HasKey(kSessionsKey)) {
    // A damaged stored count must not wrap around.
    const std::int32_t stored = PlayerPrefs::GetInt(kSessionsKey);
    // At the 32-bit maximum the count stays put; adding one would overflow.
    sessions = stored < std::numeric_limits<std::int32_t>::max() ? stored + 1 : stored;
  }
  PlayerPrefs::SetInt(kSessionsKey, sessions);
  if (!PlayerPrefs::HasKey(kLinkKey)) PlayerPrefs::SetString(kLinkKey, "");
  if (!PlayerPrefs::HasKey(kPressedKey)) PlayerPrefs::SetInt(kPressedKey, 0);

  if (!objectToTexture || sessions < 2) {
    Remove();
    return;
  }
  World::DontDestroyOnLoad(&gameObject());
  // Hidden rather than deactivated, and shown again as the last step of Fetch, so the button never
  // appears without a destination.
  SetRenderersEnabled(false);
  incomplete = true;
  StartCoroutine(Fetch(Ref<PromoButton>(this)));
  StartCoroutine(Guard(Ref<PromoButton>(this)));
}

Routine PromoButton::Guard(Ref<PromoButton> self) {
  co_await Seconds{kIconGuardSeconds};
  // The flag covers the icon alone. Once Fetch has cleared it, a slow link request is not cut off
  // by this timer.
  if (self && self->incomplete) self->Remove();
}

Routine PromoButton::Fetch(Ref<PromoButton> self) {
  auto iconRequest = HttpRequest::Get(self->textureQueryUrl);
  iconRequest->Send();
  co_await iconRequest;
  // The object may have been destroyed during the wait, for example by Guard, so self is tested
  // after each wait before it is used.
  if (!self) co_return;
  auto icon = std::make_shared<Texture2D>(2, 2);
  const std::span<const std::uint8_t> bytes = iconRequest->bytes();
  if (Failed(*iconRequest) || !icon->LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
    self->Remove();
    co_return;
  }
  icon->Apply();
  if (GameObject* target = self->objectToTexture.get()) ShowIcon(*target, std::move(icon));
  // Cleared before the link request starts, so that Guard leaves the object alone from here on.
  self->incomplete = false;

  auto linkRequest = HttpRequest::Get(self->destinationQueryUrl_and);
  linkRequest->Send();
  co_await linkRequest;
  if (!self) co_return;
  const std::string destination = Failed(*linkRequest) ? std::string() : UsableDestination(linkRequest->text());
  if (destination.empty()) {
    self->Remove();
    co_return;
  }
  self->destinationUrl = destination;
  // A different link counts as a new promotion and resets the pressed mark. The same link with the
  // mark at 1 was opened before, so the button goes away without being shown.
  if (destination != PlayerPrefs::GetString(kLinkKey)) {
    PlayerPrefs::SetString(kLinkKey, destination);
    PlayerPrefs::SetInt(kPressedKey, 0);
  } else if (PlayerPrefs::GetInt(kPressedKey) == 1) {
    self->Remove();
    co_return;
  }
  self->SetRenderersEnabled(true);
}

void PromoButton::OnClick() {
  // A click that comes before Fetch has stored a destination does nothing and leaves the pressed
  // mark alone.
  if (destinationUrl.empty()) return;
  Services::Urls().Open(destinationUrl);
  PlayerPrefs::SetInt(kPressedKey, 1);
  Remove();
}

void PromoButton::OnKill() { Remove(); }

void PromoButton::OnDisable() {
  // The widget is a separate reference, so it has to be hidden explicitly along with this
  // component.
  if (GameObject* g = widget.get()) g->SetActive(false);
}

void PromoButton::Remove() { World::Destroy(&gameObject(), 0); }

void PromoButton::SetRenderersEnabled(bool on) {
  // Covers both scene renderers and UI graphics, since the icon may sit on either kind.
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(on);
  for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetEnabled(on);
}

}  // namespace game
