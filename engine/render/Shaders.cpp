#include "engine/render/Shaders.h"

#include <cstring>
#include <string>
#include <stdexcept>

namespace engine {

namespace {

// Linear fog shared by the props and the particles: uFog is (start, end, on).
const char* kFog = R"(
uniform vec3 uFogColor;
uniform vec3 uFog;
vec3 ApplyFog(vec3 rgb, float dist) {
    if (uFog.z < 0.5) return rgb;
    float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(uFogColor, rgb, f);
}
)";

// Sun, ambient and linear fog; flat shading takes the face normal from the screen-space derivatives,
// so shared vertices still give hard low-poly facets.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _PositionMoving;
uniform vec2 uBend;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    if (uBend.x > 0.0) {
        // Leans away from the mover, more the higher the vertex stands above the object's base.
        vec2 away = world.xz - _PositionMoving.xz;
        float d = length(away);
        float height = max(world.y - uModel[3].y, 0.0);
        float push = clamp(1.0 - d / uBend.x, 0.0, 1.0) * uBend.y * height;
        if (d > 0.001) world.xz += away / d * push;
    }
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFlat;
uniform int uUnlit;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = vColor * uColor;
    vec3 rgb = base.rgb;
    vec3 toCamera = uCameraPos - vWorldPos;
    if (uUnlit == 0) {
        vec3 n;
        if (uFlat == 1) {
            n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
            if (dot(n, toCamera) < 0.0) n = -n;
        } else {
            n = normalize(vNormal);
        }
        float diffuse = max(dot(n, -uSunDirection), 0.0);
        rgb = base.rgb * (uAmbient + uSunColor * diffuse);
    }
    fragColor = vec4(ApplyFog(rgb, length(toCamera)), base.a);
}
)";

// A triangle over the whole screen; the sky takes the view ray of each pixel.
const char* kFullScreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float e = dir.y;
    vec3 rgb;
    if (e >= 0.0)
        rgb = mix(uHorizon, uTop, 1.0 - pow(1.0 - e, uExponent));
    else
        rgb = mix(uHorizon, uBottom, 1.0 - pow(1.0 + e, uExponent));
    fragColor = vec4(rgb, 1.0);
}
)";

const char* kVignetteFragment = R"(
in vec2 vNdc;
uniform float uIntensity;
uniform float uSmoothness;
uniform vec3 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    // 0 at the centre, 1 in the corners.
    float r = length(vNdc) * 0.70710678;
    float inner = clamp(0.55 - uSmoothness * 0.5, 0.0, 0.99);
    float dark = uIntensity * smoothstep(inner, 1.0, r);
    fragColor = vec4(uColor, clamp(dark, 0.0, 1.0));
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorldPos = aPosition;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec3 vWorldPos;
in vec4 vColor;
in vec2 vUv;
uniform int uRound;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uRound == 1) {
        vec2 d = vUv * 2.0 - 1.0;
        c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    c.rgb = ApplyFog(c.rgb, length(uCameraPos - vWorldPos));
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

} // namespace

const std::vector<Shaders::Program>& Shaders::All()
{
    static const std::string litFragment = std::string(kFog) + kLitFragment;
    static const std::string particleFragment = std::string(kFog) + kParticleFragment;
    static const std::vector<Program> programs = {
        {"lit", kLitVertex, litFragment.c_str()},
        {"sky", kFullScreenVertex, kSkyFragment},
        {"vignette", kFullScreenVertex, kVignetteFragment},
        {"particle", kParticleVertex, particleFragment.c_str()},
        {"ui", kUiVertex, kUiFragment},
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
