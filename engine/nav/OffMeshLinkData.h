// What an agent knows of the off-mesh link it stands on (or will reach next).
#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class OffMeshLink;

enum class OffMeshLinkType { LinkTypeManual = 0, LinkTypeDropDown = 1, LinkTypeJumpAcross = 2 };

struct OffMeshLinkData {
  bool valid = false;
  bool activated = false;
  Vector3 startPos;  // in the direction the agent crosses
  Vector3 endPos;
  OffMeshLinkType linkType = OffMeshLinkType::LinkTypeManual;
  Ref<OffMeshLink> offMeshLink;
};

}  // namespace engine
