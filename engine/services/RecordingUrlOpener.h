// A UrlOpener for tests: lists what was opened and what was refused.
#pragma once
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine {

class RecordingUrlOpener final : public UrlOpener {
 public:
  const std::vector<std::string>& opened() const { return opened_; }
  const std::vector<std::string>& refused() const { return refused_; }

 protected:
  bool Launch(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }
  void OnRefused(const std::string& url) override { refused_.push_back(url); }

 private:
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

}  // namespace engine
