// ShareSheet: hands a text and a picture to the platform's share sheet.
//
// Contract:
// - Share(content, onClosed): onClosed runs at a later Pump (once a frame), never inside the
//   call, with whether the share completed and, on the desktop, where the files went.
// - The desktop has no share sheet: it writes the PNG and the text into a folder (default
//   <state dir>/shares/) under names it makes from the time ("share-20240105-142233-017.png"),
//   never from the content. Image bytes that are not a PNG are not written.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ShareContent {
  std::string text;
  std::vector<std::uint8_t> png;  // encoded PNG, may be empty
  float anchorX = 0;              // screen pixels where the sheet would open (the last touch)
  float anchorY = 0;
};

struct ShareResult {
  bool completed = false;
  std::filesystem::path imagePath;  // empty when no image was written
  std::filesystem::path textPath;   // empty when no text was written
  std::string error;
};

class ShareSheet {
 public:
  using OnClosed = std::function<void(const ShareResult&)>;
  virtual ~ShareSheet() = default;
  virtual void Share(ShareContent content, OnClosed onClosed) = 0;
  virtual void Pump() = 0;
};

// True when bytes start with the PNG signature.
bool LooksLikePng(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
