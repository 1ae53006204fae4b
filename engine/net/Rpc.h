// Remote-callable operations, listed per component class from its Describe:
//   static void Describe(TypeBuilder& t) { net::Rpc(t, "HitCheck", &NetworkedPlayer::HitCheck); }
// A call's arguments are decoded against the member function's own parameter types (bool,
// int32 or an enum, float, double, std::string, Vector3, Quaternion, NetPlayer); a last
// parameter `const NetMessageInfo&` receives the sender and the send time. A derived class
// that calls its base's Describe inherits the base's operations; registering a name again
// replaces it.
#pragma once
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/net/NetCodec.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// Operation names as small numbers on the wire, numbered in the order names are first
// registered; the numbering holds within one process, which every transport here is.
class RpcNames {
 public:
  static std::uint16_t Intern(std::string_view name);
  static std::uint16_t Find(std::string_view name);  // 0 when never registered
  static const std::string& Name(std::uint16_t id);  // "" when unknown
};

struct RpcMethod {
  std::string name;
  std::uint16_t id = 0;
  std::string signature;  // "float, Vector3, int32", for error messages
  // Decodes the arguments and calls the operation; false (with the reason) when they don't fit.
  std::function<bool(Component&, NetValuesReader&, const NetMessageInfo&, std::string& error)> invoke;
};

class RpcTable {
 public:
  void Add(RpcMethod m);
  const RpcMethod* Find(std::uint16_t id) const {
    for (auto& m : methods_)
      if (m.id == id) return &m;
    return nullptr;
  }
  const std::vector<RpcMethod>& methods() const { return methods_; }

 private:
  std::vector<RpcMethod> methods_;
};

namespace detail {

template <class T>
constexpr bool kIsMessageInfo = std::is_same_v<std::remove_cvref_t<T>, NetMessageInfo>;

template <class T>
const char* NetParamName() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>) return "bool";
  else if constexpr (std::is_same_v<D, std::int32_t> || std::is_enum_v<D>) return "int32";
  else if constexpr (std::is_same_v<D, float>) return "float";
  else if constexpr (std::is_same_v<D, double>) return "double";
  else if constexpr (std::is_same_v<D, std::string>) return "string";
  else if constexpr (std::is_same_v<D, Vector3>) return "Vector3";
  else if constexpr (std::is_same_v<D, Quaternion>) return "Quaternion";
  else if constexpr (std::is_same_v<D, NetPlayer>) return "player";
  else if constexpr (std::is_same_v<D, NetValue>) return "any";
  else if constexpr (kIsMessageInfo<D>) return nullptr;
  else
    static_assert(sizeof(D) == 0,
                  "a remote call takes bool, int32, an enum, float, double, std::string, "
                  "Vector3, Quaternion, NetPlayer or NetValue arguments");
}

template <class... A>
struct LastIsMessageInfo : std::false_type {};
template <class A0, class... A>
struct LastIsMessageInfo<A0, A...>
    : std::bool_constant<kIsMessageInfo<std::tuple_element_t<sizeof...(A), std::tuple<A0, A...>>>> {};

template <class... A>
std::string RpcSignature() {
  std::string out;
  ((NetParamName<A>() ? (out += (out.empty() ? "" : ", "), out += NetParamName<A>(), 0) : 0), ...);
  return out.empty() ? "no arguments" : out;
}

template <class C, class Fn, class... A>
struct RpcInvoker {
  using Params = std::tuple<A...>;
  static constexpr std::size_t kCount = sizeof...(A);
  static constexpr bool kInfo = LastIsMessageInfo<A...>::value;
  static constexpr std::size_t kWire = kCount - (kInfo ? 1 : 0);
  template <std::size_t I>
  using P = std::remove_cvref_t<std::tuple_element_t<I, Params>>;

  static bool Run(Fn fn, Component& c, NetValuesReader& r, const NetMessageInfo& info, std::string& err) {
    return Run(fn, c, r, info, err, std::make_index_sequence<kWire>{});
  }

  template <std::size_t... I>
  static bool Run(Fn fn, Component& c, NetValuesReader& r, const NetMessageInfo& info, std::string& err,
                  std::index_sequence<I...>) {
    if (r.count() != kWire) {
      err = "takes (" + RpcSignature<A...>() + ") but was sent (" + r.TypeList() + ")";
      return false;
    }
    std::tuple<P<I>...> args;
    if (!(r.Read(std::get<I>(args)) && ...)) {
      err = r.error() + ": takes (" + RpcSignature<A...>() + "), was sent (" + r.TypeList() + ")";
      return false;
    }
    C& self = static_cast<C&>(c);
    if constexpr (kInfo) (self.*fn)(std::get<I>(args)..., info);
    else (self.*fn)(std::get<I>(args)...);
    return true;
  }
};

template <class C, class Fn, class... A>
TypeBuilder& AddRpc(TypeBuilder& t, std::string name, Fn fn) {
  static_assert(std::is_base_of_v<Component, C>, "remote calls are operations of components");
  RpcMethod m;
  m.id = RpcNames::Intern(name);
  m.name = std::move(name);
  m.signature = RpcSignature<A...>();
  m.invoke = [fn](Component& c, NetValuesReader& r, const NetMessageInfo& info, std::string& err) {
    return RpcInvoker<C, Fn, A...>::Run(fn, c, r, info, err);
  };
  t.info().Extension<RpcTable>().Add(std::move(m));
  return t;
}

}  // namespace detail

namespace net {

template <class C, class R, class... A>
TypeBuilder& Rpc(TypeBuilder& t, std::string name, R (C::*fn)(A...)) {
  return detail::AddRpc<C, decltype(fn), A...>(t, std::move(name), fn);
}
template <class C, class R, class... A>
TypeBuilder& Rpc(TypeBuilder& t, std::string name, R (C::*fn)(A...) const) {
  return detail::AddRpc<C, decltype(fn), A...>(t, std::move(name), fn);
}

}  // namespace net
}  // namespace engine
