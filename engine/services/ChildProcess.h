// Starting desktop helpers (notify-send, xdg-open) without a shell: an argv array handed to
// posix_spawnp, output to /dev/null, children reaped later. Private to the services module.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::child_process {

// Whether an executable of that name is on PATH.
bool IsOnPath(std::string_view program);
// Starts argv[0] (looked up on PATH) with exactly these arguments; false when it did not start.
bool Launch(const std::vector<std::string>& argv);
// Collects the exit status of finished children so none is left a zombie; never blocks.
void ReapFinished();

}  // namespace engine::child_process
