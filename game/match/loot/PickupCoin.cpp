/*
 * Runs a coin that its owner simulates and other clients follow through a streamed pose. The
 * client owning the touching avatar sends PickUp to the coin's controller, where the coin is paid
 * out at most once and then removed. A magnet pick-up makes the arena show a coin at the place it
 * was taken, while a direct touch shows an effect on the avatar. An untaken coin is removed by its
 * owner when the lifetime runs out.
 */
#include "game/match/loot/PickupCoin.h"

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/net/NetStream.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(PickupCoin);
MF_COMPONENT(CoinTrigger);

void PickupCoin::Describe(TypeBuilder& t) {
  t.Field("rotateContainer", &PickupCoin::rotateContainer);
  net::Rpc(t, "PickUp", &PickupCoin::PickUp);
}

void PickupCoin::Start() {
  parentArena = Arena::Current();
  // Copies that aren't owned are moved by Update, so their bodies are kinematic to keep physics
  // from pulling against the streamed pose.
  if (auto* rb = GetComponent<Rigidbody>()) rb->isKinematic = !isMine();
  StartCoroutine(WaitThenDestroy(lifetime));
}

Routine PickupCoin::WaitThenDestroy(float waitTime) {
  co_await Seconds{waitTime};
  // The timer runs on every client that starts the coin, but ownership is checked after the wait,
  // so whoever owns the coin by then removes it.
  if (isMine()) Remove();
}

void PickupCoin::Remove() {
  if (!netClient().Destroy(&gameObject())) Object::Destroy(&gameObject());
}

void PickupCoin::Update() {
  if (isMine()) return;
  const float dt = Time::deltaTime;
  const Vector3 p = transform().position();
  // A gap over 10 units is jumped at once; a smaller one closes by a share of dt * 10, so a 0.02 s
  // frame covers a fifth of what remains.
  transform().SetPosition(Vector3::Distance(p, syncedPosition) > 10 ? syncedPosition
                                                                    : Vector3::Lerp(p, syncedPosition, dt * 10));
  transform().SetRotation(Quaternion::Slerp(transform().rotation(), syncedRotation, dt * 10));
}

// Nothing else asks for the coin: the avatar that walks into it (or its magnet) does.
void PickupCoin::OnTriggerEnter(Collider& other) {
  NetworkedPlayer* avatar = other.gameObject().GetComponentInParent<NetworkedPlayer>(true);
  NetworkView* av = avatar ? avatar->networkView() : nullptr;
  NetworkView* v = networkView();
  if (!avatar || !avatar->IsAlive() || !av || !av->isMine() || !v) return;
  // The tag of the collider that was touched, not the avatar, decides whether this counts as a
  // magnet pick-up.
  v->Rpc("PickUp", v->controller(), static_cast<std::int32_t>(av->viewId()), other.CompareTag("Magnet"));
}

void PickupCoin::PickUp(std::int32_t playerNetViewId, bool magnet) {
  if (!isMine() || pickedUp) return;
  NetClient& c = netClient();
  NetworkView* picker = c.FindView(playerNetViewId);
  // An unknown picker leaves pickedUp false, so the coin can still be taken by someone else.
  if (!picker) return;
  if (NetworkedPlayer* avatar = picker->GetComponent<NetworkedPlayer>()) {
    picker->Rpc("GiveCoins", RpcTarget::All, static_cast<std::int32_t>(1));
    if (magnet) {
      Arena* arena = parentArena.get();
      NetworkView* arenaView = arena ? arena->GetComponent<NetworkView>() : nullptr;
      GameObject* shown = rotateContainer.get();
      // The pose comes from the rotating container when there is one, so the flying coin starts
      // where the visible one was.
      const Vector3 at = shown ? shown->transform().position() : transform().position();
      const Quaternion rot = shown ? shown->transform().rotation() : transform().rotation();
      // The human picker's own computer shows its coin itself.
      const NetPlayer skip = avatar->AiNetViewId() < 0 ? picker->owner() : NetPlayer();
      // The call goes out player by player because one may have to be left out. For an AI avatar
      // skip stays empty and the whole list is told.
      if (arenaView)
        for (const NetPlayer& p : c.playerList())
          if (!(skip && p.actorNumber() == skip.actorNumber()))
            arenaView->Rpc("ShowMagnetCoin", p, at, rot, playerNetViewId);
    } else {
      picker->Rpc("ShowVisualEffect", RpcTarget::All, static_cast<std::int32_t>(0));
    }
  }
  // The object lives to the end of the frame: a second request in it must not pay again.
  pickedUp = true;
  Remove();
}

// Position then rotation is the stream's order, and both branches must keep it. The first update
// read places the coin directly, so a new copy doesn't glide in from where it was created.
void PickupCoin::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    syncedPosition = transform().position();
    syncedRotation = transform().rotation();
    stream.SendNext(syncedPosition);
    stream.SendNext(syncedRotation);
    return;
  }
  stream.ReceiveNext(syncedPosition);
  stream.ReceiveNext(syncedRotation);
  if (!initialized) {
    transform().SetPositionAndRotation(syncedPosition, syncedRotation);
    initialized = true;
  }
}

void CoinTrigger::Describe(TypeBuilder& t) { t.Field("magnetOccludeMask", &CoinTrigger::magnetOccludeMask); }

void CoinTrigger::Start() { parentCoin = GetComponentInParent<PickupCoin>(true); }

}  // namespace game
