#pragma once
// The OpenGL entry points the renderer calls. On the desktop they are loaded through libepoxy; in the
// browser the toolchain's WebGL 2 layer provides the OpenGL ES 3.0 functions directly.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
