// NetStream: the ordered, typed values of one state-stream update. The owner's copy of a
// view writes (SendNext), the other clients' copies read (ReceiveNext) in the same order; a
// read of the wrong type or past the end gives the type's default and marks the stream failed.
#pragma once
#include <string>
#include <vector>

#include "engine/net/NetCodec.h"

namespace engine {

class NetStream {
 public:
  // A stream to write.
  NetStream() : reader_(nullptr, 0), values_(reader_, nullptr), writing_(true) {}
  // A stream to read from the bytes of one update; `players` resolves player values.
  NetStream(const std::uint8_t* data, std::size_t size, const NetClient* players)
      : reader_(data, size), values_(reader_, players), writing_(false) {
    if (!values_.valid()) Fail(values_.error());
  }
  NetStream(const NetStream&) = delete;
  NetStream& operator=(const NetStream&) = delete;

  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }
  // Values written so far, or values in the update being read.
  std::size_t count() const { return writing_ ? tags_.size() : values_.count(); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

  template <class T>
  void SendNext(const T& value) {
    if (!writing_) {
      Fail("SendNext on a stream being read");
      return;
    }
    tags_.push_back(static_cast<std::uint8_t>(detail::NetTagOf(value)));
    detail::WriteNetBody(body_, value);
  }

  template <class T>
  bool ReceiveNext(T& out) {
    if (writing_) return Fail("ReceiveNext on a stream being written");
    if (failed_) return false;
    if (!values_.Read(out)) return Fail(values_.error());
    return true;
  }
  template <class T>
  T ReceiveNext() {
    T out{};
    if (!ReceiveNext(out)) out = T{};
    return out;
  }

  // Writes or reads `value`, by the stream's direction.
  template <class T>
  void Serialize(T& value) {
    if (writing_) SendNext(value);
    else ReceiveNext(value);
  }

  // The written values as a value list (see NetCodec.h).
  void Finish(ByteWriter& out) const;
  // Values left unread (a reader that read fewer values than were sent).
  std::size_t unread() const { return writing_ ? 0 : values_.count() - values_.index(); }

 private:
  bool Fail(const std::string& why) {
    if (!failed_) error_ = why;
    failed_ = true;
    return false;
  }

  ByteReader reader_;
  NetValuesReader values_;
  bool writing_;
  bool failed_ = false;
  std::string error_;
  std::vector<std::uint8_t> tags_;
  ByteWriter body_;
};

}  // namespace engine
