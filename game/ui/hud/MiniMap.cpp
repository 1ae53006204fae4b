// The minimap's dot and pivot, its zone circles and its timer.
#include "game/ui/hud/MiniMap.h"

#include <cstdio>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiShader.h"
#include "game/combat/avatar/GameCamera.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/Util.h"
#include "game/match/world/Arena.h"
#include "game/ui/hud/MinimapImage.h"

namespace game {

using namespace engine;

MF_COMPONENT(MiniMap);

void MiniMap::Describe(TypeBuilder& t) {
  t.Field("dot", &MiniMap::dot)
      .Field("origin", &MiniMap::origin)
      .Field("right", &MiniMap::right)
      .Field("forward", &MiniMap::forward)
      .Field("uv_origin", &MiniMap::uv_origin)
      .Field("uv_right", &MiniMap::uv_right)
      .Field("uv_forward", &MiniMap::uv_forward)
      .Field("minimapImage", &MiniMap::minimapImage)
      .Field("timerText", &MiniMap::timerText)
      .Field("globalMiniMapMaterial", &MiniMap::globalMiniMapMaterial)
      .Field("referenceRadius", &MiniMap::referenceRadius);
}

void MiniMap::RegisterShader() {
  // The shader is registered once under its name, so a later MiniMap finds it and skips this. In
  // its code a radius is scaled by 0.5 / reference radius: with 195, a zone of radius 39 is drawn
  // with radius 0.1 of the map. The lower limit of 1 there keeps a zero reference radius from
  // dividing by zero.
  if (UiShader::Find(kShader)) return;
  // The picture lies a quarter turn from the arena's frame (its forward edge along the
  // picture's -x, its right edge along +y), so a pixel's map point is (uv.y, 1 - uv.x).
  // Radii arrive in world units; the reference radius spans half the map.
  UiShader::Register(kShader, R"(
uniform float _ShowSafeZone;
uniform float _ShowPlayZone;
uniform float _ReferenceRadius;
uniform vec4 _SafeZone;
uniform vec4 _PlayZone;
uniform sampler2D _MainTex;
vec4 frag(vec2 uv, vec4 color) {
  vec4 c = texture(_MainTex, uv) * color;
  vec2 n = vec2(uv.y, 1.0 - uv.x);
  float grid = step(0.96, fract(n.x * 8.0)) + step(0.96, fract(n.y * 8.0));
  c.rgb = mix(c.rgb, c.rgb * 0.8, clamp(grid, 0.0, 1.0));
  float scale = 0.5 / max(_ReferenceRadius, 1.0);
  float w = 0.006;
  if (_ShowPlayZone > 0.5) {
    float d = distance(n, _PlayZone.xy);
    float r = _PlayZone.z * scale;
    if (d > r) c.rgb = mix(c.rgb, vec3(0.55, 0.15, 0.75), 0.6);
    if (abs(d - r) < w) c.rgb = vec3(0.8, 0.3, 1.0);
  }
  if (_ShowSafeZone > 0.5) {
    float d = distance(n, _SafeZone.xy);
    float r = _SafeZone.z * scale;
    if (abs(d - r) < w) c.rgb = vec3(1.0);
  }
  return c;
}
)");
}

void MiniMap::Awake() {
  _instance = this;
  RegisterShader();
  // A material set beforehand wins over the picture's own. Both circles start switched off, since
  // no zone has been given yet.
  if (!globalMiniMapMaterial && minimapImage) globalMiniMapMaterial = minimapImage->material();
  if (globalMiniMapMaterial) {
    globalMiniMapMaterial->SetInt("_ShowSafeZone", 0);
    globalMiniMapMaterial->SetInt("_ShowPlayZone", 0);
    globalMiniMapMaterial->SetFloat("_ReferenceRadius", referenceRadius);
  }
  if (timerText) timerText->text.clear();
}

void MiniMap::OnDestroy() {
  // Clears the shared reference only if it still points here, so that destroying an older map does
  // not drop one that woke later.
  if (_instance.get() == this) _instance.Reset();
}

void MiniMap::MeasureVectors() {
  if (!origin || !right || !forward) return;
  // Each offset is measured only while it is still zero, so moving the markers afterwards does not
  // change the dot's path.
  if (rightVector == Vector3::zero) rightVector = right->localPosition() - origin->localPosition();
  if (forwardVector == Vector3::zero) forwardVector = forward->localPosition() - origin->localPosition();
}

void MiniMap::MarkDirty() {
  if (minimapImage) minimapImage->SetMaterialDirty();
}

void MiniMap::Update() {
  // The local avatar may appear after the map does, so it is looked up on each update until found.
  if (!me)
    if (NetworkedPlayer* p = NetworkedPlayer::myPlayer.get()) me = &p->transform();
  if (!me) return;
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  MeasureVectors();
  Arena* arena = Arena::Current();
  if (!arena) return;
  rawPosition = arena->WorldPositionToNormalizedPosition(me->position());
  // The dot uses clamped coordinates to stay on the picture when the avatar leaves the arena. At
  // (0.5, 1) it sits at the origin plus half the right offset and the whole forward offset.
  const float x = Mathf::Clamp01(rawPosition.x), y = Mathf::Clamp01(rawPosition.y);
  if (dot && origin) dot->SetLocalPosition(origin->localPosition() + rightVector * x + forwardVector * y);
  // The axes are swapped and one is reversed to match the picture's quarter turn. A normalized
  // position of (0.5, 1) gives the pivot (0.25, 0.5), and the arena's middle gives (0.5, 0.5).
  if (rectTransform)
    rectTransform->SetPivot(Vector2(Mathf::Lerp(0.25f, 0.75f, 1 - rawPosition.y), Mathf::Lerp(0.25f, 0.75f, rawPosition.x)));
  if (!GameController::arMode) return;
  if (!gameCamera)
    if (Camera* cam = GameCamera::Instance()) gameCamera = &cam->transform();
  if (!gameCamera) return;
  cameraForward = gameCamera->forward();
  // Flattened so that only the camera's heading turns the map and its pitch does not. The angle is
  // measured about the world's up axis, then applied about the map's own forward axis.
  cameraForward.y = 0;
  transform().SetLocalRotation(
      Quaternion::AngleAxis(Util::AngleSigned(Vector3::forward, cameraForward, Vector3::up), Vector3::forward));
}

void MiniMap::RegisterMinimapMaterial(MaterialPtr m) {
  // The newest material replaces the last one, as the picture may hand over another at any time,
  // but the delayed hiding is started only for the first.
  minimapMaterial = std::move(m);
  if (initialized) return;
  initialized = true;
  StartCoroutine(HideCirclesLater());
}

Routine MiniMap::HideCirclesLater() {
  // Both circles go off one second after the first material arrives, even if one was shown in
  // between. The play zone returns with the next UpdatePlayWall; the safe zone needs ShowSafeZone.
  co_await Seconds{1};
  HidePlayZone();
  HideSafeZone();
}

void MiniMap::ShowSafeZone() {
  if (minimapMaterial) minimapMaterial->SetInt("_ShowSafeZone", 1);
  MarkDirty();
}

void MiniMap::HideSafeZone() {
  if (minimapMaterial) minimapMaterial->SetInt("_ShowSafeZone", 0);
  MarkDirty();
}

void MiniMap::HidePlayZone() {
  if (minimapMaterial) minimapMaterial->SetInt("_ShowPlayZone", 0);
  MarkDirty();
}

// Converts an arena position to picture coordinates in two steps: place it between the map
// markers, then find where that point lies between the uv markers. With origin and forward at x 0
// and 100, and their uv markers at -50 and 150, n.x = 0.25 gives 25 and then 75 / 200 = 0.375. If
// a marker is missing, the position passes through unchanged.
Vector3 MiniMap::UVCorrectedPosition(const Vector2& n) const {
  if (!origin || !right || !forward || !uv_origin || !uv_right || !uv_forward) return Vector3(n.x, n.y, 0);
  const Vector3 o = origin->localPosition(), r = right->localPosition(), f = forward->localPosition();
  const Vector3 uo = uv_origin->localPosition(), ur = uv_right->localPosition(), uf = uv_forward->localPosition();
  const float u = Mathf::InverseLerp(uo.x, uf.x, Mathf::Lerp(o.x, f.x, n.x));
  const float v = Mathf::InverseLerp(uo.y, ur.y, Mathf::Lerp(o.y, r.y, n.y));
  return Vector3(u, v, 0);
}

void MiniMap::UpdateSafeZone(const Vector3& position, float radius) {
  MeasureVectors();
  Arena* arena = Arena::Current();
  // Without a current arena the zone's centre falls back to the normalized (0, 0).
  const Vector2 n = arena ? arena->WorldPositionToNormalizedPosition(position) : Vector2();
  const Vector3 uv = UVCorrectedPosition(n);
  // This field is shared with Update, which overwrites it with the avatar's position once it has
  // both an avatar and an arena.
  rawPosition = Vector2(uv.x, uv.y);
  // The radius stays in world units because the shader does the scaling. This sets only the
  // circle's place and size; its visibility is left to ShowSafeZone and HideSafeZone.
  if (minimapMaterial) minimapMaterial->SetVector("_SafeZone", Vector4(uv.x, uv.y, radius, 0));
  MarkDirty();
}

void MiniMap::UpdatePlayWall(const Vector3& position, float radius) {
  MeasureVectors();
  Arena* arena = Arena::Current();
  const Vector2 n = arena ? arena->WorldPositionToNormalizedPosition(position) : Vector2();
  const Vector3 uv = UVCorrectedPosition(n);
  rawPosition = Vector2(uv.x, uv.y);
  if (minimapMaterial) {
    // Unlike the safe zone, the play zone is switched on by its own update, so each call undoes an
    // earlier HidePlayZone.
    minimapMaterial->SetInt("_ShowPlayZone", 1);
    minimapMaterial->SetVector("_PlayZone", Vector4(uv.x, uv.y, radius, 0));
  }
  MarkDirty();
}

void MiniMap::ShowTime() {
  if (timerText) timerText->SetEnabled(true);
}

void MiniMap::HideTime() {
  if (timerText) timerText->SetEnabled(false);
}

void MiniMap::UpdateTime(int minutes, int seconds) {
  char buf[32];
  // 3 and 7 give "3:07". Seconds above 59 are not carried over, so 1 and 75 would read "1:75".
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
  if (timerText) timerText->text = buf;
}

}  // namespace game
