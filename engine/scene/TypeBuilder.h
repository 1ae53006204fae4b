// Declaring a component's table: MF_COMPONENT(Foo) in Foo.cpp registers it by name; an optional
// `static void Describe(TypeBuilder& t)` lists its authored fields and its operations by name:
//   t.Field("speed", &Foo::speed).Method("Fire", &Foo::Fire);
// A derived class calls its base's Describe first to inherit its fields.
#pragma once
#include <string>
#include <type_traits>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

namespace detail {
// Turns the loosely typed argument of a call by name into the parameter type of the method. A
// mismatch does not fail: it yields an empty text, false, zero or null. Decaying A lets a
// parameter such as const std::string& work as well.
template <class A>
std::decay_t<A> FromVariant(const Variant& v) {
  using T = std::decay_t<A>;
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
  } else if constexpr (std::is_same_v<T, bool>) {
    // This branch has to come before the integral one, as bool is an integral type too.
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    return false;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<T>(*i);
    // Goes through int and so drops the fraction: 2.9 arrives as 2.
    if (auto* f = std::get_if<float>(&v)) return static_cast<T>(static_cast<int>(*f));
    return T{};
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<T>(*f);
    if (auto* i = std::get_if<int>(&v)) return static_cast<T>(*i);
    return T{};
  } else if constexpr (std::is_pointer_v<T>) {
    // An object of another type becomes null, so a method taking a pointer must cope with null.
    if (auto* o = std::get_if<Object*>(&v)) return dynamic_cast<T>(*o);
    return nullptr;
  } else {
    // The condition depends on T, so it fires only when a method with an unsupported parameter
    // type is listed.
    static_assert(sizeof(T) == 0, "operations called by name take bool, int, float, a text or an object");
  }
}
}  // namespace detail

// Fills the TypeInfo it refers to, which must outlive the builder. The stored functions capture
// just the member pointer, so they stay usable once the builder is gone.
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }

  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    // The cast is unchecked: the caller must pass a component that really is a C.
    f.read = [member](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      return FieldCodec<M>::Read(j, static_cast<C&>(c).*member, ctx, err);
    };
    f.write = [member](const Component& c, SaveContext& ctx) {
      return FieldCodec<M>::Write(static_cast<const C&>(c).*member, ctx);
    };
    Replace(info_.fields, std::move(f));
    return *this;
  }

  template <class C>
  TypeBuilder& Method(std::string name, void (C::*fn)()) {
    // The argument is ignored for methods that take none.
    Replace(info_.methods,
            MethodInfo{std::move(name), [fn](Component& c, const Variant&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& Method(std::string name, void (C::*fn)(A)) {
    Replace(info_.methods, MethodInfo{std::move(name), [fn](Component& c, const Variant& v) {
                                        (static_cast<C&>(c).*fn)(detail::FromVariant<A>(v));
                                      }});
    return *this;
  }

 private:
  // Names are unique within a list. When a derived Describe lists a name its base already listed,
  // the later entry takes over the earlier one's position.
  template <class Info>
  static void Replace(std::vector<Info>& list, Info item) {
    for (auto& x : list)
      if (x.name == item.name) {
        x = std::move(item);
        return;
      }
    list.push_back(std::move(item));
  }
  TypeInfo& info_;
};

template <class T>
bool RegisterComponent(const char* name) {
  // The callback keeps the bare name pointer, so the text must live as long as the callback;
  // MF_COMPONENT passes a string literal.
  return TypeRegistry::Register(name, typeid(T), [name](TypeInfo& info) {
    info.name = name;
    info.isBehaviour = std::is_base_of_v<Behaviour, T>;
    // An abstract type can't be created, so its add is left unset, while its fields and methods
    // are still described.
    if constexpr (!std::is_abstract_v<T>) info.add = [](GameObject& g) -> Component* { return g.AddComponent<T>(); };
    TypeBuilder b(info);
    // A class without its own Describe picks up an accessible inherited one by ordinary name
    // lookup.
    if constexpr (requires { T::Describe(b); }) T::Describe(b);
  });
}

}  // namespace engine

#define MF_CONCAT_INNER(a, b) a##b
#define MF_CONCAT(a, b) MF_CONCAT_INNER(a, b)
// Initialising the constant performs the registration. The registered name is the argument exactly
// as written, including any namespace prefix.
#define MF_COMPONENT(T) \
  [[maybe_unused]] static const bool MF_CONCAT(mfRegistered_, __LINE__) = ::engine::RegisterComponent<T>(#T)
