// LoopbackHub: a room service inside the process, so that tests put two or more NetClients in
// one room and exercise the online paths for real: lobby and room list, create/join/leave with
// the real error codes, master hand-over, buffered calls and instantiations replayed to late
// joiners, state streams, network time.
//
// Every client shares the one World, so each client's copy of a network object is a separate
// object whose views belong to that client (NetworkView::client()); a client dispatches what
// the hub delivered to it before Update, in arrival order.
//
// Messages from one client arrive in send order; the hub routes a client's outgoing messages
// when that client sends (send rate or SendOutgoingCommands), and the receivers run them at
// their next dispatch. Rooms are separate per game version.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class NetClient;

class LoopbackHub {
 public:
  LoopbackHub();
  // Detaches every client (they read as disconnected, without callbacks).
  ~LoopbackHub();
  LoopbackHub(const LoopbackHub&) = delete;
  LoopbackHub& operator=(const LoopbackHub&) = delete;

  // From now on the client's Connect reaches this hub.
  void Attach(NetClient& client);
  // Forgets the client at once: the others see it leave; it reads as disconnected, silently.
  void Detach(NetClient& client);
  // As if the client's network failed: the others see it leave, it hears OnConnectionFail.
  void DropConnection(NetClient& client);

  // The round trip that client reports (GetPing).
  void SetPing(NetClient& client, int milliseconds);
  // Shifts the service's clock (tests of the wrap at 2^32 milliseconds).
  void SetClockOffset(std::uint32_t milliseconds);
  std::uint32_t serverTimestamp() const;

  int roomCount() const;
  // Buffered calls and instantiations the named room keeps for later joiners.
  std::size_t cachedCount(std::string_view room) const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
