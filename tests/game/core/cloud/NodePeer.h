// Runs a node script from tests/node as a child process: its first output line is read as the
// handshake, and closing its standard input (at destruction) ends it.
#pragma once
#include <string>
#include <vector>

class NodePeer {
 public:
  // Empty `error` when the peer started; the reason (no node, no packages, no answer) otherwise.
  NodePeer(const std::string& script, const std::vector<std::string>& args);
  ~NodePeer();
  NodePeer(const NodePeer&) = delete;
  NodePeer& operator=(const NodePeer&) = delete;

  const std::string& error() const { return error_; }
  const std::string& firstLine() const { return firstLine_; }
  // Runs the script to completion and returns what it printed (for one-shot scripts).
  static std::string Run(const std::string& script, const std::vector<std::string>& args, std::string& error);
  static std::string NodeDir();

 private:
  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string firstLine_;
  std::string error_;
};
