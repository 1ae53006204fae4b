// Reading the room client's bytes back, with every length checked.
#include "engine/net/NetCodec.h"

#include "engine/net/NetClient.h"

namespace engine {

namespace {
// The value of a property-typed tag (no players); false on short data or an unknown tag.
bool ReadNetValueBody(ByteReader& r, NetType tag, NetValue& v) {
  // False and True carry no bytes: the tag is the value. An unknown tag reads nothing and leaves
  // the reader ok, which is how ReadValue tells it from data cut short.
  switch (tag) {
    case NetType::None: v = std::monostate{}; return true;
    case NetType::False: v = false; return true;
    case NetType::True: v = true; return true;
    case NetType::Int32: {
      std::int32_t x;
      if (!r.VarI32(x)) return false;
      v = x;
      return true;
    }
    case NetType::Float: {
      float x;
      if (!r.F32(x)) return false;
      v = x;
      return true;
    }
    case NetType::Double: {
      double x;
      if (!r.F64(x)) return false;
      v = x;
      return true;
    }
    case NetType::String: {
      std::string x;
      if (!r.Str(x)) return false;
      v = std::move(x);
      return true;
    }
    case NetType::Vector3: {
      Vector3 x;
      if (!r.F32(x.x) || !r.F32(x.y) || !r.F32(x.z)) return false;
      v = x;
      return true;
    }
    case NetType::Quaternion: {
      Quaternion x;
      if (!r.F32(x.x) || !r.F32(x.y) || !r.F32(x.z) || !r.F32(x.w)) return false;
      v = x;
      return true;
    }
    default: return false;
  }
}
}  // namespace

bool ByteReader::Skip(std::size_t n) {
  if (!ok_ || remaining() < n) return Fail();
  p_ += n;
  return true;
}

bool ByteReader::U8(std::uint8_t& v) {
  if (!ok_ || p_ == end_) return Fail();
  v = *p_++;
  return true;
}

// Seven bits a byte, lowest first, the top bit meaning more follows: AC 02 gives 0x2C + (2 << 7) =
// 300. v is set only on success.
bool ByteReader::VarU32(std::uint32_t& v) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    std::uint8_t b;
    if (!U8(b)) return false;
    // The fifth byte has room for four bits; the mask also catches its top bit, so a sixth byte is
    // never read.
    if (shift == 28 && (b & 0xF0)) return Fail();  // more than 32 bits
    out |= std::uint32_t(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      v = out;
      return true;
    }
  }
  return Fail();
}

bool ByteReader::VarI32(std::int32_t& v) {
  std::uint32_t u;
  if (!VarU32(u)) return false;
  // The lowest bit is the sign, so small negatives stay short: u = 3 gives 1 ^ 0xFFFFFFFF = -2, u
  // = 4 gives 2.
  v = static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1)));
  return true;
}

bool ByteReader::U32(std::uint32_t& v) {
  if (!ok_ || remaining() < 4) return Fail();
  // Lowest byte first on any machine: 01 02 00 00 reads as 513.
  v = std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 | std::uint32_t(p_[3]) << 24;
  p_ += 4;
  return true;
}

bool ByteReader::U64(std::uint64_t& v) {
  std::uint32_t lo, hi;
  if (!U32(lo) || !U32(hi)) return false;
  v = std::uint64_t(lo) | std::uint64_t(hi) << 32;
  return true;
}

bool ByteReader::F32(float& v) {
  std::uint32_t u;
  if (!U32(u)) return false;
  v = std::bit_cast<float>(u);
  return true;
}

bool ByteReader::F64(double& v) {
  std::uint64_t u;
  if (!U64(u)) return false;
  v = std::bit_cast<double>(u);
  return true;
}

bool ByteReader::Str(std::string& s) {
  std::uint32_t n;
  if (!VarU32(n)) return false;
  // Checked before the assign, so a length beyond the data allocates nothing.
  if (remaining() < n) return Fail();
  s.assign(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return true;
}

namespace detail {
void WriteNetValueBody(ByteWriter& w, const NetValue& v) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (!std::is_same_v<X, std::monostate>) WriteNetBody(w, x);
      },
      v);
}
}  // namespace detail

NetValuesReader::NetValuesReader(ByteReader& r, const NetClient* players) : r_(r), players_(players) {
  std::uint32_t n;
  // Two 4-bit tags share a byte, so 3 values have 2 tag bytes ahead of their bodies. The sum is
  // done in 64 bits because n + 1 would wrap to 0 for the largest n and pass the test.
  if (!r_.VarU32(n) || (std::uint64_t(n) + 1) / 2 > r_.remaining()) {
    error_ = "the value list is cut short";
    return;
  }
  count_ = n;
  // Points into the reader's buffer, which must outlive this object.
  tags_ = r_.position();
  r_.Skip((n + 1) / 2);
  valid_ = true;
}

NetType NetValuesReader::TagAt(std::size_t i) const {
  if (i >= count_) return NetType::None;
  std::uint8_t b = tags_[i / 2];
  // Even positions use the low half: a byte 0x53 holds tag 3 for value 0 and tag 5 for value 1.
  return static_cast<NetType>(i % 2 ? b >> 4 : b & 0x0F);
}

std::string NetValuesReader::TypeList() const {
  std::string out;
  for (std::size_t i = 0; i < count_; ++i) {
    if (i) out += ", ";
    out += NetTypeName(TagAt(i));
  }
  return out.empty() ? "no values" : out;
}

bool NetValuesReader::Mismatch(const char* expected) {
  error_ = "value " + std::to_string(index_ + 1) + " is " + NetTypeName(TagAt(index_)) + ", expected " + expected;
  return false;
}

bool NetValuesReader::Short() {
  // After a short read the position is lost, so ReadValue refuses any further value; Mismatch
  // leaves valid_ and index_ alone.
  valid_ = false;
  error_ = "value " + std::to_string(index_ + 1) + " is cut short";
  return false;
}

bool NetValuesReader::ReadPlayer(NetPlayer& out) {
  std::int32_t actor;
  if (!r_.VarI32(actor)) return false;
  // An actor number of 0 or less, or a reader without a client, gives an empty player and still
  // counts as read.
  out = players_ && actor > 0 ? players_->FindPlayer(actor) : NetPlayer();
  return true;
}

bool NetValuesReader::ReadValue(NetValue& out) {
  if (!valid_ || index_ >= count_) return false;
  NetType tag = TagAt(index_);
  if (tag == NetType::Player) return Mismatch("a property value");
  if (!ReadNetValueBody(r_, tag, out)) return r_.ok() ? Mismatch("a known type") : Short();
  ++index_;
  return true;
}

void WriteNetProperties(ByteWriter& w, const NetProperties& p) {
  w.VarU32(static_cast<std::uint32_t>(p.size()));
  for (auto& [key, value] : p) {
    w.Str(key);
    // A whole byte per tag here, unlike the packed tags of NetValuesReader.
    w.U8(static_cast<std::uint8_t>(NetTypeOf(value)));
    detail::WriteNetValueBody(w, value);
  }
}

bool ReadNetProperties(ByteReader& r, NetProperties& out) {
  std::uint32_t n;
  if (!r.VarU32(n)) return false;
  // From here a failure leaves `out` with the entries read so far. The count needs no check of its
  // own: an entry takes at least two bytes, so too high a count runs out of data.
  out.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    std::string key;
    std::uint8_t tag;
    NetValue v;
    if (!r.Str(key) || !r.U8(tag)) return false;
    if (static_cast<NetType>(tag) == NetType::Player || !ReadNetValueBody(r, static_cast<NetType>(tag), v))
      return false;
    out.Set(key, std::move(v));
  }
  return r.ok();
}

}  // namespace engine
