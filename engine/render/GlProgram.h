// Building OpenGL shader programs, shared by the gl backends (scene drawing, UI shaders). Engine
// use only; needs a current OpenGL context.
#pragma once
#include <string>

namespace engine {

// Compiles and links a vertex and a fragment shader; 0 with the reason in `error`.
unsigned int BuildGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace engine
