// The desktop ShareSheet: writes the shared picture and text to files and reports the paths.
#pragma once
#include <filesystem>

#include "engine/services/ShareSheet.h"

namespace engine {

class DesktopShareSheet final : public ShareSheet {
 public:
  // An empty folder means <state dir>/shares, looked up at each share.
  explicit DesktopShareSheet(std::filesystem::path folder = {});

  // What the "user" did with the sheet: reported in every result (default: completed).
  void SetCompletes(bool completes) { completes_ = completes; }

  void Share(ShareContent content, OnClosed onClosed) override;
  void Pump() override;

 private:
  std::filesystem::path folder_;
  bool completes_ = true;
  std::vector<std::pair<OnClosed, ShareResult>> pending_;
};

}  // namespace engine
