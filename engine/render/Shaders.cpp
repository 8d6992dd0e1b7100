#include "engine/render/Shaders.h"

#include <cstring>
#include <string>
#include <stdexcept>

namespace engine {

namespace {

// Linear fog shared by the props and the particles: uFog is (start, end, on). Worked out per vertex:
// the fraction of the fog colour then only gets interpolated across the pixels.
const char* kFog = R"(
uniform vec3 uFog;
float FogFactor(float dist) {
    if (uFog.z < 0.5) return 1.0;
    return clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
}
)";

// Sun, ambient and linear fog. Flat shading takes the face normal from the screen-space derivatives,
// so shared vertices still give hard low-poly facets; the smooth program interpolates the mesh's normals.
// A mesh whose every vertex already carries its face's normal is lit per vertex (VERTEX_LIGHTING): the
// same facets, with nothing left to work out per pixel but the fog.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef INSTANCED
// One model matrix per instance, a column per attribute.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
#else
uniform mat4 uModel;
#endif
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _PositionMoving;
uniform vec2 uBend;
uniform vec4 uColor;
uniform vec3 uCameraPos;
#ifdef VERTEX_LIGHTING
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uUnlit;
#else
out vec3 vWorldPos;
#endif
#ifdef SMOOTH_SHADING
out vec3 vNormal;
#endif
out vec4 vColor;
out float vFog;
void main() {
#ifdef INSTANCED
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#else
    mat4 model = uModel;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    if (uBend.x > 0.0) {
        // Leans away from the mover, more the higher the vertex stands above the object's base.
        vec2 away = world.xz - _PositionMoving.xz;
        float d = length(away);
        float height = max(world.y - model[3].y, 0.0);
        float push = clamp(1.0 - d / uBend.x, 0.0, 1.0) * uBend.y * height;
        if (d > 0.001) world.xz += away / d * push;
    }
    vColor = aColor * uColor;
#ifdef VERTEX_LIGHTING
    if (uUnlit == 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        float diffuse = max(dot(n, -uSunDirection), 0.0);
        vColor.rgb *= uAmbient + uSunColor * diffuse;
    }
#else
    vWorldPos = world.xyz;
#endif
#ifdef SMOOTH_SHADING
    vNormal = uNormalMatrix * aNormal;
#endif
    vFog = FogFactor(length(uCameraPos - world.xyz));
    gl_Position = uViewProj * world;
}
)";

// uFaceSign turns the derivative normal towards the camera: its side depends only on the camera.
const char* kLitFragment = R"(
#ifndef VERTEX_LIGHTING
in vec3 vWorldPos;
#endif
#ifdef SMOOTH_SHADING
in vec3 vNormal;
#endif
in vec4 vColor;
in float vFog;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform int uUnlit;
uniform float uFaceSign;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 rgb = vColor.rgb;
#ifndef VERTEX_LIGHTING
    if (uUnlit == 0) {
#ifdef SMOOTH_SHADING
        vec3 n = normalize(vNormal);
#else
        vec3 n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos))) * uFaceSign;
#endif
        float diffuse = max(dot(n, -uSunDirection), 0.0);
        rgb *= uAmbient + uSunColor * diffuse;
    }
#endif
    fragColor = vec4(mix(uFogColor, rgb, vFog), vColor.a);
}
)";

// The sky dome: directions with their gradient colour, drawn at infinity (the far plane) so that
// only pixels nothing else covered are shaded.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProj;
out vec3 vColor;
void main() {
    vColor = aColor;
    vec4 p = uViewProj * vec4(aDirection, 0.0);
    gl_Position = p.xyww;
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The vignette as a ring from where the darkening starts out past the corners, made from the vertex
// index alone: the clear middle of the screen is never touched, and the fade is worked out per vertex.
// uInner is that start as a fraction of the centre-to-corner distance.
const char* kVignetteVertex = R"(
uniform float uInner;
uniform float uIntensity;
out float vDark;
const int kSegments = 32;
const float kSteps = 12.0;
void main() {
    int quad = gl_VertexID / 6;
    int corner = gl_VertexID - quad * 6;
    int segment = quad - (quad / kSegments) * kSegments;
    int ring = quad / kSegments;
    int ds = (corner == 1 || corner == 3 || corner == 4) ? 1 : 0;
    int dr = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    // The last ring lies past the corners, so the polygon covers them whole.
    float t = float(ring + dr) / kSteps;
    float angle = float(segment + ds) * (6.28318530718 / float(kSegments));
    float r = mix(uInner, 1.0, t) * 1.41421356;
    vDark = uIntensity * smoothstep(0.0, 1.0, t);
    gl_Position = vec4(cos(angle) * r, sin(angle) * r, 0.0, 1.0);
}
)";

const char* kVignetteFragment = R"(
in float vDark;
uniform vec3 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(uColor, clamp(vDark, 0.0, 1.0));
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    vFog = FogFactor(length(uCameraPos - aPosition));
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform int uRound;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uRound == 1) {
        vec2 d = vUv * 2.0 - 1.0;
        c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    c.rgb = mix(uFogColor, c.rgb, vFog);
    fragColor = c;
}
)";

// UI: canvas pixels through a matrix, a texture that is plain white or the single-channel font atlas.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaTexture == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

// Panels and bars without a texture: most of the interface's pixels, no texel fetched for them.
const char* kUiSolidFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

} // namespace

const std::vector<Shaders::Program>& Shaders::All()
{
    static const std::string litVertex = std::string(kFog) + kLitVertex;
    static const std::string litSmoothVertex = std::string("#define SMOOTH_SHADING 1\n") + litVertex;
    static const std::string litSmoothFragment = std::string("#define SMOOTH_SHADING 1\n") + kLitFragment;
    static const std::string litVertexLitVertex = std::string("#define VERTEX_LIGHTING 1\n") + litVertex;
    static const std::string litVertexLitFragment = std::string("#define VERTEX_LIGHTING 1\n") + kLitFragment;
    static const std::string litInstancedVertex = std::string("#define INSTANCED 1\n") + litVertex;
    static const std::string particleVertex = std::string(kFog) + kParticleVertex;
    static const std::vector<Program> programs = {
        {"lit", litVertex.c_str(), kLitFragment},
        {"litSmooth", litSmoothVertex.c_str(), litSmoothFragment.c_str()},
        {"litFacets", litVertexLitVertex.c_str(), litVertexLitFragment.c_str()},
        {"litInstanced", litInstancedVertex.c_str(), kLitFragment},
        {"sky", kSkyVertex, kSkyFragment},
        {"vignette", kVignetteVertex, kVignetteFragment},
        {"particle", particleVertex.c_str(), kParticleFragment},
        {"ui", kUiVertex, kUiFragment},
        {"uiSolid", kUiVertex, kUiSolidFragment},
    };
    return programs;
}

const Shaders::Program& Shaders::Get(const char* name)
{
    for (const Program& p : All())
        if (std::strcmp(p.name, name) == 0)
            return p;
    throw std::out_of_range(std::string("no shader named ") + name);
}

std::string Shaders::Compose(const char* body, bool gles)
{
    std::string s = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    s += body;
    return s;
}

} // namespace engine
