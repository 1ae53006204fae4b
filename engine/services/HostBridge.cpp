// The shared part of every host bridge: quit request and answer queue.
#include "engine/services/HostBridge.h"

namespace engine {

void HostBridge::Call(std::string_view method, std::vector<std::string> args) {
  OnCall(method, args);
  if (method == kQuitGame) {
    quitRequested_ = true;
    if (quitHandler_) quitHandler_();
  }
}

void HostBridge::QueueAnswer(std::string objectName, std::string method, std::string text) {
  answers_.push_back({std::move(objectName), std::move(method), std::move(text)});
}

std::vector<HostAnswer> HostBridge::PopAnswers() {
  std::vector<HostAnswer> out;
  out.swap(answers_);
  return out;
}

}  // namespace engine
