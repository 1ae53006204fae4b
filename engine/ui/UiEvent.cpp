/*
 * Carries out the calls that scene data binds to UI events, and turns their list to and from JSON.
 * Reading stores names and defers a check that the method exists; each Invoke then looks component
 * and method up by name again, so it acts on the target as it stands at that moment.
 */
#include "engine/ui/UiEvent.h"

namespace engine {

int PersistentCall::Invoke(const Variant& eventValue) const {
  GameObject* g = target.get();
  if (!g || g->destroyPending()) return 0;
  // A bound argument wins: with "arg": 3, a slider event of 0.5 passes 3.
  const Variant& arg = hasArgument ? argument : eventValue;
  // The object's own switch, as scene data binds it to show or hide a panel.
  if (component.empty() && method == "SetActive") {
    // An int works as a flag, so "arg": 1 shows the object and 0 hides it; a float, text or empty
    // value changes nothing and returns 0.
    if (auto* b = std::get_if<bool>(&arg)) g->SetActive(*b);
    else if (auto* i = std::get_if<int>(&arg)) g->SetActive(*i != 0);
    else return 0;
    return 1;
  }
  if (component.empty()) return g->SendMessage(method, arg);
  // Collected before any call, since a called method may add or remove components and upset a loop
  // over them; each Ref is checked again just before its turn.
  std::vector<Ref<Component>> targets;
  for (auto& c : g->components())
    if (c->type().name == component) targets.emplace_back(c.get());
  int called = 0;
  for (auto& r : targets)
    if (Component* c = r.get(); c && !c->destroyPending())
      if (const MethodInfo* m = c->type().FindMethod(method)) {
        m->call(*c, arg);
        ++called;
      }
  return called;
}

namespace detail {

namespace {
// Integers are tested before other numbers, so 3 is kept as an int and 3.5 as a float. Null, lists
// and objects are refused.
bool ReadArgument(const Json& j, Variant& out) {
  if (j.IsBool()) out = j.AsBool();
  else if (j.IsInteger()) out = static_cast<int>(j.AsInt());
  else if (j.IsNumber()) out = j.AsFloat();
  else if (j.IsString()) out = j.AsString();
  else return false;
  return true;
}

Json WriteArgument(const Variant& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;
}
}  // namespace

bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, LoadContext& ctx, std::string& err) {
  // The comma expression stores the message, then returns false; here `calls` is still untouched,
  // while a later failure leaves it partly filled.
  if (!j.IsArray()) return err = "expected a list of {\"target\", \"method\"}", false;
  calls.clear();
  calls.resize(j.Size());  // sized first: the deferred fix-ups below point into it
  for (std::size_t i = 0; i < j.Size(); ++i) {
    const Json& c = j[i];
    PersistentCall& call = calls[i];
    if (!c.IsObject() || !c.Contains("target") || !c.Contains("method") || !c["method"].IsString())
      return err = "[" + std::to_string(i) + "] expected {\"target\": path, \"method\": name}", false;
    if (!FieldCodec<Ref<GameObject>>::Read(c["target"], call.target, ctx, err))
      return err = "[" + std::to_string(i) + "] " + err, false;
    call.method = c["method"].AsString();
    call.component = c["component"].AsString();
    if (c.Contains("arg")) {
      if (!ReadArgument(c["arg"], call.argument))
        return err = "[" + std::to_string(i) + "] arg must be a bool, number or text", false;
      call.hasArgument = true;
    }
    // After the target is resolved: the method must exist on it, or the scene has a dead button.
    std::string where = "[" + std::to_string(i) + "] ";
    PersistentCall* p = &call;
    // Runs after this function has returned, so `where` is captured by copy, while `ctx` and the
    // list's storage must still be in place.
    ctx.Defer([p, &ctx, where] {
      GameObject* g = p->target.get();
      // An unset target is passed over without an error, and a bare SetActive needs no component
      // because Invoke handles it itself.
      if (!g || (p->component.empty() && p->method == "SetActive")) return;
      for (auto& comp : g->components())
        if ((p->component.empty() || comp->type().name == p->component) && comp->type().FindMethod(p->method)) return;
      ctx.Error(where + "no " + (p->component.empty() ? std::string("behaviour") : p->component) + " on " + g->name +
                " has an operation " + p->method);
    });
  }
  return true;
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, SaveContext& ctx) {
  Json a = Json::Array();
  for (const PersistentCall& c : calls) {
    Json o = Json::Object();
    o.Set("target", FieldCodec<Ref<GameObject>>::Write(c.target, ctx));
    o.Set("method", c.method);
    if (!c.component.empty()) o.Set("component", c.component);
    // Written by the flag, not by the value, so a call that passes on the event's value still does
    // after reloading.
    if (c.hasArgument) o.Set("arg", WriteArgument(c.argument));
    a.Push(std::move(o));
  }
  return a;
}

}  // namespace detail
}  // namespace engine
