// ArTracking: table-top (AR) plane tracking and hit tests.
//
// Contract:
// - isSupported() tells whether the device can track at all; StartSession() is false without it.
// - HitTest(screen point) gives the first tracked-plane hit, or none.
// - The desktop has no camera tracking: unsupported, no planes, no hits (a warning is logged the
//   first time a session is asked for). The recording implementation plays scripted planes and
//   hits.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct ArPlane {
  int id = 0;
  Vector3 center;
  Quaternion rotation = Quaternion::identity;
  Vector2 size;
};

struct ArHit {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  int planeId = 0;
};

class ArTracking {
 public:
  virtual ~ArTracking() = default;
  virtual bool isSupported() const = 0;
  virtual bool StartSession() = 0;
  virtual void StopSession() = 0;
  virtual bool sessionRunning() const = 0;
  virtual std::vector<ArPlane> planes() const = 0;
  virtual std::optional<ArHit> HitTest(Vector2 screenPoint) const = 0;
};

}  // namespace engine
