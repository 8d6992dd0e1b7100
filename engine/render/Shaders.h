#pragma once
#include <string>
#include <vector>

namespace engine {

// The renderer's GLSL programs, written once in the common subset of GLSL 330 core and GLSL ES 300;
// only the first lines (version and precision) differ per context.
class Shaders final {
public:
    struct Program {
        const char* name;
        const char* vertex;   // body without the version line
        const char* fragment;
    };
    static const std::vector<Program>& All();
    static const Program& Get(const char* name);
    // The full source for a context: prelude + body.
    static std::string Compose(const char* body, bool gles);
};

} // namespace engine
