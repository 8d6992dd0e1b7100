#include "engine/render/Renderer.h"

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
#include "engine/ui/UiSystem.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

template <class T>
void AddUnique(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
void RemoveItem(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

struct Program {
    GLuint id = 0;
    // Keyed by the literal's address: no string is built per lookup.
    std::unordered_map<const char*, GLint> locations;
    GLint Loc(const char* name)
    {
        auto it = locations.find(name);
        if (it != locations.end())
            return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
};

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

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};

glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(m.m); }

void SetMatrix(Program& p, const char* name, const Matrix4x4& m)
{
    glUniformMatrix4fv(p.Loc(name), 1, GL_FALSE, m.m);
}

void SetVec3(Program& p, const char* name, float x, float y, float z) { glUniform3f(p.Loc(name), x, y, z); }
void SetColor3(Program& p, const char* name, const Color& c) { glUniform3f(p.Loc(name), c.r, c.g, c.b); }

} // namespace

struct Renderer::Gpu {
    bool gles = false;
    Program lit, sky, vignette, particle, ui;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLsizeiptr particleCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLsizeiptr uiVboCapacity = 0, uiEboCapacity = 0;
    GLuint whiteTexture = 0, fontTexture = 0;
    std::uint64_t fontVersion = ~0ull;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<float> scratch;
    int frame = 0;

    GpuMesh* Upload(const MeshPtr& mesh)
    {
        GpuMesh& g = meshes[mesh.get()];
        if (g.owner.lock() != mesh) {
            // A new mesh, or a dead one's address reused.
            g.owner = mesh;
            g.version = 0;
        }
        if (g.vao && g.version == mesh->version())
            return &g;
        if (mesh->dataReleased()) {
            // Freed after an upload to another context: nothing left to send.
            if (g.version != mesh->version())
                Debug::LogWarning("mesh '" + mesh->name + "' was freed after upload; it cannot be drawn here");
            g.version = mesh->version();
            g.indexCount = 0;
            return &g;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        const Mesh& m = *mesh;
        size_t n = m.vertices.size();
        scratch.resize(n * 12);
        for (size_t i = 0; i < n; ++i) {
            float* v = &scratch[i * 12];
            const Vector3& p = m.vertices[i];
            Vector3 nr = i < m.normals.size() ? m.normals[i] : Vector3::up();
            Color c = i < m.colors.size() ? m.colors[i] : Color::white();
            Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            v[3] = nr.x, v[4] = nr.y, v[5] = nr.z;
            v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
            v[10] = uv.x, v[11] = uv.y;
        }
        // Drop indices that point past the vertices rather than let the GPU read garbage.
        std::vector<std::uint32_t> indices;
        indices.reserve(m.triangles.size());
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
            if (m.triangles[i] < n && m.triangles[i + 1] < n && m.triangles[i + 2] < n)
                indices.insert(indices.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(indices.size());
        g.version = mesh->version();
        if (mesh->renderOnly)
            mesh->ReleaseData();
        return &g;
    }

    void FreeMesh(GpuMesh& g)
    {
        if (g.vao) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ebo);
        }
        g = GpuMesh{};
    }

    void CollectDeadMeshes()
    {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Release()
    {
        for (auto& [mesh, g] : meshes)
            FreeMesh(g);
        meshes.clear();
        for (Program* p : {&lit, &sky, &vignette, &particle, &ui})
            if (p->id) {
                glDeleteProgram(p->id);
                p->id = 0;
            }
        GLuint vaos[] = {emptyVao, particleVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        GLuint buffers[] = {particleVbo, uiVbo, uiEbo};
        glDeleteBuffers(3, buffers);
        GLuint textures[] = {whiteTexture, fontTexture};
        glDeleteTextures(2, textures);
    }
};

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

bool Renderer::InitGraphics(bool useGles, std::string& error)
{
    ShutdownGraphics();
    auto g = std::make_unique<Gpu>();
    g->gles = useGles;
    struct Want {
        const char* name;
        Program* out;
    } wants[] = {{"lit", &g->lit}, {"sky", &g->sky}, {"vignette", &g->vignette}, {"particle", &g->particle},
                 {"ui", &g->ui}};
    for (auto& w : wants)
        if (!BuildProgram(Shaders::Get(w.name), useGles, *w.out, error)) {
            g->Release();
            return false;
        }
    glGenVertexArrays(1, &g->emptyVao);
    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    const GLsizei pstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(7 * sizeof(float)));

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
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &g->fontTexture);
    glBindTexture(GL_TEXTURE_2D, g->fontTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, white);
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

void Renderer::ShutdownGraphics()
{
    if (!gpu)
        return;
    gpu->Release();
    gpu.reset();
}

void Renderer::Add(MeshRenderer& r) { AddUnique(rendererList, &r); }
void Renderer::Remove(MeshRenderer& r) { RemoveItem(rendererList, &r); }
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

void Renderer::Cull(Camera& camera, std::vector<MeshRenderer*>& visible, RenderStats& s) const
{
    Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    const Vector3 eye = camera.transform().position();
    auto tooFar = [&eye](const MeshRenderer& r) {
        if (r.cullDistance <= 0.0f)
            return false;
        Vector3 lo = r.cachedBounds.min(), hi = r.cachedBounds.max();
        float dx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x});
        float dy = std::max({lo.y - eye.y, 0.0f, eye.y - hi.y});
        float dz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
        return dx * dx + dy * dy + dz * dz > r.cullDistance * r.cullDistance;
    };
    visible.clear();
    for (MeshRenderer* r : rendererList) {
        MeshFilter* f = r->meshFilter();
        if (!f || !f->mesh || f->mesh->triangleCount() == 0)
            continue;
        if (!camera.cullingMask.Contains(r->gameObject().layer))
            continue;
        ++s.renderers;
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
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    return rgba;
}

namespace {

struct FrameLight {
    Vector3 direction{0.3f, -1.0f, 0.4f};
    Color color = Color::black();
};

// Camera-facing quads of one system, in world space: position, colour, uv per vertex, six per particle.
void BuildParticleQuads(const ParticleSystem& ps, const Vector3& camPos, const Vector3& camRight,
                        const Vector3& camUp, std::vector<float>& out)
{
    const Transform& t = ps.transform();
    bool local = ps.simulationSpace == ParticleSpace::Local;
    Matrix4x4 toWorld = local ? t.localToWorldMatrix() : Matrix4x4::identity();
    for (const Particle& p : ps.particles()) {
        float life = Mathf::Clamp01(p.age / p.lifetime);
        Color c = p.color * Color::Lerp(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, life);
        float size = p.size * Mathf::Lerp(ps.sizeOverLifetimeStart, ps.sizeOverLifetimeEnd, life);
        Vector3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        Vector3 a, b; // half axes of the quad
        if (ps.renderMode == ParticleRenderMode::Stretched) {
            Vector3 vel = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
            float speed = vel.magnitude();
            Vector3 dir = speed > 1e-5f ? vel / speed : camUp;
            Vector3 side = Vector3::Cross(dir, pos - camPos).normalized();
            if (side.sqrMagnitude() < 1e-8f)
                side = camRight;
            float len = size * ps.lengthScale + speed * ps.velocityScale;
            a = side * (size * 0.5f);
            b = dir * (len * 0.5f);
        } else {
            float rad = p.rotation * Mathf::Deg2Rad;
            float cs = std::cos(rad), sn = std::sin(rad);
            a = (camRight * cs + camUp * sn) * (size * 0.5f);
            b = (camUp * cs - camRight * sn) * (size * 0.5f);
        }
        Vector3 corners[4] = {pos - a + b, pos + a + b, pos + a - b, pos - a - b};
        static const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            const Vector3& q = corners[k];
            out.insert(out.end(), {q.x, q.y, q.z, c.r, c.g, c.b, c.a, uvs[k][0], uvs[k][1]});
        }
    }
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace

void Renderer::Render()
{
    using clock = std::chrono::steady_clock;
    auto started = clock::now();
    const double cpuStarted = ThreadCpuMs();
    RenderStats s;
    std::vector<Camera*> cams = cameraList;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    s.cameras = static_cast<int>(cams.size());

    if (!gpu) {
        if (!cullWithoutGraphics) {
            lastStats = s;
            return;
        }
        // Headless: the same culling, so the counts mean what they do in a window.
        for (Camera* cam : cams)
            Cull(*cam, visibleScratch, s);
        for (ParticleSystem* p : particleList) {
            ++s.particleSystems;
            s.particles += p->particleCount();
        }
        s.cullAndSubmitMs = std::chrono::duration<double, std::milli>(clock::now() - started).count();
        s.cullAndSubmitCpuMs = ThreadCpuMs() - cpuStarted;
        lastStats = s;
        return;
    }

    Gpu& g = *gpu;
    Engine& engine = Engine::CurrentRef();
    RenderSettings& settings = engine.GetOrAddSystem<RenderSettings>();
    Screen& screen = engine.GetOrAddSystem<Screen>();
    const int W = screen.pixelWidth, H = screen.pixelHeight;

    glViewport(0, 0, W, H);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW); // our fronts are clockwise
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    FrameLight sun;
    Light* light = settings.sun.get();
    if (!light || !light->isActiveAndEnabled())
        light = lightList.empty() ? nullptr : lightList.front();
    if (light) {
        sun.direction = light->transform().forward().normalized();
        sun.color = light->color * light->intensity;
    }

    UiSystem* ui = engine.GetSystem<UiSystem>();
    const std::vector<UiDrawList>* uiLists = ui ? &ui->CollectDrawLists(W, H) : nullptr;
    if (ui) {
        const UiTexture& atlas = ui->FontAtlas();
        if (atlas.version != g.fontVersion && atlas.width > 0 && atlas.height > 0 &&
            atlas.alpha.size() >= static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height)) {
            glBindTexture(GL_TEXTURE_2D, g.fontTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.alpha.data());
            g.fontVersion = atlas.version;
        }
    }

    auto drawUiList = [&](const UiDrawList& list, const Matrix4x4& matrix) {
        if (list.vertices.empty() || list.indices.empty())
            return;
        glUseProgram(g.ui.id);
        SetMatrix(g.ui, "uMatrix", matrix);
        glUniform1i(g.ui.Loc("uTexture"), 0);
        glBindVertexArray(g.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
        auto vbytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex));
        auto ibytes = static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t));
        if (vbytes > g.uiVboCapacity) {
            g.uiVboCapacity = vbytes * 2;
            glBufferData(GL_ARRAY_BUFFER, g.uiVboCapacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, list.vertices.data());
        if (ibytes > g.uiEboCapacity) {
            g.uiEboCapacity = ibytes * 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, g.uiEboCapacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, list.indices.data());
        glActiveTexture(GL_TEXTURE0);
        for (const UiDrawBatch& b : list.batches) {
            if (b.indexCount == 0 || b.firstIndex + b.indexCount > list.indices.size())
                continue;
            bool font = b.texture == 1;
            glBindTexture(GL_TEXTURE_2D, font ? g.fontTexture : g.whiteTexture);
            glUniform1i(g.ui.Loc("uAlphaTexture"), font ? 1 : 0);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++s.drawCalls;
        }
    };

    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<MeshRenderer*> transparent;
    for (Camera* cam : cams) {
        Matrix4x4 view = cam->worldToCameraMatrix();
        Matrix4x4 proj = cam->projectionMatrix();
        Matrix4x4 viewProj = proj * view;
        Vector3 camPos = cam->transform().position();

        bool drawSky = false;
        switch (cam->clearFlags) {
        case CameraClearFlags::Skybox:
            if (settings.skybox) {
                glClear(GL_DEPTH_BUFFER_BIT);
                drawSky = true;
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor: {
            const Color& c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        if (drawSky) {
            const SkyMaterial& sky = *settings.skybox;
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(g.sky.id);
            SetMatrix(g.sky, "uInverseViewProj", viewProj.inverse());
            SetVec3(g.sky, "uCameraPos", camPos.x, camPos.y, camPos.z);
            SetColor3(g.sky, "uTop", sky.topColor);
            SetColor3(g.sky, "uHorizon", sky.horizonColor);
            SetColor3(g.sky, "uBottom", sky.bottomColor);
            glUniform1f(g.sky.Loc("uExponent"), std::max(sky.exponent, 0.01f));
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++s.drawCalls;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }

        auto cullStart = clock::now();
        Cull(*cam, visibleScratch, s);
        s.cullMs += std::chrono::duration<double, std::milli>(clock::now() - cullStart).count();
        transparent.clear();
        std::vector<std::pair<float, MeshRenderer*>> opaque;
        opaque.reserve(visibleScratch.size());
        for (MeshRenderer* r : visibleScratch) {
            if (r->material && r->material->transparent)
                transparent.push_back(r);
            else
                opaque.emplace_back((r->cachedBounds.center - camPos).sqrMagnitude(), r);
        }
        // Near first: hidden pixels then fail the depth test before shading.
        std::sort(opaque.begin(), opaque.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::sort(transparent.begin(), transparent.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            return (a->cachedBounds.center - camPos).sqrMagnitude() > (b->cachedBounds.center - camPos).sqrMagnitude();
        });

        Program& lit = g.lit;
        glUseProgram(lit.id);
        SetMatrix(lit, "uViewProj", viewProj);
        SetVec3(lit, "uSunDirection", sun.direction.x, sun.direction.y, sun.direction.z);
        SetColor3(lit, "uSunColor", sun.color);
        SetColor3(lit, "uAmbient", settings.ambientLight);
        SetVec3(lit, "uCameraPos", camPos.x, camPos.y, camPos.z);
        SetColor3(lit, "uFogColor", settings.fogColor);
        const Vector4 mover = settings.GetGlobalVector("_PositionMoving");
        glUniform4f(lit.Loc("_PositionMoving"), mover.x, mover.y, mover.z, mover.w);
        bool cullOn = true;
        auto drawOne = [&](MeshRenderer* r) {
            const MeshPtr& mesh = r->meshFilter()->mesh;
            GpuMesh* gm = g.Upload(mesh);
            if (gm->indexCount == 0)
                return;
            static const Material plain;
            const Material& mat = r->material ? *r->material : plain;
            const Matrix4x4& model = r->cachedMatrix;
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(ToGlm(model))));
            SetMatrix(lit, "uModel", model);
            glUniformMatrix3fv(lit.Loc("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glUniform4f(lit.Loc("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform1i(lit.Loc("uFlat"), mat.shading == Shading::Flat ? 1 : 0);
            glUniform1i(lit.Loc("uUnlit"), mat.unlit ? 1 : 0);
            glUniform2f(lit.Loc("uBend"), mat.bendRadius, mat.bendStrength);
            glUniform3f(lit.Loc("uFog"), settings.fogStartDistance, settings.fogEndDistance,
                        settings.fog && mat.receiveFog ? 1.0f : 0.0f);
            if (mat.doubleSided == cullOn) {
                cullOn = !mat.doubleSided;
                if (cullOn)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            glBindVertexArray(gm->vao);
            auto drawStart = clock::now();
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            s.driverDrawMs += std::chrono::duration<double, std::milli>(clock::now() - drawStart).count();
            ++s.drawCalls;
            s.triangles += gm->indexCount / 3;
        };
        for (auto& [d, r] : opaque)
            drawOne(r);
        if (!transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (MeshRenderer* r : transparent)
                drawOne(r);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glEnable(GL_CULL_FACE);

        // Particles: blended, depth tested, not written.
        Matrix4x4 camRot = Matrix4x4::Rotate(cam->transform().rotation());
        Vector3 camRight = camRot.MultiplyVector(Vector3::right());
        Vector3 camUp = camRot.MultiplyVector(Vector3::up());
        bool particleState = false;
        for (ParticleSystem* ps : particleList) {
            if (ps->particleCount() == 0 || !cam->cullingMask.Contains(ps->gameObject().layer))
                continue;
            ++s.particleSystems;
            s.particles += ps->particleCount();
            g.scratch.clear();
            BuildParticleQuads(*ps, camPos, camRight, camUp, g.scratch);
            if (!particleState) {
                particleState = true;
                glUseProgram(g.particle.id);
                SetMatrix(g.particle, "uViewProj", viewProj);
                SetVec3(g.particle, "uCameraPos", camPos.x, camPos.y, camPos.z);
                SetColor3(g.particle, "uFogColor", settings.fogColor);
                glUniform3f(g.particle.Loc("uFog"), settings.fogStartDistance, settings.fogEndDistance,
                            settings.fog ? 1.0f : 0.0f);
                glBindVertexArray(g.particleVao);
                glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            }
            glUniform1i(g.particle.Loc("uRound"), ps->roundParticles ? 1 : 0);
            if (ps->additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            auto bytes = static_cast<GLsizeiptr>(g.scratch.size() * sizeof(float));
            if (bytes > g.particleCapacity) {
                g.particleCapacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, g.particleCapacity, nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, g.scratch.data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.scratch.size() / 9));
            ++s.drawCalls;
            s.triangles += static_cast<int>(g.scratch.size() / 18);
        }

        // World-space canvases: in the scene, depth tested, not written, seen from both sides.
        if (uiLists) {
            bool any = false;
            for (const UiDrawList& list : *uiLists) {
                if (!list.worldSpace)
                    continue;
                if (!any) {
                    any = true;
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                    glDisable(GL_CULL_FACE);
                }
                drawUiList(list, viewProj * list.model);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    // Post: the vignette of the strongest volume.
    const Vignette* strongest = nullptr;
    float amount = 0.0f;
    for (PostProcessVolume* v : volumeList) {
        Vignette* vig = v->profile ? v->profile->TryGetVignette() : nullptr;
        if (!vig || !vig->active)
            continue;
        float a = Mathf::Clamp01(vig->intensity) * Mathf::Clamp01(v->weight);
        if (a > amount) {
            amount = a;
            strongest = vig;
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (strongest && amount > 0.0f) {
        glUseProgram(g.vignette.id);
        glUniform1f(g.vignette.Loc("uIntensity"), amount);
        glUniform1f(g.vignette.Loc("uSmoothness"), Mathf::Clamp01(strongest->smoothness));
        SetColor3(g.vignette, "uColor", strongest->color);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++s.drawCalls;
    }

    // Screen UI on top: window pixels, y down.
    if (uiLists) {
        Matrix4x4 ortho;
        ortho(0, 0) = 2.0f / static_cast<float>(W);
        ortho(0, 3) = -1.0f;
        ortho(1, 1) = -2.0f / static_cast<float>(H);
        ortho(1, 3) = 1.0f;
        for (const UiDrawList& list : *uiLists)
            if (!list.worldSpace)
                drawUiList(list, ortho);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);

    if (++g.frame % 300 == 0)
        g.CollectDeadMeshes();
    s.cullAndSubmitMs = std::chrono::duration<double, std::milli>(clock::now() - started).count();
    s.cullAndSubmitCpuMs = ThreadCpuMs() - cpuStarted;
    lastStats = s;
}

} // namespace engine
