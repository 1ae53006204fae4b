// Authored animator controller fields: the name of a file under data/animators ("UI/KillFeed").
// Include it in the .cpp of any component whose Describe lists an AnimatorControllerRef.
#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<AnimatorControllerRef> {
  static bool Read(const Json& j, AnimatorControllerRef& v, LoadContext&, std::string& err) {
    if (j.IsNull()) return v = nullptr, true;
    if (!j.IsString()) return err = "expected an animator name", false;
    v = AnimatorController::Load(j.AsString());
    if (!v) return err = "no valid animator " + j.AsString(), false;
    return true;
  }
  static Json Write(const AnimatorControllerRef& v, SaveContext&) { return v ? Json(v->name) : Json(); }
};

}  // namespace engine
