#include "NodePeer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {
bool HaveNode() { return std::system("node --version >/dev/null 2>&1") == 0; }

int Spawn(const std::string& script, const std::vector<std::string>& args, int& in, int& out) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return -1;
  int pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    std::vector<std::string> argv{"node", NodePeer::NodeDir() + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execvp("node", cargs.data());
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  in = toChild[1];
  out = fromChild[0];
  return pid;
}

std::string ReadLine(int fd, double timeoutSeconds) {
  std::string line;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}
}  // namespace

std::string NodePeer::NodeDir() { return std::string(MF_SOURCE_DIR) + "/tests/node"; }

NodePeer::NodePeer(const std::string& script, const std::vector<std::string>& args) {
  if (!HaveNode()) {
    error_ = "node is not installed";
    return;
  }
  if (!std::filesystem::exists(NodeDir() + "/node_modules")) {
    error_ = "the test peers' node packages are not installed (npm ci --prefix tests/node)";
    return;
  }
  pid_ = Spawn(script, args, toChild_, fromChild_);
  if (pid_ < 0) {
    error_ = "could not start node";
    return;
  }
  firstLine_ = ReadLine(fromChild_, 20);
  if (firstLine_.empty()) error_ = "the peer " + script + " did not answer";
}

NodePeer::~NodePeer() {
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
  if (pid_ > 0) {
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

std::string NodePeer::Run(const std::string& script, const std::vector<std::string>& args, std::string& error) {
  NodePeer peer(script, args);
  error = peer.error();
  return peer.firstLine();
}
