/*
 * Bakes the UI font into Dear ImGui's atlas and measures text with it. EnsureContext creates the
 * ImGui context once, reads the string table and runs Build; after that AddGlyphs only notes
 * missing characters and sets `dirty`, and the next RebuildFontsIfNeeded bakes them. All of this
 * shares the one FontState. Build throws the old fonts away, so an ImFont pointer must not be kept
 * across a rebuild; a changed FontAtlasVersion tells that one happened.
 */
#include "engine/ui/Font.h"

#include <imgui.h>

#include <filesystem>
#include <iterator>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/core/Utf8.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/detail/ImGuiBridge.h"

namespace engine {

namespace {
constexpr float kBakedSize = 32.0f;
const char* const kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FontState {
  bool created = false;
  bool dirty = true;
  bool cjk = false;
  unsigned version = 0;
  ImFont* font = nullptr;
  std::set<char32_t> extra;  // added through AddGlyphs
  std::string tableText;     // the shown column of data/strings.csv
  ImVector<ImWchar> ranges;  // must outlive the atlas build
};

FontState& F() {
  static FontState f;
  return f;
}

// The "Chinese" column of data/strings.csv (every column when there is no such header).
std::string ReadStringTable() {
  std::string error;
  // An unreadable file counts as empty text; rows[0] still exists, since the list starts with one
  // row of one empty cell.
  const std::string all = ReadWholeFile(Paths::AssetDir() / "strings.csv", kMaxDataFileBytes, error).value_or("");
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  rows.back().emplace_back();
  for (std::size_t i = 0; i < all.size(); ++i) {
    char c = all[i];
    // Fetched anew for each character, because adding cells or rows may move the strings.
    std::string& cell = rows.back().back();
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and commas and line breaks are plain text:
      // "a ""b"", c" is the single cell a "b", c.
      if (c == '"' && i + 1 < all.size() && all[i + 1] == '"') cell += '"', ++i;
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back();
      rows.back().emplace_back();
    } else if (c != '\r') {
      cell += c;
    }
  }
  int column = -1;
  for (std::size_t i = 0; i < rows[0].size(); ++i)
    if (rows[0][i] == "Chinese") column = static_cast<int>(i);
  // The result only chooses glyphs, so order, repeats and stray commas do no harm.
  if (column < 0) return all;
  std::string out;
  for (auto& r : rows)
    if (static_cast<int>(r.size()) > column) out += r[static_cast<std::size_t>(column)];
  return out;
}

void Build() {
  FontState& f = F();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder b;
  b.AddRanges(io.Fonts->GetGlyphRangesDefault());  // Basic Latin and Latin-1
  // Pairs of first and last character, ended by 0 as ImGui expects.
  static const ImWchar punctuation[] = {0x2000, 0x206F, 0x3000, 0x30FF, 0xFF00, 0xFFEF, 0};
  b.AddRanges(punctuation);
  b.AddText(f.tableText.c_str());
  for (char32_t c : f.extra)
    if (c <= 0xFFFF) b.AddChar(static_cast<ImWchar>(c));
  f.ranges.clear();
  b.BuildRanges(&f.ranges);
  std::error_code ec;
  // The error_code form does not throw; a failed check counts as no file.
  f.cjk = std::filesystem::exists(kFontFile, ec);
  f.font = nullptr;
  if (f.cjk) {
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    f.font = io.Fonts->AddFontFromFileTTF(kFontFile, kBakedSize, &cfg, f.ranges.Data);
  }
  // Falling back to the built-in font keeps f.font usable for the functions that dereference it
  // unchecked.
  if (!f.font) {
    if (f.cjk) Debug::LogWarning("ui: the CJK font could not be read; Chinese text will not show");
    else
      Debug::LogWarning(std::string("ui: no CJK font at ") + kFontFile +
                        " (fonts-wqy-microhei); Chinese text will not show");
    ImFontConfig cfg;
    cfg.SizePixels = kBakedSize;
    f.font = io.Fonts->AddFontDefault(&cfg);
  }
  io.Fonts->Build();
  f.dirty = false;
  ++f.version;
}

// Baking the atlas takes a frame's worth many times over: a loaded scene has it made then,
// from the same files, rather than inside the first frame that draws or measures text.
[[maybe_unused]] const bool kBakedOnLoad =
    (SceneManager::OnSceneLoaded([](const Scene&) { ui_detail::EnsureContext(); }), true);
}  // namespace

namespace ui_detail {

void EnsureContext() {
  FontState& f = F();
  if (f.created) return;
  f.created = true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Promises that the renderer honours vertex offsets, which lets one draw list pass 64K vertices
  // with 16-bit indices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  io.DisplaySize = ImVec2(1280, 720);
  f.tableText = ReadStringTable();
  Build();
}

ImFont* MainFont() {
  EnsureContext();
  return F().font;
}

unsigned FontAtlasVersion() { return F().version; }

void RebuildFontsIfNeeded() {
  EnsureContext();
  if (F().dirty) Build();
}

}  // namespace ui_detail

void Font::AddGlyphs(std::string_view text) {
  ui_detail::EnsureContext();
  FontState& f = F();
  for (char32_t c : Utf8::Decode(text)) {
    if (c < 0x20 || c > 0xFFFF) continue;
    // Characters already queued are skipped, so one that the font file lacks does not cause a
    // rebuild each time it is asked for.
    if (f.font->FindGlyphNoFallback(static_cast<ImWchar>(c)) || f.extra.count(c)) continue;
    f.extra.insert(c);
    f.dirty = true;
  }
}

bool Font::HasGlyph(char32_t c) {
  if (c > 0xFFFF) return false;
  // A character queued by AddGlyphs is reported missing until the atlas is rebuilt.
  return ui_detail::MainFont()->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

float Font::Advance(char32_t c, float size) {
  ImFont* font = ui_detail::MainFont();
  float adv = c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) : font->FallbackAdvanceX;
  // Scales from the baked size: an advance of 16 at 32 pixels becomes 16 * 20 / 32 = 10 at size
  // 20.
  return adv * size / font->FontSize;
}

float Font::MeasureWidth(std::string_view text, float size) {
  float w = 0;
  for (char32_t c : Utf8::Decode(text)) w += Advance(c, size);
  return w;
}

float Font::bakedSize() { return kBakedSize; }

bool Font::cjkAvailable() {
  ui_detail::EnsureContext();
  return F().cjk;
}

std::string Font::fontPath() { return kFontFile; }

void Font::RebuildNow() { ui_detail::RebuildFontsIfNeeded(); }

}  // namespace engine
