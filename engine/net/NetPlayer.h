// NetPlayer: a handle to a member of a room as one client sees it (actor number, name,
// master flag). A default handle is "no player"; a handle kept after its player left still
// names it but reads inRoom() false.
#pragma once
#include <memory>
#include <string>

namespace engine {

struct NetPlayerInfo {
  int actorNumber = 0;
  std::string name;
  bool isLocal = false;
  bool isMasterClient = false;
  bool inRoom = true;
};

class NetPlayer {
 public:
  NetPlayer() = default;
  explicit NetPlayer(std::shared_ptr<const NetPlayerInfo> info) : info_(std::move(info)) {}

  explicit operator bool() const { return info_ != nullptr; }
  // The player's number in its room (1, 2, ...); 0 for no player.
  int actorNumber() const { return info_ ? info_->actorNumber : 0; }
  int id() const { return actorNumber(); }
  const std::string& name() const {
    static const std::string none;
    return info_ ? info_->name : none;
  }
  bool isMasterClient() const { return info_ && info_->isMasterClient && info_->inRoom; }
  bool isLocal() const { return info_ && info_->isLocal; }
  bool inRoom() const { return info_ && info_->inRoom; }

  // Same actor number (two "no player" handles are equal).
  bool operator==(const NetPlayer& o) const { return actorNumber() == o.actorNumber(); }

 private:
  std::shared_ptr<const NetPlayerInfo> info_;
};

}  // namespace engine
