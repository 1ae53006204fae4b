// JSON of a settings-sized record (59 fields: floats, ints, bools, arrays): write compact and
// indented, and read back; the free-form value reading and writing the largest authored scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/json/Json.h"
#include "engine/json/Value.h"

namespace {

// Measures the JSON code on two loads: a typed record that goes through Write and Read, and a
// scene file handled as a free-form Value. The record's default member values are the test data,
// so changing them changes the text and with it the figures. Input text is prepared before each
// loop, which keeps file access out of the timing. A read or parse that yields nothing marks the
// benchmark as failed through SkipWithError.
struct Tunables {
  float f1 = 1, f2 = 1, f3 = 1, f4 = 1, f5 = 2.2f, f6 = 3, f7 = 2, f8 = 0.7f, f9 = 3, f10 = 2, f11 = 1;
  float f12 = 1.2f, f13 = 0.22f, f14 = 0.75f, f15 = 0.75f, f16 = 0.4f, f17 = 0.4f, f18 = 0.5f, f19 = 0.5f;
  float f20 = 0.3f, f21 = 1, f22 = 2, f23 = 2;
  std::int32_t i24 = 0;
  float f25 = 1, f26 = 3, f27 = 2, f28 = 3, f29 = 2, f30 = 1;
  std::vector<std::string> blacklist;
  std::vector<float> damages{0.01f, 0.018f, 0.025f, 0.04f, 0.08f, 0.12f, 0.2f};
  std::vector<float> startTimes{30, 20, 20, 30, 45, 45};
  std::vector<float> shrinkTimes{30, 25, 20, 15, 10};
  std::vector<float> radii{120, 80, 60, 32, 12, 6, 3, 0};
  float f36 = 20, f37 = 8;
  std::int32_t i38 = 14, i39 = 13;
  bool b40 = true, b41 = true, b42 = true, b43 = false;
  std::vector<std::string> versions{"mf1.06"};
  bool b45 = true, b46 = true, b47 = false, b48 = true, b49 = true, b50 = true, b51 = true, b52 = true, b53 = true;
  float f54 = 0.4f;
  bool b55 = true;
  float f56 = 0.3f;
  bool b57 = true, b58 = true, b59 = true;
};
// Names the 59 fields in the order of their declaration. The five vectors from blacklist to radii
// take places 31 to 35 and versions takes place 44, which is why the numbered names skip those.
MF_JSON_RECORD(Tunables, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
               f22, f23, i24, f25, f26, f27, f28, f29, f30, blacklist, damages, startTimes, shrinkTimes, radii, f36,
               f37, i38, i39, b40, b41, b42, b43, versions, b45, b46, b47, b48, b49, b50, b51, b52, b53, f54, b55, f56,
               b57, b58, b59)

void WriteCompact(benchmark::State& state) {
  const Tunables record;
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::Write(record));
  // The record is written once more, after the timed loop, to learn its length; the record is
  // const, so that length times the iterations gives the total.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * engine::json::Write(record).size()));
}
BENCHMARK(WriteCompact);

void WriteIndented(benchmark::State& state) {
  const Tunables record;
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::Write(record, true));
}
BENCHMARK(WriteIndented);

void Read(benchmark::State& state) {
  const std::string text = engine::json::Write(Tunables{});
  for (auto _ : state) {
    auto record = engine::json::Read<Tunables>(text);
    if (!record) state.SkipWithError("no record");
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Read);

// A file that cannot be read gives an empty string and the error text is dropped, so the failure
// shows up in the callers' parse check.
std::string ArenaScene() {
  std::string error;
  return engine::ReadWholeFile(MF_SOURCE_DIR "/data/scenes/battleMap2.json", engine::kMaxDataFileBytes, error)
      .value_or("");
}

void ParseScene(benchmark::State& state) {
  const std::string text = ArenaScene();
  for (auto _ : state) {
    auto value = engine::json::Value::Parse(text);
    if (!value) state.SkipWithError("the scene does not parse");
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseScene);

void DumpScene(benchmark::State& state) {
  // Parsed once ahead of the loop, so that only Dump is timed.
  const auto value = engine::json::Value::Parse(ArenaScene());
  if (!value) return state.SkipWithError("the scene does not parse");
  for (auto _ : state) benchmark::DoNotOptimize(value->Dump());
}
BENCHMARK(DumpScene);

}  // namespace
