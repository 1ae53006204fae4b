// libFuzzer entry for the JSON readers: any bytes must read as a value or as nothing, without a
// crash; whatever reads must write and read back to the same text; any string must write as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/Value.h"

namespace {

enum class Kind : std::int32_t { A = 0, B = 1 };

struct Leaf {
  std::string id;
  float ratio = 0.5f;
  std::optional<std::int64_t> stamp;
};
MF_JSON_RECORD(Leaf, id, ratio, stamp)

struct Tree {
  bool flag = false;
  std::int32_t count = 0;
  std::uint32_t mask = 0;
  double precise = 0;
  Kind kind = Kind::A;
  std::vector<float> values;
  std::vector<Leaf> leaves;
  std::optional<Leaf> extra;
  std::map<std::string, std::int32_t> counters;
  std::vector<Tree> children;
};
MF_JSON_RECORD(Tree, flag, count, mask, precise, kind, values, leaves, extra, counters, children)

template <class T>
void CheckStable(std::string_view text) {
  const auto first = engine::json::Read<T>(text);
  if (!first) return;
  for (const bool indented : {false, true}) {
    const std::string written = engine::json::Write(*first, indented);
    const auto second = engine::json::Read<T>(written);
    if (!second || engine::json::Write(*second, indented) != written) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CheckStable<Tree>(text);
  CheckStable<std::vector<std::string>>(text);
  CheckStable<std::map<std::string, double>>(text);
  CheckStable<float>(text);

  if (const auto value = engine::json::Value::Parse(text)) {
    const std::string dumped = value->Dump();
    const auto again = engine::json::Value::Parse(dumped);
    if (!again || !(*again == *value) || again->Dump() != dumped) std::abort();
    for (const std::string& key : value->Keys()) {
      (void)(*value)[key].AsInt();
      (void)(*value)[key].AsString();
    }
    if (value->Size() > 0) (void)(*value)[0].AsFloat();
  }

  // Arbitrary bytes as a string value: always valid JSON, readable back.
  if (!engine::json::Read<std::string>(engine::json::Write(std::string(text)))) std::abort();
  return 0;
}
