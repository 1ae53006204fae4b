// A ShareSheet for tests: records what was shared and answers with a scripted outcome.
#pragma once
#include "engine/services/ShareSheet.h"

namespace engine {

class RecordingShareSheet final : public ShareSheet {
 public:
  bool completes = true;

  const std::vector<ShareContent>& shares() const { return shares_; }

  void Share(ShareContent content, OnClosed onClosed) override {
    shares_.push_back(std::move(content));
    ShareResult result;
    result.completed = completes;
    pending_.emplace_back(std::move(onClosed), result);
  }
  void Pump() override {
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& [onClosed, result] : now) {
      if (onClosed) onClosed(result);
    }
  }

 private:
  std::vector<ShareContent> shares_;
  std::vector<std::pair<OnClosed, ShareResult>> pending_;
};

}  // namespace engine
