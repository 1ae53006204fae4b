// The UI's Dear ImGui context, for engine modules only (the platform's window draws the frame's
// draw data with the ImGui GL backend). Game code never includes this.
#pragma once
#include <functional>

struct ImFont;
struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace engine::ui_detail {

// Creates the context (headless too: the font atlas is built on the CPU) on first use.
void EnsureContext();
ImFont* MainFont();
// Bumped whenever the font atlas is rebuilt (its GPU texture must be made again).
unsigned FontAtlasVersion();
// Rebuilds the atlas now if glyphs were added since the last build.
void RebuildFontsIfNeeded();

// Runs right before ImGui::NewFrame each UI frame (the platform's backend NewFrame calls).
void SetPlatformNewFrame(std::function<void()> fn);
// Extra ImGui drawing after the UI graph (an engine info overlay), inside the frame.
void SetOverlay(std::function<void()> fn);

// The platform's draw callback that binds a UI image's custom shader; it receives the
// Material* as the command's user data. Without one, custom shaders are not asked for.
using UiMaterialCallback = void (*)(const ImDrawList*, const ImDrawCmd*);
void SetMaterialCallback(UiMaterialCallback cb);
UiMaterialCallback MaterialCallback();

// One UI frame: layout, the graph into the background draw list, overlay, ImGui::Render.
void RunFrame();
// The draw data of the last frame; nullptr before the first.
ImDrawData* LastDrawData();

}  // namespace engine::ui_detail
