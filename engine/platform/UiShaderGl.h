// Draws UI images with their custom shaders (UiShader) inside ImGui's OpenGL3 rendering: the
// draw callback the platform installs while the window exists. Engine-internal.
#pragma once

struct ImDrawList;
struct ImDrawCmd;

namespace engine::platform_detail {

void BindUiMaterial(const ImDrawList* list, const ImDrawCmd* cmd);
// Deletes the compiled programs (while their GL context is current).
void ReleaseUiShaders();

}  // namespace engine::platform_detail
