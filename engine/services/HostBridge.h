// HostBridge: calls of the host application's activity methods by name, and the host's answers,
// which arrive as messages (method + text) to a named scene object.
//
// Contract:
// - Call(method, args...) never waits and returns nothing; argument values are never logged.
// - "QuitGame" raises the quit request (quitRequested() and the quit handler, which the app
//   wires to its quit), in every implementation.
// - Known methods: "ChaPing" (interstitial advert), "KeFu" (customer service), "MoreGame",
//   "Hide" (privacy page), "QuitGame". The desktop has no host: it logs the call and answers
//   nothing; an interstitial simply does not exist there.
// - Answers are queued (QueueAnswer) and drained once a frame by the app (PopAnswers), which
//   delivers each to the object of that name.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/StringUtil.h"

namespace engine {

struct HostAnswer {
  std::string objectName;
  std::string method;
  std::string text;
};

class HostBridge {
 public:
  static constexpr std::string_view kInterstitial = "ChaPing";
  static constexpr std::string_view kCustomerService = "KeFu";
  static constexpr std::string_view kMoreGames = "MoreGame";
  static constexpr std::string_view kPrivacy = "Hide";
  static constexpr std::string_view kQuitGame = "QuitGame";
  // The object the host addresses its answers to.
  static constexpr std::string_view kAnswerObject = "AndroidObj";

  virtual ~HostBridge() = default;

  void Call(std::string_view method, std::vector<std::string> args = {});
  template <class First, class... Rest>
  void Call(std::string_view method, const First& first, const Rest&... rest) {
    Call(method, std::vector<std::string>{Str(first), Str(rest)...});
  }

  bool quitRequested() const { return quitRequested_; }
  void ClearQuitRequest() { quitRequested_ = false; }
  void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

  void QueueAnswer(std::string objectName, std::string method, std::string text);
  std::vector<HostAnswer> PopAnswers();

 protected:
  virtual void OnCall(std::string_view method, const std::vector<std::string>& args) = 0;

 private:
  bool quitRequested_ = false;
  std::function<void()> quitHandler_;
  std::vector<HostAnswer> answers_;
};

}  // namespace engine
