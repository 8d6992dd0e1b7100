// The renderer's frame: cameras, sky, lit meshes, particles, the vignette and the interface.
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
#include "engine/render/MeshCells.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shaders.h"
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

// The frame's one directional light. Without a light the colour stays black while the direction is
// still a usable non-zero vector.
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
        // Share of the life used up, which blends the over-lifetime multipliers. At age 0.5 of 2
        // seconds it is 0.25, so a size going from 1 to 0 stands at 0.75.
        float life = Mathf::Clamp01(p.age / p.lifetime);
        Color c = p.color * Color::Lerp(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, life);
        float size = p.size * Mathf::Lerp(ps.sizeOverLifetimeStart, ps.sizeOverLifetimeEnd, life);
        Vector3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        Vector3 a, b; // half axes of the quad
        if (ps.renderMode == ParticleRenderMode::Stretched) {
            // The velocity is turned as a vector, without the object's translation, while the
            // position above goes through the full transform. World-space particles need neither.
            Vector3 vel = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
            float speed = vel.magnitude();
            Vector3 dir = speed > 1e-5f ? vel / speed : camUp;
            // The quad's width lies across both the flight and the line of sight, so the streak
            // shows its broad face to the camera. A particle flying straight along that line gives
            // no cross product, and the camera's right is used instead.
            Vector3 side = Vector3::Cross(dir, pos - camPos).normalized();
            if (side.sqrMagnitude() < 1e-8f)
                side = camRight;
            // Size 0.5, lengthScale 2, speed 10 and velocityScale 0.1 give 0.5 × 2 + 10 × 0.1 = 2
            // units. The half axes below take half of it, since the quad is centred on the
            // particle.
            float len = size * ps.lengthScale + speed * ps.velocityScale;
            a = side * (size * 0.5f);
            b = dir * (len * 0.5f);
        } else {
            float rad = p.rotation * Mathf::Deg2Rad;
            float cs = std::cos(rad), sn = std::sin(rad);
            // Turns the camera's right and up about the view axis. At 90 degrees the first half
            // axis becomes camera up and the second camera left.
            a = (camRight * cs + camUp * sn) * (size * 0.5f);
            b = (camUp * cs - camRight * sn) * (size * 0.5f);
        }
        // Top left, top right, bottom right, bottom left; the index order splits them into
        // triangles 0-1-2 and 0-2-3. Vertices are written out in full, as particles are drawn
        // without an index buffer.
        Vector3 corners[4] = {pos - a + b, pos + a + b, pos + a - b, pos - a - b};
        static const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            const Vector3& q = corners[k];
            out.insert(out.end(), {q.x, q.y, q.z, c.r, c.g, c.b, c.a, uvs[k][0], uvs[k][1]});
        }
    }
}

// The lit programs, in the order of the frame's table of them.
constexpr int kLitPerPixel = 0, kLitSmooth = 1, kLitFacets = 2;

// Per-vertex light needs the mesh's own normals to be its faces': not when the shader bends the mesh,
// nor when its back shows too.
int LitProgram(const Material& mat, const GpuMesh& mesh)
{
    // A smooth material decides first, whatever the mesh is like. The result is also the index
    // into the frame's litStates, so the constants and that table must keep the same order.
    if (mat.shading == Shading::Smooth)
        return kLitSmooth;
    return mesh.facetNormals && !mat.doubleSided && mat.bendRadius <= 0.0f ? kLitFacets : kLitPerPixel;
}

// Opaque triangles handed to the driver between flushes.
constexpr int kTrianglesPerFlush = 3000;

// The vignette ring's vertex count: 32 segments around, 13 rings out (six vertices a cell).
constexpr GLsizei kVignetteVertices = 32 * 13 * 6;

// Which way the cross product of a surface's screen-space derivatives points for this camera: +1 when
// it faces the camera, -1 when it faces away. The side is the same for every pixel and surface, so
// the flat-shading normal is turned with this instead of a per-pixel test.
float FaceSign(const Matrix4x4& viewProj, const Vector3& camPos)
{
    // Takes rays from the camera through the screen centre and through points 0.01 to the right
    // and up. Their differences act as the derivatives of a surface facing the camera. If their
    // cross product runs along the central ray, it points away from the eye and the sign is -1.
    const Matrix4x4 inverse = viewProj.inverse();
    auto ray = [&](float x, float y) { return inverse.MultiplyPoint({x, y, 1.0f}) - camPos; };
    const Vector3 d = ray(0, 0);
    const Vector3 dx = ray(0.01f, 0) - d, dy = ray(0, 0.01f) - d;
    return Vector3::Dot(Vector3::Cross(dx, dy), d) > 0.0f ? -1.0f : 1.0f;
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs()
{
    // Time spent asleep or waiting does not count on this clock. A reading of 2 s and 500000 ns
    // becomes 2000.5 ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace

// Without graphics it culls and counts, then returns. Otherwise it resets the GL state, picks the
// sun, collects the interface lists once, and draws the cameras in order of depth: clear, cull,
// opaque, sky, transparent, particles, world-space canvases. The vignette and the screen interface
// follow once, over all cameras. Counts gather in a local and reach lastStats at the end, so
// stats() shows a whole frame.
void Renderer::Render()
{
    using clock = std::chrono::steady_clock;
    auto started = clock::now();
    const double cpuStarted = ThreadCpuMs();
    RenderStats s;
    // Sorts a copy, leaving the list in registration order. Lower depths draw first and later
    // cameras over them; the stable sort keeps cameras of equal depth in the order they joined.
    std::vector<Camera*> cams = cameraList;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    s.cameras = static_cast<int>(cams.size());

    if (!gpu) {
        // With culling off, the stats hold the number of cameras and zeros for the rest.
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

    if (beforeDraw)
        beforeDraw();
    Gpu& g = *gpu;
    Engine& engine = Engine::CurrentRef();
    RenderSettings& settings = engine.GetOrAddSystem<RenderSettings>();
    Screen& screen = engine.GetOrAddSystem<Screen>();
    const int W = screen.pixelWidth, H = screen.pixelHeight;

    // The frame sets its state anew instead of relying on what the last one left. The scissor test
    // and the write masks matter to the clears too: glClear obeys them, so a depth mask left off
    // would keep old depth values.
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
    // A chosen sun that is disabled counts as none. The fallback is the light that registered
    // first, and with no lights at all the sun stays black.
    if (!light || !light->isActiveAndEnabled())
        light = lightList.empty() ? nullptr : lightList.front();
    if (light) {
        sun.direction = light->transform().forward().normalized();
        sun.color = light->color * light->intensity;
    }

    UiSystem* ui = engine.GetSystem<UiSystem>();
    // Collected once for all cameras and before the atlas is looked at, so the version compared
    // below is the one that holds after the lists were built.
    const std::vector<UiDrawList>* uiLists = ui ? &ui->CollectDrawLists(W, H) : nullptr;
    if (ui) {
        const UiTexture& atlas = ui->FontAtlas();
        // Uploads when the version changed and the pixels cover the whole atlas: 512 × 512 needs
        // at least 262144 bytes. An empty or short atlas leaves the current texture in place.
        if (atlas.version != g.fontVersion && atlas.width > 0 && atlas.height > 0 &&
            atlas.alpha.size() >= static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height)) {
            g.UploadFontAtlas(atlas);
        }
    }

    // Textured batches (the font) and plain ones take different programs; the matrix goes to each
    // program the first time it is used for a list.
    auto drawUiList = [&](const UiDrawList& list, const Matrix4x4& matrix) {
        if (list.vertices.empty() || list.indices.empty())
            return;
        // The vertex array goes first because it carries the element buffer binding that the index
        // uploads below write to.
        glBindVertexArray(g.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
        auto vbytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex));
        auto ibytes = static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t));
        // Grows to twice the need, so slightly longer lists later do not reallocate: 10000 bytes
        // into a store of 8000 makes one of 20000. Each list is written at offset 0 and drawn
        // before the next replaces it.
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
        // Reset for each list because its matrix differs. Within a list, a program keeps its
        // uniforms while the other one is in use, so going back to it needs no new upload.
        bool texturedReady = false, solidReady = false;
        int bound = -1; // 0 plain, 1 font
        for (const UiDrawBatch& b : list.batches) {
            // Skips batches that reach past the index data: with 10 indices, a batch of 6 starting
            // at index 6 is dropped.
            if (b.indexCount == 0 || b.firstIndex + b.indexCount > list.indices.size())
                continue;
            const bool font = b.texture == 1;
            // True for the first batch, where bound is -1, and whenever the kind changes. Runs of
            // the same kind stay on one program.
            if (font != (bound == 1) || bound < 0) {
                bound = font ? 1 : 0;
                Program& p = font ? g.ui : g.uiSolid;
                glUseProgram(p.id);
                bool& ready = font ? texturedReady : solidReady;
                if (!ready) {
                    ready = true;
                    SetMatrix(p, "uMatrix", matrix);
                    if (font) {
                        glUniform1i(p.Loc("uTexture"), 0);
                        glUniform1i(p.Loc("uAlphaTexture"), 1);
                        glBindTexture(GL_TEXTURE_2D, g.fontTexture);
                    }
                }
            }
            // With a buffer bound, the last argument is a byte offset: index 6 starts at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++s.drawCalls;
        }
    };

    // No camera would clear the window otherwise, and the screen interface would be drawn over old
    // contents.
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
                // The colour is left alone here, since the sky is drawn after the opaque meshes. A
                // skybox mode without a skybox falls through to the solid colour.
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
        // Keeps the picture of the cameras before it and draws over it whatever their depth was.
        // The next mode keeps the depth as well, so earlier meshes can still hide this camera's.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        auto cullStart = clock::now();
        // Also refreshes the cached matrix and box of each visible renderer; the sorting and
        // drawing below depend on that.
        Cull(*cam, visibleScratch, s);
        s.cullMs += std::chrono::duration<double, std::milli>(clock::now() - cullStart).count();
        transparent.clear();
        struct OpaqueDraw {
            int group; // meshes lit per vertex first, then the others by program
            float distance;
            MeshRenderer* renderer;
        };
        std::vector<OpaqueDraw> opaque;
        opaque.reserve(visibleScratch.size());
        for (MeshRenderer* r : visibleScratch) {
            if (r->material && r->material->transparent) {
                transparent.push_back(r);
                continue;
            }
            // Stands in for a missing material, so a renderer without one follows the same path as
            // the rest.
            static const Material plain;
            const int program = LitProgram(r->material ? *r->material : plain, *g.Upload(r->meshFilter()->mesh));
            // Facets become group 0, per pixel 1 and smooth 2. The distance stays squared, which
            // is enough for ordering.
            opaque.push_back({program == kLitFacets ? 0 : program + 1, (r->cachedBounds.center - camPos).sqrMagnitude(), r});
        }
        // Grouped by program, so it changes once; near first within a group: hidden pixels then fail the
        // depth test before shading.
        std::sort(opaque.begin(), opaque.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
            return a.group != b.group ? a.group < b.group : a.distance < b.distance;
        });
        // Farthest first, because blending needs what lies behind to be there already. The order
        // goes by box centres, one distance for a whole mesh.
        std::sort(transparent.begin(), transparent.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            return (a->cachedBounds.center - camPos).sqrMagnitude() > (b->cachedBounds.center - camPos).sqrMagnitude();
        });

        // The camera's uniforms go to both lit programs; a mesh's own only when they change.
        const Vector4 mover = settings.GetGlobalVector("_PositionMoving");
        const float faceSign = FaceSign(viewProj, camPos);
        const Frustum frustum(viewProj);
        // Remembers which material values a program last received. The flags start at -1, which
        // neither 0 nor 1 equals, so the first material sends them. The record is made anew for
        // each camera.
        struct LitState {
            Program* program;
            Color color{-1, -1, -1, -1};
            int unlit = -1;
            float bendRadius = -1, bendStrength = -1, fogOn = -1;
        };
        // By LitProgram, and the instanced one last.
        LitState litStates[4] = {{&g.lit}, {&g.litSmooth}, {&g.litFacets}, {&g.litInstanced}};
        // Uniforms belong to a program, so each of the four gets the camera's set up front. That
        // way drawing can switch between them without sending these values again.
        for (LitState& ls : litStates) {
            Program& p = *ls.program;
            glUseProgram(p.id);
            SetMatrix(p, "uViewProj", viewProj);
            SetVec3(p, "uSunDirection", sun.direction.x, sun.direction.y, sun.direction.z);
            SetColor3(p, "uSunColor", sun.color);
            SetColor3(p, "uAmbient", settings.ambientLight);
            SetVec3(p, "uCameraPos", camPos.x, camPos.y, camPos.z);
            SetColor3(p, "uFogColor", settings.fogColor);
            glUniform4f(p.Loc("_PositionMoving"), mover.x, mover.y, mover.z, mover.w);
            glUniform1f(p.Loc("uFaceSign"), faceSign);
        }
        // Null makes the first draw select its program; the loop above leaves the instanced one in
        // use.
        LitState* current = nullptr;
        // Mirrors the GL culling switch, which is on at the start of each camera: the frame's
        // setup and the end of the previous camera both enable it.
        bool cullOn = true;
        GLsizeiptr instanceOffset = 0;
        // Call it with ls.program already in use, since glUniform writes to the current program.
        // Both draw functions switch programs first.
        auto useMaterial = [&](LitState& ls, const Material& mat) {
            Program& lit = *ls.program;
            if (!(mat.color == ls.color)) {
                ls.color = mat.color;
                glUniform4f(lit.Loc("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            }
            const int unlit = mat.unlit ? 1 : 0;
            if (unlit != ls.unlit) {
                ls.unlit = unlit;
                glUniform1i(lit.Loc("uUnlit"), unlit);
            }
            if (mat.bendRadius != ls.bendRadius || mat.bendStrength != ls.bendStrength) {
                ls.bendRadius = mat.bendRadius;
                ls.bendStrength = mat.bendStrength;
                glUniform2f(lit.Loc("uBend"), mat.bendRadius, mat.bendStrength);
            }
            // The fog distances do not change during the frame, so they travel along with the flag
            // and need no comparison of their own.
            const float fogOn = settings.fog && mat.receiveFog ? 1.0f : 0.0f;
            if (fogOn != ls.fogOn) {
                ls.fogOn = fogOn;
                glUniform3f(lit.Loc("uFog"), settings.fogStartDistance, settings.fogEndDistance, fogOn);
            }
            // Equal values mean the switch is wrong: double-sided with culling on turns it off,
            // single-sided with culling off turns it on. Otherwise no GL call is made.
            if (mat.doubleSided == cullOn) {
                cullOn = !mat.doubleSided;
                if (cullOn)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
        };
        // Draws one renderer with the program its material and mesh call for. It serves opaque and
        // transparent meshes alike; blending and depth writes are the caller's to set.
        auto drawOne = [&](MeshRenderer* r) {
            const MeshPtr& mesh = r->meshFilter()->mesh;
            GpuMesh* gm = g.Upload(mesh);
            if (gm->indexCount == 0)
                return;
            static const Material plain;
            const Material& mat = r->material ? *r->material : plain;
            const Matrix4x4& model = r->cachedMatrix;
            const int program = LitProgram(mat, *gm);
            const bool smooth = program == kLitSmooth, perVertex = program == kLitFacets;
            LitState& ls = litStates[program];
            Program& lit = *ls.program;
            if (current != &ls) {
                current = &ls;
                glUseProgram(lit.id);
            }
            SetMatrix(lit, "uModel", model);
            if (smooth || perVertex) {
                // The inverse transpose keeps normals at right angles to surfaces under uneven
                // scale. A mesh stretched by 2 along x has the x part of its normals scaled by
                // 0.5.
                glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(ToGlm(model))));
                glUniformMatrix3fv(lit.Loc("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
            }
            useMaterial(ls, mat);
            glBindVertexArray(gm->vao);
            auto drawStart = clock::now();
            if (gm->cells.size() <= 1) {
                glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
                ++s.drawCalls;
                s.triangles += gm->indexCount / 3;
            } else {
                // Slice by slice: runs of neighbouring slices in view go out as one draw.
                const auto& cells = gm->cells;
                // Skips slices out of view, then extends a run as long as the next ones are in
                // view. With slices 1, 2 and 4 of six visible, two draws go out: 1 to 2, then 4.
                // Counts are summed from the first slice's index, so neighbouring slices must lie
                // back to back in the index buffer.
                size_t i = 0;
                while (i < cells.size()) {
                    if (!frustum.Intersects(MeshCells::WorldBounds(cells[i].bounds, model))) {
                        ++i;
                        continue;
                    }
                    const std::uint32_t first = cells[i].firstIndex;
                    std::uint32_t count = 0, lo = cells[i].minVertex, hi = cells[i].maxVertex;
                    for (; i < cells.size() && frustum.Intersects(MeshCells::WorldBounds(cells[i].bounds, model)); ++i) {
                        count += cells[i].indexCount;
                        lo = std::min(lo, cells[i].minVertex);
                        hi = std::max(hi, cells[i].maxVertex);
                    }
                    // Tells the driver the lowest and highest vertex the run uses, so both have to
                    // cover each slice in it.
                    glDrawRangeElements(GL_TRIANGLES, lo, hi, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
                    ++s.drawCalls;
                    s.triangles += static_cast<int>(count / 3);
                }
            }
            s.driverDrawMs += std::chrono::duration<double, std::milli>(clock::now() - drawStart).count();
        };
        // Renderers sharing a mesh and a material (coins, a shatter's fragments) go out as one instanced
        // draw, at the place of the nearest of them.
        auto drawInstanced = [&](const std::vector<MeshRenderer*>& members) {
            GpuMesh* gm = g.Upload(members.front()->meshFilter()->mesh);
            static const Material plain;
            const Material& mat = members.front()->material ? *members.front()->material : plain;
            // The instanced program sits one past the values LitProgram returns.
            LitState& ls = litStates[3];
            if (current != &ls) {
                current = &ls;
                glUseProgram(ls.program->id);
            }
            useMaterial(ls, mat);
            g.instanceScratch.clear();
            for (MeshRenderer* r : members)
                g.instanceScratch.insert(g.instanceScratch.end(), r->cachedMatrix.m, r->cachedMatrix.m + 16);
            const auto bytes = static_cast<GLsizeiptr>(g.instanceScratch.size() * sizeof(float));
            glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
            if (instanceOffset + bytes > g.instanceCapacity || instanceOffset == 0) {
                // A fresh store each frame (or when it runs out): no waiting on draws still reading it.
                g.instanceCapacity = std::max(g.instanceCapacity, (instanceOffset + bytes) * 2);
                glBufferData(GL_ARRAY_BUFFER, g.instanceCapacity, nullptr, GL_STREAM_DRAW);
                instanceOffset = 0;
            }
            SendSubData(GL_ARRAY_BUFFER, instanceOffset, bytes, g.instanceScratch.data());
            glBindVertexArray(gm->vao);
            // A matrix attribute takes four slots of four floats, here 4 to 7. The divisor of 1
            // advances them once per instance instead of once per vertex.
            for (GLuint c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(4 + c);
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(instanceOffset) + c * 4 * sizeof(float)));
                glVertexAttribDivisor(4 + c, 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(members.size()));
            // The enabled arrays are stored in the mesh's own vertex array, which drawOne binds
            // too. Left on, they would make ordinary draws depend on the instance buffer.
            for (GLuint c = 0; c < 4; ++c)
                glDisableVertexAttribArray(4 + c);
            instanceOffset += bytes;
            ++s.drawCalls;
            s.triangles += gm->indexCount / 3 * static_cast<int>(members.size());
        };

        // Each opaque draw: a renderer of its own, or a group of instances (index into groups).
        std::vector<std::vector<MeshRenderer*>> groups;
        std::vector<std::pair<MeshRenderer*, int>> draws;
        {
            // Grouped by mesh first, then by material pointer; renderers without a material share
            // the null key. Equal materials held in different objects stay apart.
            std::unordered_map<const void*, std::unordered_map<const Material*, int>> groupOf;
            for (const OpaqueDraw& o : opaque) {
                MeshRenderer* r = o.renderer;
                GpuMesh* gm = g.Upload(r->meshFilter()->mesh);
                // Sliced meshes stay out because their slices are culled one by one, and smooth
                // materials because they need their own program.
                const bool instanceable = gm->indexCount > 0 && gm->cells.size() <= 1 &&
                                          !(r->material && r->material->shading == Shading::Smooth);
                if (!instanceable) {
                    draws.emplace_back(r, -1);
                    continue;
                }
                // The number offered is the index the next group would get. For coin, wall, coin
                // it gives group 0, group 1, then 0 again, leaving two draws. The entry is placed
                // when the first member turns up, which is the nearest because the opaque list is
                // sorted.
                auto [it, added] = groupOf[gm].try_emplace(r->material.get(), static_cast<int>(groups.size()));
                if (added) {
                    groups.emplace_back();
                    draws.emplace_back(r, it->second);
                }
                groups[static_cast<size_t>(it->second)].push_back(r);
            }
        }

        // A software rasterizer only starts on what has been flushed: handing it the opaque meshes in
        // slices lets it fill pixels while the driver still sets up the rest of the frame.
        int sinceFlush = 0;
        for (const auto& [renderer, group] : draws) {
            const int before = s.triangles;
            // The negative index is tested first, as it marks a renderer without a group. A group
            // of one goes through drawOne, which needs no instance data.
            if (group < 0 || groups[static_cast<size_t>(group)].size() == 1)
                drawOne(renderer);
            else
                drawInstanced(groups[static_cast<size_t>(group)]);
            // Draws of 1200, 1000 and 900 triangles add up to 3100, so the flush comes after the
            // third and the count restarts at 0.
            sinceFlush += s.triangles - before;
            if (sinceFlush >= kTrianglesPerFlush) {
                glFlush();
                sinceFlush = 0;
            }
        }
        // The sky after the opaque meshes: its pixels behind them fail the depth test unshaded.
        if (drawSky) {
            g.PrepareSky(*settings.skybox);
            glDisable(GL_CULL_FACE);
            // Keeps the mirror in step with the direct GL call, so that the next single-sided
            // material turns culling back on.
            cullOn = false;
            // The sky leaves the depth buffer as the opaque meshes made it, which is what the
            // transparent ones are tested against.
            glDepthMask(GL_FALSE);
            glUseProgram(g.sky.id);
            SetMatrix(g.sky, "uViewProj", viewProj);
            glBindVertexArray(g.skyVao);
            glDrawElements(GL_TRIANGLES, g.skyIndexCount, GL_UNSIGNED_INT, nullptr);
            ++s.drawCalls;
            glDepthMask(GL_TRUE);
            // The sky's program is now in use. Without this, drawOne could take its last program
            // for still bound and send uniforms to the wrong one.
            current = nullptr;
        }
        glFlush();
        if (!transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent meshes are tested against depth but do not write it, so one does not cut
            // out another whose centre was sorted differently.
            glDepthMask(GL_FALSE);
            for (MeshRenderer* r : transparent)
                drawOne(r);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        // A double-sided mesh or the sky may have left culling off.
        glEnable(GL_CULL_FACE);

        // Particles: blended, depth tested, not written.
        Matrix4x4 camRot = Matrix4x4::Rotate(cam->transform().rotation());
        Vector3 camRight = camRot.MultiplyVector(Vector3::right());
        Vector3 camUp = camRot.MultiplyVector(Vector3::up());
        bool particleState = false;
        // Runs at most once per camera, just before its first particles. The uniforms depend on
        // the camera, so the flag starts over with each one.
        auto enterParticleState = [&] {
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
        };
        // Done a single time for these graphics, on the first camera drawn, even when no particles
        // are alive. It issues a draw under both blend modes that particles use.
        if (!g.particlesPrepared) {
            g.particlesPrepared = true;
            enterParticleState();
            // One triangle of no size in each blend state: nothing is drawn.
            const std::vector<float> nothing(27, 0.0f);
            const auto bytes = static_cast<GLsizeiptr>(nothing.size() * sizeof(float));
            if (bytes > g.particleCapacity) {
                g.particleCapacity = bytes * 64;
                glBufferData(GL_ARRAY_BUFFER, g.particleCapacity, nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, nothing.data());
            for (const GLenum destination : {GLenum(GL_ONE_MINUS_SRC_ALPHA), GLenum(GL_ONE)}) {
                glBlendFunc(GL_SRC_ALPHA, destination);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        for (ParticleSystem* ps : particleList) {
            // Empty systems and layers this camera masks out cost no state change. Systems that
            // are drawn count again for each camera that sees them.
            if (ps->particleCount() == 0 || !cam->cullingMask.Contains(ps->gameObject().layer))
                continue;
            ++s.particleSystems;
            s.particles += ps->particleCount();
            g.scratch.clear();
            BuildParticleQuads(*ps, camPos, camRight, camUp, g.scratch);
            if (!particleState)
                enterParticleState();
            // Set for each system, like the blend mode below, because neighbouring systems may
            // differ in both.
            glUniform1i(g.particle.Loc("uRound"), ps->roundParticles ? 1 : 0);
            if (ps->additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            auto bytes = static_cast<GLsizeiptr>(g.scratch.size() * sizeof(float));
            // 100 particles make 600 vertices of 36 bytes, 21600 in all; a smaller store is
            // replaced by one of 43200. Each system overwrites the buffer from the start once the
            // previous one has been drawn.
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
                // The list's vertices go through its model matrix and then this camera's view, so
                // each canvas is drawn again for each camera.
                drawUiList(list, viewProj * list.model);
            }
        }
        // Restores what the next camera relies on: depth writes for its clear, no blending for its
        // opaque meshes, and culling on to match its cullOn.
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
        // The strict comparison keeps the earlier volume on a tie, and an amount of 0 leaves
        // strongest null.
        if (a > amount) {
            amount = a;
            strongest = vig;
        }
    }
    // The vignette and the screen interface cover the picture whatever the depth buffer holds, and
    // blend in the order they are drawn.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (strongest && amount > 0.0f) {
        glUseProgram(g.vignette.id);
        glUniform1f(g.vignette.Loc("uIntensity"), amount);
        // More smoothness moves the inner edge towards the centre: 0 gives 0.55, 0.4 gives 0.35
        // and 1 gives 0.05.
        glUniform1f(g.vignette.Loc("uInner"), std::clamp(0.55f - Mathf::Clamp01(strongest->smoothness) * 0.5f, 0.0f, 0.99f));
        SetColor3(g.vignette, "uColor", strongest->color);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, kVignetteVertices);
        ++s.drawCalls;
    }

    // Screen UI on top: window pixels, y down.
    if (uiLists) {
        // Maps window pixels to clip space. At a width of 800, x = 0 becomes -1, 400 becomes 0 and
        // 800 becomes 1; y = 0 becomes 1 at the top and y = H becomes -1.
        Matrix4x4 ortho;
        ortho(0, 0) = 2.0f / static_cast<float>(W);
        ortho(0, 3) = -1.0f;
        ortho(1, 1) = -2.0f / static_cast<float>(H);
        ortho(1, 3) = 1.0f;
        for (const UiDrawList& list : *uiLists)
            if (!list.worldSpace)
                drawUiList(list, ortho);
    }
    // Leaves depth writes and testing on, blending off and no vertex array bound, so GL code that
    // runs between frames does not alter a mesh's or the interface's layout by accident.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);

    // Cleaning up on each 300th frame spreads its cost; frames without graphics return earlier and
    // are not counted.
    if (++g.frame % 300 == 0)
        g.CollectDeadMeshes();
    s.cullAndSubmitMs = std::chrono::duration<double, std::milli>(clock::now() - started).count();
    s.cullAndSubmitCpuMs = ThreadCpuMs() - cpuStarted;
    lastStats = s;
}

} // namespace engine
