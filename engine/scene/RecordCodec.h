// Scene fields of record types that list their fields once (MF_JSON_RECORD): read member by member
// through each field's own codec, written in the listed order.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

template <class T>
struct RecordCodec {
  // Reads a member the field list lacks (its name, its value); false with `err` set refuses it.
  using Extra = std::function<bool(std::string_view name, const Json& value, std::string& err)>;

  // An object; an unknown member is an error, a missing one keeps the field's default and
  // "comment" is for authors. `extra` may take members outside the list.
  static bool Read(const Json& j, T& v, LoadContext& ctx, std::string& err, const Extra& extra = {}) {
    if (!j.IsObject()) return err = "expected an object", false;
    v = T{};
    for (const auto& [name, value] : j.Fields()) {
      if (name == "comment") continue;
      FieldReader reader{name, value, ctx, err};
      MfJsonFields(reader, v);
      if (!reader.known) {
        std::string why;
        if (!extra || !extra(name, value, why))
          return err = why.empty() ? "unknown member \"" + name + "\"" : name + ": " + why, false;
      } else if (!reader.ok) {
        return err = name + ": " + err, false;
      }
    }
    return true;
  }

  static Json Write(const T& v, SaveContext& ctx) {
    Json out = Json::Object();
    FieldWriter writer{out, ctx};
    MfJsonFields(writer, v);
    return out;
  }

 private:
  struct FieldReader {
    const std::string& name;
    const Json& value;
    LoadContext& ctx;
    std::string& err;
    bool known = false;
    bool ok = true;
    template <class F>
    void operator()(const char* field, F& member) {
      if (known || name != field) return;
      known = true;
      ok = FieldCodec<F>::Read(value, member, ctx, err);
    }
  };
  struct FieldWriter {
    Json& out;
    SaveContext& ctx;
    template <class F>
    void operator()(const char* field, const F& member) {
      out.Set(field, FieldCodec<F>::Write(member, ctx));
    }
  };
};

template <class T>
requires json::detail::Record<T>
struct FieldCodec<T> {
  static bool Read(const Json& j, T& v, LoadContext& ctx, std::string& err) {
    return RecordCodec<T>::Read(j, v, ctx, err);
  }
  static Json Write(const T& v, SaveContext& ctx) { return RecordCodec<T>::Write(v, ctx); }
};

}  // namespace engine
