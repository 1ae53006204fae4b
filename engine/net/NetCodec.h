// Bytes of remote calls, state streams and room properties: little-endian numbers, zigzag
// varints for integers and lengths, and a 4-bit tag per value (two per byte, ahead of the
// values) so that a receiver checks every value against the type it expects.
//   value list = count (varint) | tags (ceil(count / 2) bytes) | values
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/net/NetPlayer.h"
#include "engine/net/NetValue.h"

namespace engine {

class NetClient;

// Adds no type marks of its own: the tags that let a receiver check the values come from
// WriteNetValues or NetStream.
class ByteWriter {
 public:
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  // clear() keeps the vector's capacity, so a writer reused through ScratchWriter can refill
  // without allocating.
  void Clear() { bytes_.clear(); }

  void U8(std::uint8_t v) { bytes_.push_back(v); }
  // Seven bits a byte, lowest first, with 0x80 set while more follow: 300 becomes AC 02. Zero
  // still takes one byte, and the largest values take five.
  void VarU32(std::uint32_t v) {
    while (v >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(v));
  }
  void VarI32(std::int32_t v) {
    // Zigzag folds the sign into bit 0, so small negatives stay short: -3 is 0xFFFFFFFD, shifts to
    // 0xFFFFFFFA and flips to 5, one byte instead of five. Working unsigned keeps the shift free
    // of signed overflow.
    auto u = static_cast<std::uint32_t>(v);
    VarU32((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
  }
  void U32(std::uint32_t v) {
    // Shifting the bytes out gives the same order on every host, which copying the memory would
    // not.
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  // Low half first, so the eight bytes are little-endian as a whole.
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  // Sends the exact bit pattern, so negative zero survives; 1.0f goes out as 00 00 80 3F.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
  void Str(std::string_view s) {
    // The length counts bytes, not characters, and there is no terminator, so text may contain
    // zero bytes.
    VarU32(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  // Writes no length, so the extent must be known from elsewhere, as with the bodies
  // NetStream::Finish appends after their tags. The source must not lie in this writer's own
  // buffer, which the insert may reallocate.
  void Raw(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads what ByteWriter wrote; every read checks the remaining length, and a failed read
// leaves the reader failed (later reads fail too), so bad input never reads past the end.
class ByteReader {
 public:
  // Keeps pointers only: the buffer has to outlive the reader and must not be resized meanwhile. A
  // null pointer with size 0 is an empty input, as a writing NetStream uses.
  ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& b) : ByteReader(b.data(), b.size()) {}

  bool ok() const { return ok_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  const std::uint8_t* position() const { return p_; }
  bool Skip(std::size_t n);

  bool U8(std::uint8_t& v);
  bool VarU32(std::uint32_t& v);
  bool VarI32(std::int32_t& v);
  bool U32(std::uint32_t& v);
  bool U64(std::uint64_t& v);
  bool F32(float& v);
  bool F64(double& v);
  bool Str(std::string& s);

 private:
  // The assignment yields false, so a read can mark the failure and return it in one statement.
  bool Fail() { return ok_ = false; }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool ok_ = true;
};

namespace detail {

// Integers whose whole range fits int32: under 32 bits of either sign, or 32 bits signed. uint32
// and 64-bit types end at the static_assert in NetTagOf instead of being cut short.
template <class T>
constexpr bool kNetInt = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                         (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>));
template <class T>
constexpr bool kNetString = std::is_convertible_v<const T&, std::string_view>;

// The type picks the tag at compile time; only bool and NetValue look at the value. WriteNetBody
// has to choose the matching branch for each type, or a reader loses its place in the values that
// follow.
template <class T>
NetType NetTagOf(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>) return v ? NetType::True : NetType::False;
  else if constexpr (std::is_same_v<D, NetValue>) return NetTypeOf(v);
  else if constexpr (kNetInt<D>) return NetType::Int32;
  else if constexpr (std::is_enum_v<D>) {
    // An enum based on uint32 passes too: a value above the int32 range wraps to a negative number
    // and wraps back when Read casts it to the enum.
    static_assert(sizeof(D) <= 4, "enums travel as int32");
    return NetType::Int32;
  } else if constexpr (std::is_same_v<D, float>) return NetType::Float;
  else if constexpr (std::is_same_v<D, double>) return NetType::Double;
  else if constexpr (kNetString<D>) return NetType::String;
  else if constexpr (std::is_same_v<D, Vector3>) return NetType::Vector3;
  else if constexpr (std::is_same_v<D, Quaternion>) return NetType::Quaternion;
  else if constexpr (std::is_same_v<D, NetPlayer>) return NetType::Player;
  else
    static_assert(sizeof(D) == 0,
                  "the room client carries bool, int32 (and enums), float, double, text, Vector3, Quaternion "
                  "and players");
}

void WriteNetValueBody(ByteWriter& w, const NetValue& v);

template <class T>
void WriteNetBody(ByteWriter& w, const T& v) {
  using D = std::remove_cvref_t<T>;
  // Nothing to write, because the True or False tag already holds the value.
  if constexpr (std::is_same_v<D, bool>) {
  } else if constexpr (std::is_same_v<D, NetValue>) WriteNetValueBody(w, v);
  else if constexpr (kNetInt<D>) w.VarI32(static_cast<std::int32_t>(v));
  else if constexpr (std::is_enum_v<D>) w.VarI32(static_cast<std::int32_t>(v));
  else if constexpr (std::is_same_v<D, float>) w.F32(v);
  else if constexpr (std::is_same_v<D, double>) w.F64(v);
  else if constexpr (kNetString<D>) w.Str(std::string_view(v));
  else if constexpr (std::is_same_v<D, Vector3>) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
  } else if constexpr (std::is_same_v<D, Quaternion>) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
    w.F32(v.w);
  } else if constexpr (std::is_same_v<D, NetPlayer>) w.VarI32(v.actorNumber());
}

}  // namespace detail

// Writes an ordered, typed list of values (a remote call's arguments).
template <class... A>
void WriteNetValues(ByteWriter& w, const A&... args) {
  constexpr std::size_t n = sizeof...(A);
  w.VarU32(static_cast<std::uint32_t>(n));
  // C++ allows no zero-length array, so an empty list stops here as the single byte 00.
  if constexpr (n > 0) {
    // Every tag is gathered before the first body is written, since the tags go ahead on the wire.
    const NetType tags[n] = {detail::NetTagOf(args)...};
    // The first of each pair takes the low four bits. Arguments (true, 5) give 02 32 0A: count 2,
    // tags True (2) and Int32 (3) in one byte, then 5 as zigzag 10. An odd count leaves the last
    // high half 0.
    for (std::size_t i = 0; i < n; i += 2) {
      auto lo = static_cast<std::uint8_t>(tags[i]);
      auto hi = i + 1 < n ? static_cast<std::uint8_t>(tags[i + 1]) : std::uint8_t(0);
      w.U8(static_cast<std::uint8_t>(lo | (hi << 4)));
    }
    (detail::WriteNetBody(w, args), ...);
  }
}

// Reads a value list one value at a time, checking each tag against the requested type.
class NetValuesReader {
 public:
  // `players` turns actor numbers back into handles; without it players read as none.
  NetValuesReader(ByteReader& r, const NetClient* players);

  bool valid() const { return valid_; }
  std::size_t count() const { return count_; }
  std::size_t index() const { return index_; }
  NetType TagAt(std::size_t i) const;
  // "float, Vector3, int32": what the sender put in.
  std::string TypeList() const;
  const std::string& error() const { return error_; }

  template <class T>
  bool Read(T& out);
  bool ReadValue(NetValue& out);

 private:
  bool Mismatch(const char* expected);
  bool Short();
  bool ReadPlayer(NetPlayer& out);

  // Shared, not copied: reading a value moves the caller's reader too, so more data can follow the
  // list, as it does in room properties.
  ByteReader& r_;
  const NetClient* players_;
  const std::uint8_t* tags_ = nullptr;
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  bool valid_ = false;
  std::string error_;
};

// Checks the tag before taking any bytes. On failure the output may be partly written, for example
// a Vector3 cut off after x, which is why the returning form of NetStream::ReceiveNext resets its
// result.
template <class T>
bool NetValuesReader::Read(T& out) {
  using D = std::remove_cvref_t<T>;
  // Leaves error_ as it is, so an earlier message about the list itself is not overwritten.
  if (!valid_) return false;
  if (index_ >= count_) {
    // Positions count from 1: a third read from a list of two reports "value 3 is missing (2
    // sent)".
    error_ = "value " + std::to_string(index_ + 1) + " is missing (" + std::to_string(count_) + " sent)";
    return false;
  }
  const NetType tag = TagAt(index_);
  if constexpr (std::is_same_v<D, NetValue>) {
    // Returns past the ++index_ below, so moving on to the next value is left to ReadValue.
    return ReadValue(out);
  } else if constexpr (std::is_same_v<D, bool>) {
    if (tag != NetType::True && tag != NetType::False) return Mismatch("bool");
    out = tag == NetType::True;
  } else if constexpr (std::is_same_v<D, std::int32_t> || std::is_enum_v<D>) {
    // Narrower integers are sent as Int32 as well, but they must be received into an int32; Read
    // does not compile for int16, say.
    if (tag != NetType::Int32) return Mismatch("int32");
    std::int32_t v = 0;
    if (!r_.VarI32(v)) return Short();
    out = static_cast<D>(v);
  } else if constexpr (std::is_same_v<D, float>) {
    if (tag != NetType::Float) return Mismatch("float");
    if (!r_.F32(out)) return Short();
  } else if constexpr (std::is_same_v<D, double>) {
    if (tag != NetType::Double) return Mismatch("double");
    if (!r_.F64(out)) return Short();
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (tag != NetType::String) return Mismatch("string");
    if (!r_.Str(out)) return Short();
  } else if constexpr (std::is_same_v<D, Vector3>) {
    if (tag != NetType::Vector3) return Mismatch("Vector3");
    if (!r_.F32(out.x) || !r_.F32(out.y) || !r_.F32(out.z)) return Short();
  } else if constexpr (std::is_same_v<D, Quaternion>) {
    if (tag != NetType::Quaternion) return Mismatch("Quaternion");
    if (!r_.F32(out.x) || !r_.F32(out.y) || !r_.F32(out.z) || !r_.F32(out.w)) return Short();
  } else if constexpr (std::is_same_v<D, NetPlayer>) {
    if (tag != NetType::Player) return Mismatch("player");
    if (!ReadPlayer(out)) return Short();
  } else {
    static_assert(sizeof(D) == 0,
                  "a remote call or stream reads bool, int32 (or an enum), float, double, std::string, Vector3, "
                  "Quaternion, NetPlayer or NetValue");
  }
  // The failure paths return before this, so index_ stays on the value that could not be read.
  ++index_;
  return true;
}

// Room properties: count | (key, value list of one) ...
void WriteNetProperties(ByteWriter& w, const NetProperties& p);
bool ReadNetProperties(ByteReader& r, NetProperties& out);

}  // namespace engine
