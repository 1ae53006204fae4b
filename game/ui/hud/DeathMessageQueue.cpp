// The kill feed's queue and how a line is laid out and coloured.
#include "game/ui/hud/DeathMessageQueue.h"

#include "engine/anim/Animator.h"
#include "engine/net/Net.h"
#include "engine/net/NetClient.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(DeathMessageQueue);

void DeathMessageQueue::Describe(TypeBuilder& t) {
  t.Field("animator", &DeathMessageQueue::animator)
      .Field("killerText", &DeathMessageQueue::killerText)
      .Field("killeeText", &DeathMessageQueue::killeeText)
      .Field("killedText", &DeathMessageQueue::killedText);
}

void DeathMessageQueue::Enqueue(const std::string& killerName, const std::string& killeeName) {
  if (killerName.empty() || killeeName.empty()) return;
  queue.push_back({killerName, killeeName, false});
}

void DeathMessageQueue::EnqueueBoundsDeath(const std::string& playerName) {
  // The eliminated player is stored as the killee and the killer stays empty, which Update relies
  // on when it compares names.
  if (playerName.empty()) return;
  queue.push_back({std::string(), playerName, true});
}

void DeathMessageQueue::Update() {
  if (queue.empty() || !animator) return;
  // Lines stay queued until the animator is idle again, so at most one leaves per call.
  if (!animator->GetCurrentAnimatorStateInfo(0).IsName("DeathMessage_Idle")) return;
  const KillInfo line = std::move(queue.front());
  queue.pop_front();
  if (killedText) killedText->text = Localizer::String("mf_168", !line.boundsDeath);
  std::string left, right;
  // A zone elimination has no killer, so the left text takes the eliminated name and the right one
  // the phrase. A kill puts the killer left and the killee right.
  if (line.boundsDeath) {
    left = " " + line.killeeName;
    right = "在安全区外被淘汰 ";
  } else {
    left = " " + line.killerName;
    right = line.killeeName + " ";
  }
  const std::string& me = net::DefaultClient().playerName();
  // Without the test for an empty own name, a player not yet named would match the empty killer of
  // each zone elimination and see those lines tinted as their own.
  const bool mine = !me.empty() && (line.killerName == me || line.killeeName == me);
  const Color colour = mine ? Color(Color32(204, 255, 255, 255)) : Color::white;
  if (killerText) {
    killerText->text = left;
    killerText->color = colour;
  }
  if (killeeText) {
    killeeText->text = right;
    killeeText->color = colour;
  }
  animator->SetTrigger("On");
}

}  // namespace game
