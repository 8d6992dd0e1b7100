/*
 * Keeps the lists of enabled renderers, cameras, lights, particle systems and volumes, and owns
 * the GL objects the frame draws with. Components join and leave through Add and Remove; Cull then
 * turns the renderer list into one camera's visible list and refreshes the cached matrices and
 * boxes that drawing reads. InitGraphics builds programs, buffers and vertex layouts and publishes
 * them in gpu once all of it succeeded, so a null gpu means headless. Particle systems step after
 * LateUpdate, before the frame is drawn. GL calls here need the context current, shutdown
 * included.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RendererGpu.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkyDome.h"
#include "engine/ui/UiSystem.h"

#include "engine/render/GlApi.h"
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <unordered_map>

namespace engine {

using namespace rendergl;

namespace {

// Registering twice leaves one entry. The search is linear, as is RemoveItem's; mesh renderers,
// which come and go by the hundred, use a slot map instead.
template <class T>
void AddUnique(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Keeps the order of the rest, which matters to the frame: the first light in its list is the
// fallback sun, and cameras of equal depth draw in list order. An item that is not listed changes
// nothing.
template <class T>
void RemoveItem(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}


// Returns 0 on failure, with the driver's log in error and the shader object already deleted, so
// the caller has nothing to free for that stage.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error)
{
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages and links them; out.id is written on success alone. Each failure path
// deletes what was created up to there and puts the program's name and the failing step before the
// log.
bool BuildProgram(const Shaders::Program& p, bool gles, Program& out, std::string& error)
{
    std::string why;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, Shaders::Compose(p.vertex, gles), why);
    if (!vs) {
        error = std::string("shader ") + p.name + " (vertex): " + why;
        return false;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, Shaders::Compose(p.fragment, gles), why);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("shader ") + p.name + " (fragment): " + why;
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The linked program keeps what it needs. Deleting the stages here merely marks them while
    // they are attached, and GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = std::string("shader ") + p.name + " (link): " + log;
        glDeleteProgram(prog);
        return false;
    }
    out.id = prog;
    return true;
}

} // namespace


Renderer::Renderer()
{
    // The frame loop walks its systems while drawing: the ones the renderer reads must exist before then.
    if (Engine* e = Engine::Current()) {
        e->GetOrAddSystem<Screen>();
        e->GetOrAddSystem<RenderSettings>();
    }
}

Renderer::~Renderer()
{
    // Normally the backend has shut graphics down already, with its context current.
    if (gpu)
        ShutdownGraphics();
}

Renderer& Renderer::Get() { return Engine::CurrentRef().GetOrAddSystem<Renderer>(); }

bool Renderer::graphicsReady() const { return gpu != nullptr; }
bool Renderer::gles() const { return gpu && gpu->gles; }

// Any earlier graphics go first, even if the new setup then fails. Everything is built in a local
// Gpu, so after a failure gpu stays null, graphicsReady() is false and error holds the reason.
bool Renderer::InitGraphics(bool useGles, std::string& error)
{
    ShutdownGraphics();
    auto g = std::make_unique<Gpu>();
    g->gles = useGles;
    struct Want {
        const char* name;
        Program* out;
    } wants[] = {{"lit", &g->lit},           {"litSmooth", &g->litSmooth}, {"litFacets", &g->litFacets}, {"litInstanced", &g->litInstanced}, {"sky", &g->sky},
                 {"vignette", &g->vignette}, {"particle", &g->particle},   {"ui", &g->ui},
                 {"uiSolid", &g->uiSolid}};
    for (auto& w : wants)
        if (!BuildProgram(Shaders::Get(w.name), useGles, *w.out, error)) {
            g->Release();
            return false;
        }
    // The first scene's meshes take their names from here without a wait each.
    g->freeVaos.resize(Gpu::kNameBatch);
    glGenVertexArrays(Gpu::kNameBatch, g->freeVaos.data());
    g->freeBuffers.resize(2 * Gpu::kNameBatch);
    glGenBuffers(2 * Gpu::kNameBatch, g->freeBuffers.data());
    // A core profile refuses to draw without a vertex array bound. The vignette reads no vertex
    // buffer, so it binds this one, which has no attributes.
    glGenVertexArrays(1, &g->emptyVao);
    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    // Must match what BuildParticleQuads writes: 9 floats or 36 bytes a vertex, with the position
    // at byte 0, the colour at 12 and the uv at 28.
    const GLsizei pstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(7 * sizeof(float)));

    glGenBuffers(1, &g->instanceVbo);
    glGenBuffers(1, &g->fontPbo);
    glGenVertexArrays(1, &g->skyVao);
    glGenBuffers(1, &g->skyVbo);
    glGenBuffers(1, &g->skyEbo);
    glBindVertexArray(g->skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->skyVbo);
    // The element buffer binding is stored in the bound vertex array, so this has to follow
    // glBindVertexArray. Drawing the sky later needs no more than the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->skyEbo);
    const GLsizei sstride = SkyDome::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sstride, reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &g->uiVao);
    glGenBuffers(1, &g->uiVbo);
    glGenBuffers(1, &g->uiEbo);
    glBindVertexArray(g->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->uiEbo);
    const GLsizei ustride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    // Unbinding keeps a later element buffer bind from replacing the one recorded in uiVao.
    glBindVertexArray(0);

    // One white texel stands in until a font atlas is uploaded. The format is one byte per texel,
    // so just the first of the four is read.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g->fontTexture);
    glBindTexture(GL_TEXTURE_2D, g->fontTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete; linear filtering needs the one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        g->Release();
        return false;
    }
    gpu = std::move(g);
    return true;
}

// Does nothing when graphics are already down, so InitGraphics and the destructor can call it
// freely.
void Renderer::ShutdownGraphics()
{
    if (!gpu)
        return;
    gpu->Release();
    gpu.reset();
}

void Renderer::Add(MeshRenderer& r)
{
    // The slot is the index the renderer is about to get, holes counted. A renderer already
    // registered fails the emplace and is not listed twice.
    if (rendererSlots.emplace(&r, rendererList.size()).second)
        rendererList.push_back(&r);
}

// A shatter's fragments or a scene's props leave by the hundred in one frame: each leaves a hole found
// through its slot, and the list closes up in one pass, keeping the order, once half of it is holes.
void Renderer::Remove(MeshRenderer& r)
{
    auto it = rendererSlots.find(&r);
    if (it == rendererSlots.end())
        return;
    rendererList[it->second] = nullptr;
    rendererSlots.erase(it);
    // With four renderers, the first removal gives 1 × 2 < 4 and leaves the hole; the second gives
    // 2 × 2 = 4 and closes the list up to two. Until then, code walking the list has to skip
    // nulls.
    if (++rendererHoles * 2 < rendererList.size())
        return;
    size_t kept = 0;
    for (MeshRenderer* m : rendererList) {
        if (!m)
            continue;
        // Every survivor's slot is rewritten with its move, or a later Remove would blank another
        // renderer. Moving in place works because kept never passes the entry being read.
        rendererSlots[m] = kept;
        rendererList[kept++] = m;
    }
    rendererList.resize(kept);
    rendererHoles = 0;
}
void Renderer::Add(Camera& c) { AddUnique(cameraList, &c); }
void Renderer::Remove(Camera& c) { RemoveItem(cameraList, &c); }
void Renderer::Add(Light& l) { AddUnique(lightList, &l); }
void Renderer::Remove(Light& l) { RemoveItem(lightList, &l); }
void Renderer::Add(ParticleSystem& p) { AddUnique(particleList, &p); }
void Renderer::Remove(ParticleSystem& p) { RemoveItem(particleList, &p); }
void Renderer::Add(PostProcessVolume& v) { AddUnique(volumeList, &v); }
void Renderer::Remove(PostProcessVolume& v) { RemoveItem(volumeList, &v); }

float Renderer::EffectiveVignette() const
{
    float amount = 0.0f;
    for (PostProcessVolume* v : volumeList) {
        if (!v->profile)
            continue;
        Vignette* vig = v->profile->TryGetVignette();
        if (vig && vig->active)
            amount = std::max(amount, Mathf::Clamp01(vig->intensity) * Mathf::Clamp01(v->weight));
    }
    return amount;
}

void Renderer::AfterLateUpdate()
{
    // Copy: a system may stop and disable itself while stepping.
    auto systems = particleList;
    for (ParticleSystem* p : systems)
        p->Simulate(p->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Fills visible afresh but adds to the counts in s, so a frame with several cameras sums over
// them. Renderers without triangles or on a layer the camera masks out are not counted at all.
void Renderer::Cull(Camera& camera, std::vector<MeshRenderer*>& visible, RenderStats& s) const
{
    Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    const Vector3 eye = camera.transform().position();
    auto tooFar = [&eye](const MeshRenderer& r) {
        if (r.cullDistance <= 0.0f)
            return false;
        Vector3 lo = r.cachedBounds.min(), hi = r.cachedBounds.max();
        // Distance to the box along one axis, zero between its faces: for a box from 10 to 12, an
        // eye at 4 gives 6 and an eye at 11 gives 0. Squares are compared, which saves the root.
        float dx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x});
        float dy = std::max({lo.y - eye.y, 0.0f, eye.y - hi.y});
        float dz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
        return dx * dx + dy * dy + dz * dz > r.cullDistance * r.cullDistance;
    };
    visible.clear();
    for (MeshRenderer* r : rendererList) {
        if (!r)
            continue;
        MeshFilter* f = r->meshFilter();
        if (!f || !f->mesh || f->mesh->triangleCount() == 0)
            continue;
        if (!camera.cullingMask.Contains(r->gameObject().layer))
            continue;
        ++s.renderers;
        // Must come before both tests, which read cachedBounds. The draw code later takes
        // cachedMatrix and cachedBounds as they were left here.
        r->Refresh();
        if (!tooFar(*r) && frustum.Intersects(r->cachedBounds)) {
            visible.push_back(r);
            ++s.renderersDrawn;
        } else {
            ++s.renderersCulled;
        }
    }
}

std::vector<std::uint8_t> Renderer::ReadPixels(int& width, int& height) const
{
    // Set even without graphics, when the returned pixels are empty.
    width = Screen::width();
    height = Screen::height();
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!gpu)
        return {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> line(row);
    // Swaps rows from both ends inwards. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    return rgba;
}

} // namespace engine
