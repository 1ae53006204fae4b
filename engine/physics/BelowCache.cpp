// An open-addressed table of what lies below transforms, emptied as a whole.
#include "engine/physics/detail/BelowCache.h"

namespace engine::detail {

// Finds or adds a transform's entry by linear probing; slots_ holds indices into values_, and the
// returned bool is true for a new entry. Growing before the table passes half full keeps an empty
// slot to end the loop: 64 slots take 32 entries.
std::pair<BelowCache::Below*, bool> BelowCache::Find(const Transform* t) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(t, bits_);; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.key == t) return {&values_[s.value], false};
    if (s.key) continue;
    s.key = t;
    s.value = static_cast<std::uint32_t>(used_);
    if (used_ == values_.size()) values_.emplace_back();
    return {&values_[used_++], true};
  }
}

void BelowCache::Clear() {
  // values_ keeps its length so Find can hand the entries out again, which is why their lists must
  // be emptied here.
  for (std::size_t i = 0; i < used_; ++i) {
    values_[i].bodies.clear();
    values_[i].colliders.clear();
  }
  used_ = 0;
  for (Slot& s : slots_) s = Slot();
}

void BelowCache::Grow() {
  std::vector<Slot> old = std::move(slots_);
  bits_ = bits_ == 0 ? 6 : bits_ + 1;
  slots_.assign(std::size_t{1} << bits_, Slot());
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.key) continue;
    // Hash depends on bits_, so each key needs a new place; its index into values_ stays valid.
    std::size_t i = Hash(s.key, bits_);
    while (slots_[i].key) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

}  // namespace engine::detail
