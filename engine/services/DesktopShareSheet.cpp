// Share sheet of the desktop: files named from the trusted clock, created exclusively.
#include "engine/services/DesktopShareSheet.h"

#include <cstdio>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

// Creates the file only if it does not exist yet ("x": O_EXCL), so nothing is overwritten.
bool WriteNewFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  // The "x" mode makes creation fail if the path exists, even if another process made it after an
  // earlier check.
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
  // write. The close comes first in the expression so that it runs even after a short write.
  return std::fclose(f) == 0 && ok;
}

// Builds the base name from UTC fields, zero-padded so names sort by time: 5 March 2024,
// 07:09:02.045 gives share-20240305-070902-045.
std::string Stamp(UtcTime t) {
  const CivilTime c = CivilFromUtc(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "share-%04d%02d%02d-%02d%02d%02d-%03d", c.year, c.month, c.day, c.hour, c.minute,
                c.second, c.millisecond);
  return buf;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(std::filesystem::path folder) : folder_(std::move(folder)) {}

void DesktopShareSheet::Share(ShareContent content, OnClosed onClosed) {
  ShareResult result;
  const std::filesystem::path folder = folder_.empty() ? Paths::StateDir() / "shares" : folder_;
  // Bytes that are not a PNG are dropped with a warning, and the share goes on with the text if
  // there is any.
  const bool image = !content.png.empty() && LooksLikePng(content.png);
  if (!content.png.empty() && !image) Debug::LogWarning("Share: the image is not a PNG; sharing the text only");

  if (!Paths::EnsureDir(folder)) {
    result.error = "cannot create the share folder";
  } else if (image || !content.text.empty()) {
    const std::string stamp = Stamp(Services::Clock().UtcNow());
    // Tries the plain stamp, then "-1" up to "-999", and stops as soon as either path is set.
    for (int n = 0; n < 1000 && result.imagePath.empty() && result.textPath.empty(); ++n) {
      const std::string base = n == 0 ? stamp : stamp + "-" + std::to_string(n);
      const auto png = folder / (base + ".png");
      const auto txt = folder / (base + ".txt");
      std::error_code ec;
      // Both names must be free, even when only one will be written, so a picture and a text with
      // the same base name belong to one share.
      if (std::filesystem::exists(png, ec) || std::filesystem::exists(txt, ec)) continue;
      if (image) {
        if (!WriteNewFile(png, content.png.data(), content.png.size())) continue;
        result.imagePath = png;
      }
      if (!content.text.empty()) {
        if (WriteNewFile(txt, content.text.data(), content.text.size())) {
          result.textPath = txt;
        } else if (!image) {
          // A text-only share tries the next suffix. With an image already written, the set image
          // path ends the loop and the result carries the picture alone.
          continue;
        }
      }
    }
    if (result.imagePath.empty() && result.textPath.empty()) result.error = "cannot write the share files";
  } else {
    result.error = "nothing to share";
  }

  // An error overrides the configured answer; without one, the files are written even when the
  // sheet is set to report that the user did not complete it.
  result.completed = completes_ && result.error.empty();
  if (result.error.empty()) {
    Debug::Log(Str("Share: written to ", (result.imagePath.empty() ? result.textPath : result.imagePath).string()));
  } else {
    Debug::LogWarning(Str("Share failed: ", result.error));
  }
  // Failures are queued as well, so the caller hears back from Pump and not from inside Share.
  pending_.emplace_back(std::move(onClosed), std::move(result));
}

void DesktopShareSheet::Pump() {
  // The queue is emptied before the callbacks run, so a callback may call Share again: its answer
  // goes into the fresh queue for the next Pump and does not disturb this loop.
  auto now = std::move(pending_);
  pending_.clear();
  for (auto& [onClosed, result] : now) {
    if (onClosed) onClosed(result);
  }
}

}  // namespace engine
