#pragma once
// Inside the renderer: its GL objects and the helpers its two source files share. Only
// engine/render/Renderer*.cpp include this.
#include "engine/core/Debug.h"
#include "engine/core/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MeshCells.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyDome.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/UiDrawList.h"

#include "engine/render/GlApi.h"
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace rendergl {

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

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    // Every vertex carries the normal of its triangle's front: it can be lit per vertex.
    bool facetNormals = false;
    // One cell for a mesh drawn whole, several for a long one culled slice by slice.
    std::vector<MeshCells::Cell> cells;
};

// True when every triangle's three vertex normals point along its front, (b - a) x (c - a).
inline bool HasFacetNormals(const Mesh& m, const std::vector<std::uint32_t>& indices)
{
    if (m.normals.size() < m.vertices.size() || indices.empty())
        return false;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3& a = m.vertices[indices[t]];
        Vector3 front = Vector3::Cross(m.vertices[indices[t + 1]] - a, m.vertices[indices[t + 2]] - a);
        const float length = front.magnitude();
        if (length < 1e-12f)
            continue; // covers no pixel
        front = front / length;
        for (int k = 0; k < 3; ++k) {
            const Vector3& n = m.normals[indices[t + static_cast<size_t>(k)]];
            const float nl = n.magnitude();
            if (nl < 1e-6f || Vector3::Dot(front, n) < 0.9995f * nl)
                return false;
        }
    }
    return true;
}

// Buffer data goes to the driver in pieces of at most this size: a GL thread copies a piece that small
// along with the call, a larger one makes the caller wait until the thread has caught up.
constexpr GLsizeiptr kUploadPieceBytes = 4096;

inline void SendSubData(GLenum target, GLintptr offset, GLsizeiptr bytes, const void* data)
{
    const auto* from = static_cast<const char*>(data);
    for (GLsizeiptr done = 0; done < bytes; done += kUploadPieceBytes)
        glBufferSubData(target, offset + done, std::min(kUploadPieceBytes, bytes - done), from + done);
}

// New storage for a buffer with its contents, without making the caller wait for a GL thread.
inline void SendData(GLenum target, GLsizeiptr bytes, const void* data, GLenum usage)
{
    glBufferData(target, bytes, nullptr, usage);
    SendSubData(target, 0, bytes, data);
}

inline glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(m.m); }

inline void SetMatrix(Program& p, const char* name, const Matrix4x4& m)
{
    glUniformMatrix4fv(p.Loc(name), 1, GL_FALSE, m.m);
}

inline void SetVec3(Program& p, const char* name, float x, float y, float z) { glUniform3f(p.Loc(name), x, y, z); }
inline void SetColor3(Program& p, const char* name, const Color& c) { glUniform3f(p.Loc(name), c.r, c.g, c.b); }

} // namespace rendergl

using rendergl::GpuMesh;
using rendergl::Program;
using rendergl::SendData;
using rendergl::SendSubData;

struct Renderer::Gpu {
    bool gles = false;
    Program lit, litSmooth, litFacets, litInstanced, sky, vignette, particle, ui, uiSolid;
    GLuint emptyVao = 0;
    // Model matrices of the frame's instanced draws.
    GLuint instanceVbo = 0;
    GLsizeiptr instanceCapacity = 0;
    std::vector<float> instanceScratch;
    GLuint particleVao = 0, particleVbo = 0;
    GLsizeiptr particleCapacity = 0;
    // The software rasteriser builds a program's code for each blend state at its first draw with it,
    // a few milliseconds: particles meet both of theirs at the first frame, not mid-race.
    bool particlesPrepared = false;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLsizeiptr uiVboCapacity = 0, uiEboCapacity = 0;
    GLuint fontTexture = 0;
    // The sky dome and the gradient its colours were baked from.
    GLuint skyVao = 0, skyVbo = 0, skyEbo = 0;
    GLsizei skyIndexCount = 0;
    SkyMaterial skyBaked;
    bool skyBuilt = false;
    std::uint64_t fontVersion = ~0ull;
    GLuint fontPbo = 0;
    int fontWidth = 0, fontHeight = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // Names made ahead in batches: making one is a call that waits for a GL thread to catch up.
    std::vector<GLuint> freeVaos, freeBuffers;
    static constexpr GLsizei kNameBatch = 128;

    static GLuint TakeName(std::vector<GLuint>& pool, bool vertexArray)
    {
        if (pool.empty()) {
            pool.resize(kNameBatch);
            if (vertexArray)
                glGenVertexArrays(kNameBatch, pool.data());
            else
                glGenBuffers(kNameBatch, pool.data());
        }
        GLuint name = pool.back();
        pool.pop_back();
        return name;
    }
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
            g.cells.clear();
            return &g;
        }
        if (!g.vao) {
            g.vao = TakeName(freeVaos, true);
            g.vbo = TakeName(freeBuffers, false);
            g.ebo = TakeName(freeBuffers, false);
        }
        const Mesh& m = *mesh;
        size_t n = m.vertices.size();
        // Drop indices that point past the vertices rather than let the GPU read garbage.
        std::vector<std::uint32_t> indices;
        indices.reserve(m.triangles.size());
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
            if (m.triangles[i] < n && m.triangles[i + 1] < n && m.triangles[i + 2] < n)
                indices.insert(indices.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
        g.facetNormals = rendergl::HasFacetNormals(m, indices);
        std::vector<std::uint32_t> order;
        g.cells = MeshCells::Build(m.vertices, indices, order);
        scratch.resize(n * 12);
        for (size_t slot = 0; slot < n; ++slot) {
            const size_t i = order[slot];
            float* v = &scratch[slot * 12];
            const Vector3& p = m.vertices[i];
            Vector3 nr = i < m.normals.size() ? m.normals[i] : Vector3::up();
            Color c = i < m.colors.size() ? m.colors[i] : Color::white();
            Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            v[3] = nr.x, v[4] = nr.y, v[5] = nr.z;
            v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
            v[10] = uv.x, v[11] = uv.y;
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SendData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                 GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        SendData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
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

    // Sends the glyph atlas's rows written since the last upload (all of it the first time or after a
    // size change). New rows go through a pixel buffer so that a GL thread need not stop and wait.
    void UploadFontAtlas(const UiTexture& atlas)
    {
        const bool whole = atlas.width != fontWidth || atlas.height != fontHeight || fontVersion == ~0ull ||
                           atlas.rowVersion.size() != static_cast<size_t>(atlas.height);
        int y0 = 0, y1 = atlas.height;
        if (!whole) {
            y0 = atlas.height;
            y1 = 0;
            for (int row = 0; row < atlas.height; ++row)
                if (atlas.rowVersion[static_cast<size_t>(row)] > fontVersion) {
                    y0 = std::min(y0, row);
                    y1 = row + 1;
                }
        }
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (whole) {
            // Once, with the first frame: straight from our copy, no second one in a staging buffer.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.alpha.data());
        } else if (y1 > y0) {
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, fontPbo);
            const size_t first = static_cast<size_t>(y0) * static_cast<size_t>(atlas.width);
            SendData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(y1 - y0) * atlas.width, atlas.alpha.data() + first,
                     GL_STREAM_DRAW);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.width, y1 - y0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
            // The texture holds its copy now: let the staging memory go.
            glBufferData(GL_PIXEL_UNPACK_BUFFER, 0, nullptr, GL_STREAM_DRAW);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        }
        fontWidth = atlas.width;
        fontHeight = atlas.height;
        fontVersion = atlas.version;
    }

    // Bakes the gradient into the dome again when the sky's colours or exponent changed.
    void PrepareSky(const SkyMaterial& sky)
    {
        if (skyBuilt && sky.topColor == skyBaked.topColor && sky.horizonColor == skyBaked.horizonColor &&
            sky.bottomColor == skyBaked.bottomColor && sky.exponent == skyBaked.exponent)
            return;
        std::vector<std::uint32_t> indices;
        SkyDome::Build(sky, scratch, indices);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        SendData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                 GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo);
        SendData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        skyIndexCount = static_cast<GLsizei>(indices.size());
        skyBaked = sky;
        skyBuilt = true;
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
        glDeleteVertexArrays(static_cast<GLsizei>(freeVaos.size()), freeVaos.data());
        glDeleteBuffers(static_cast<GLsizei>(freeBuffers.size()), freeBuffers.data());
        freeVaos.clear();
        freeBuffers.clear();
        for (Program* p : {&lit, &litSmooth, &litFacets, &litInstanced, &sky, &vignette, &particle, &ui, &uiSolid})
            if (p->id) {
                glDeleteProgram(p->id);
                p->id = 0;
            }
        GLuint vaos[] = {emptyVao, particleVao, uiVao, skyVao};
        glDeleteVertexArrays(4, vaos);
        GLuint buffers[] = {particleVbo, uiVbo, uiEbo, skyVbo, skyEbo, instanceVbo, fontPbo};
        glDeleteBuffers(7, buffers);
        glDeleteTextures(1, &fontTexture);
    }
};

} // namespace engine
