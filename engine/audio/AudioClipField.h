// Authored audio clip fields: a sound's name from data/sounds.json ("Menu_Forward"), or null.
// Include it in the .cpp of any component whose Describe lists an AudioClipRef field.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<AudioClipRef> {
  static bool Read(const Json& j, AudioClipRef& v, LoadContext&, std::string& err) {
    if (j.IsNull()) return v = nullptr, true;
    if (!j.IsString()) return err = "expected a sound name", false;
    v = AudioClips::Get(j.AsString());
    if (!v) return err = "no sound " + j.AsString() + " in sounds.json", false;
    return true;
  }
  static Json Write(const AudioClipRef& v, SaveContext&) { return v ? Json(v->name()) : Json(); }
};

}  // namespace engine
