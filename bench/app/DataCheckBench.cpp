// The data check of one scene with many root objects (half of them with a component), written to
// a data folder in $MF_BENCH_DIR, else the temp folder. Its cost should grow with the count, not
// its square.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/DataCheck.h"
#include "engine/core/Paths.h"
#include "engine/scene/World.h"

namespace {

std::filesystem::path WriteData(int objects) {
  const char* dir = std::getenv("MF_BENCH_DIR");
  const std::filesystem::path base = dir != nullptr ? std::filesystem::path(dir)
                                                    : std::filesystem::temp_directory_path();
  const std::filesystem::path data = base /
                                     ("mf-bench-data-" + std::to_string(::getpid()) + "-" + std::to_string(objects));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "scenes");
  std::ofstream(data / "scenes" / "build.json") << R"({"scenes": ["Big"]})";
  std::ofstream scene(data / "scenes" / "Big.json");
  scene << R"({"name": "Big", "objects": [)";
  for (int i = 0; i < objects; ++i) {
    scene << (i ? "," : "") << R"({"name": "o)" << i << R"(", "position": [)" << i % 100 << ", 0, " << i / 100 << "]";
    if (i % 2) scene << R"(, "tag": "Respawn")";
    scene << "}";
  }
  scene << "]}";
  return data;
}

void BM_DataCheckOfRootObjects(benchmark::State& state) {
  const auto data = WriteData(static_cast<int>(state.range(0)));
  engine::Paths::SetAssetDir(data);
  for (auto _ : state) benchmark::DoNotOptimize(engine::DataCheck::Run());
  engine::Paths::SetAssetDir({});
  engine::World::Clear();
  std::filesystem::remove_all(data);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataCheckOfRootObjects)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
