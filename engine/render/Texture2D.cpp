/*
 * Holds an image as a bottom-up array of Color32 rows and moves it between the render backend, PNG
 * bytes and the textures folder. Image files run top row first, so encoding and decoding both
 * reverse the row order. SetPixel, SetPixels, SetPixels32 and ReadPixels change just the CPU copy,
 * and Apply must follow to raise the version that marks backend copies as out of date; Resize and
 * LoadImage raise it themselves. Load keeps a cache by name, shared by the whole process.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Sized from the base's width_ and height_, already raised to at least 1: asking for 0x5 gives
// 1x5, five opaque grey pixels.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(width, height), format_(format), mipChain_(mipChain),
      pixels_(static_cast<std::size_t>(width_) * height_, Color32(205, 205, 205, 255)) {}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear;
  return Color(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = Color32(c);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (const Color32& p : pixels_) out.push_back(Color(p));
  return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  std::size_t n = std::min(colors.size(), pixels_.size());
  for (std::size_t i = 0; i < n; ++i) pixels_[i] = Color32(colors[i]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  std::size_t n = std::min(colors.size(), pixels_.size());
  std::copy(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n), pixels_.begin());
}

void Texture2D::Resize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32());
  Touch();
}

void Texture2D::Apply(bool) { Touch(); }

// Source coordinates are cut to whole pixels, and a failed backend read leaves the texture as it
// was.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  if (w <= 0 || h <= 0) return;
  std::vector<Color32> rows;
  if (!RenderBackend::Current().ReadPixels(RenderTexture::active().get(), sx, sy, w, h, rows)) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int tx = destX + x, ty = destY + y;
      // Clips pixel by pixel: with destX = -2, source columns 0 and 1 are dropped and column 2
      // lands in column 0.
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      pixels_[static_cast<std::size_t>(ty) * width_ + tx] = rows[static_cast<std::size_t>(y) * w + x];
    }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  const int comp = format_ == TextureFormat::RGB24 ? 3 : 4;
  std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width_) * height_ * comp);
  for (int y = 0; y < height_; ++y) {
    // For a height of 4, output row 0 comes from stored row 3.
    const Color32* row = &pixels_[static_cast<std::size_t>(height_ - 1 - y) * width_];
    std::uint8_t* out = &flipped[static_cast<std::size_t>(y) * width_ * comp];
    for (int x = 0; x < width_; ++x) {
      out[x * comp + 0] = row[x].r;
      out[x * comp + 1] = row[x].g;
      out[x * comp + 2] = row[x].b;
      if (comp == 4) out[x * comp + 3] = row[x].a;
    }
  }
  std::vector<std::uint8_t> png;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches png through
  // ctx.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* b = static_cast<std::uint8_t*>(data);
    v->insert(v->end(), b, b + size);
  };
  if (!stbi_write_png_to_func(sink, &png, width_, height_, comp, flipped.data(), width_ * comp)) return {};
  return png;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
  // stb takes the length as an int; the 1 GiB cap keeps the cast below from overflowing.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(1) << 30) return false;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA output whatever the file holds; n gets the file's own channel count
  // and goes unused.
  unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) return false;
  if (w <= 0 || h <= 0) {
    stbi_image_free(data);
    return false;
  }
  // Members change from here on, after the last failure exit, so a bad image leaves the texture
  // intact.
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = data + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
      pixels_[static_cast<std::size_t>(y) * w + x] = Color32(p[0], p[1], p[2], p[3]);
    }
  stbi_image_free(data);
  Touch();
  return true;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view name) {
  static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<Texture2D> tex;
  // Only plain relative names: a name never walks out of the textures folder.
  std::string n(name);
  bool safe = !n.empty() && n.find("..") == std::string::npos && n.front() != '/';
  if (safe) {
    std::ifstream in(Paths::AssetDir() / "textures" / (n + ".png"), std::ios::binary);
    if (in) {
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto t = std::make_shared<Texture2D>(1, 1);
      if (t->LoadImage(bytes)) {
        t->name = n;
        tex = t;
      } else {
        Debug::LogWarning("texture " + n + ": unreadable image");
      }
    }
  }
  // Failures are cached too: a null entry makes later calls return nullptr without trying the disk
  // again.
  cache.emplace(n, tex);
  return tex;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  // Built on the first call and shared, so editing it changes white for every caller.
  static const std::shared_ptr<Texture2D> white = [] {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->name = "white";
    t->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
    return t;
  }();
  return white;
}

}  // namespace engine
