/*
 * Turns a level design into a course by walking its sections in order with a cursor that marks
 * where the next piece starts. Ground, kickers and gaps move the cursor; obstacles, coins and
 * boost pads are then laid on the run just built, from the start point saved before the cursor
 * moved. The finish and the scenery come last and leave the cursor alone. Random placement draws
 * on one seeded stream, so the same design gives the same course, and adding or reordering a draw
 * changes what follows.
 */
#include "content/legacy/GliderLevel.h"

#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"

#include <cmath>
#include <cstdint>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kThickness = 4.0f;
constexpr float kChasmDepth = 28.0f;   // the floor of a fall, below the course
constexpr float kKickerLength = 16.0f; // a ramp's kicker, along the course
constexpr float kKickerAngle = 20.0f;
constexpr float kStartLength = 40.0f;

// Repeatable numbers for placing things, apart from the game's shared generator.
class Placer {
public:
    explicit Placer(unsigned seed) : state(seed * 2654435761u + 1u) {}
    float Range(float a, float b)
    {
        // A linear congruential step in wrapping 32-bit arithmetic. The low 8 bits, the least
        // random in such a generator, are dropped; the upper 24 fit a float exactly and give a
        // fraction from 0 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        return a + (b - a) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state;
};

Color Darker(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// A slab whose top face runs from `from` to `to` (same x), tagged and coloured.
GameObject& Slab(const std::string& name, engine::Transform* parent, Vector3 from, Vector3 to, float width,
                 const Color& colour, const char* tag, float thickness = kThickness, bool solid = true)
{
    const Vector3 along = to - from;
    const float length = along.magnitude();
    // A falling slab has a negative along.y, and the minus sign makes its pitch positive, which
    // tips the front down: 100 forward and 10.5 down gives about 6 degrees.
    const float pitch = -std::atan2(along.y, along.z) * engine::Mathf::Rad2Deg;
    const Quaternion rotation = Quaternion::Euler(pitch, 0, 0);
    // The midpoint moves down by half the thickness along the slab's own tilted axis. Moving it
    // straight down would take the top face off the line between the two points.
    const Vector3 centre = (from + to) * 0.5f - rotation * Vector3(0, thickness * 0.5f, 0);
    auto& slab = MeshObject(name, MeshBuilder::Box({width, thickness, length}, colour), parent);
    slab.transform().SetPositionAndRotation(centre, rotation);
    slab.tag = tag;
    if (solid)
        slab.AddComponent<engine::BoxCollider>().size = {width, thickness, length};
    return slab;
}

// Lays the pieces under root. It keeps references to the design and the look, so both must outlive
// it, and sections must be added in course order.
struct CourseBuilder {
    const LevelDesign& design;
    const LevelLook& look;
    engine::Transform* root;
    Placer placer;
    // The cursor: the end of the course so far, at the height of its surface.
    float z = 0.0f;
    float y = 0.0f;
    int pieces = 0;

    std::string Name(const char* what) { return std::string(what) + std::to_string(++pieces); }

    // Works from the run's own start point and not from the cursor, which has already passed the
    // run when things are placed on it.
    float SurfaceY(float atZ, float z0, float y0, float slope) const
    {
        return y0 - (atZ - z0) * std::tan(slope * engine::Mathf::Deg2Rad);
    }

    void Ground(float length, float slope)
    {
        const float drop = length * std::tan(slope * engine::Mathf::Deg2Rad);
        Vector3 from(0, y, z), to(0, y - drop, z + length);
        Slab(Name("Ground"), root, from, to, design.width, look.ground, "Ground");
        // Painted edges, so the sides of the run read at speed.
        for (float side : {-1.0f, 1.0f}) {
            // The strip is 2 wide with its centre 1 inside the edge, so its outer side is flush
            // with the run. The 0.05 lift keeps its top from coinciding with the ground's. It has
            // no collider.
            Slab(Name("Edge"), root, from + Vector3(side * (design.width * 0.5f - 1.0f), 0.05f, 0),
                 to + Vector3(side * (design.width * 0.5f - 1.0f), 0.05f, 0), 2.0f, look.stripe, "Untagged", 0.2f, false);
        }
        Floor(z, z + length, y - drop);
        z += length;
        y -= drop;
    }

    // Reaches 10 past both ends, which also covers a kicker, as that lays no floor of its own: of
    // its 16 units the run's floor covers the first 10, and the next piece's floor begins 6 in.
    void Floor(float z0, float z1, float lowest)
    {
        Slab(Name("Chasm"), root, {0, lowest - kChasmDepth, z0 - 10}, {0, lowest - kChasmDepth, z1 + 10},
             design.width + 220.0f, Darker(look.groundSide, 0.55f), "GameEnd", 2.0f);
    }

    void Obstacles(int count, float z0, float length, float y0, float slope)
    {
        if (count <= 0)
            return;
        const float spacing = (length - 30.0f) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            // An obstacle stays in the middle 60 percent of its own slot, so neighbours keep
            // apart. With 2 on a run of 160 the spacing is 65: the first lands 33 to 72 from the
            // start, the second 98 to 137.
            const float oz = z0 + 20.0f + spacing * (static_cast<float>(i) + placer.Range(0.2f, 0.8f));
            const float half = design.width * 0.5f - 5.0f;
            const float ox = placer.Range(-half, half);
            Obstacle({ox, SurfaceY(oz, z0, y0, slope), oz}, slope);
        }
    }

    void Obstacle(Vector3 base, float slope)
    {
        Vector3 size;
        engine::MeshPtr mesh;
        // The shapes draw different counts of random numbers, three for a rock, one for a pillar
        // or spikes and none for a crate, so changing the shape also moves what is placed
        // afterwards. Size becomes the collider box below, so it has to follow the mesh's main
        // body.
        switch (design.obstacleShape) {
        case ObstacleShape::Rock:
            size = {placer.Range(6, 9), placer.Range(4, 6), placer.Range(5, 7)};
            mesh = MeshBuilder::Box(size, look.obstacle);
            mesh->Append(*MeshBuilder::Box({size.x * 0.7f, 1.2f, size.z * 0.7f}, look.obstacleTop), {0, size.y * 0.5f, 0});
            break;
        case ObstacleShape::Pillar:
            size = {5, placer.Range(10, 16), 5};
            mesh = MeshBuilder::Cylinder(2.5f, size.y, 8, look.obstacle);
            mesh->Append(*MeshBuilder::Cylinder(3.0f, 1.0f, 8, look.obstacleTop), {0, size.y * 0.5f, 0});
            break;
        case ObstacleShape::Spikes:
            size = {5, placer.Range(6, 9), 5};
            mesh = MeshBuilder::Cone(3.0f, size.y, 6, look.obstacle);
            mesh->Append(*MeshBuilder::Cone(1.0f, 2.0f, 6, look.obstacleTop), {0, size.y * 0.5f + 0.5f, 0});
            break;
        case ObstacleShape::Crate:
            size = {6, 6, 6};
            mesh = MeshBuilder::Box(size, look.obstacle);
            mesh->Append(*MeshBuilder::Box({6.3f, 1.2f, 6.3f}, look.obstacleTop), {});
            break;
        }
        const Quaternion tilt = Quaternion::Euler(slope, placer.Range(-25, 25), 0);
        auto& o = MeshObject(Name("Obstacle"), mesh, root, {}, nullptr, engine::Layer::Obstracle);
        // Raised along the tilted axis by half the height less 0.3, which sinks the foot into the
        // ground: a crate 6 high has its centre 2.7 up.
        o.transform().SetPositionAndRotation(base + tilt * Vector3(0, size.y * 0.5f - 0.3f, 0), tilt);
        o.tag = "Obstacle";
        o.AddComponent<engine::BoxCollider>().size = size;
    }

    void Coin(Vector3 at)
    {
        auto& coin = MeshObject(Name("Coin"), CoinMesh(), root, at);
        coin.transform().SetEulerAngles({90, 0, 0});
        coin.tag = "Coin";
        auto& trigger = coin.AddComponent<engine::SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 2.2f;
    }

    engine::MeshPtr CoinMesh()
    {
        // Made once and shared by the coins of all courses, so editing this mesh would change them
        // all.
        static const engine::MeshPtr mesh = MeshBuilder::Cylinder(1.4f, 0.35f, 10, Color::FromRGB(0xFFC107));
        return mesh;
    }

    void CoinLine(int count, float z0, float length, float y0, float slope)
    {
        if (count <= 0)
            return;
        const float lane = placer.Range(-design.width * 0.3f, design.width * 0.3f);
        // At most 8 apart, closer on a short run, and centred along it. Six coins on 120 keep 8
        // and start at 40; four on 36 get 6.5 and start at 8.25.
        const float spacing = std::min(8.0f, (length - 10.0f) / static_cast<float>(count));
        const float first = z0 + (length - spacing * static_cast<float>(count - 1)) * 0.5f;
        for (int i = 0; i < count; ++i) {
            const float cz = first + spacing * static_cast<float>(i);
            Coin({lane, SurfaceY(cz, z0, y0, slope) + 2.5f, cz});
        }
    }

    void BoostPad(float z0, float length, float y0, float slope)
    {
        const float padLength = 26.0f;
        // The pad ends 6 before the run does: on a run of 90 it covers 58 to 84.
        const float mid = z0 + length - padLength * 0.5f - 6.0f; // near the end: the launch carries on from there
        Vector3 from(0, SurfaceY(mid - padLength * 0.5f, z0, y0, slope) + 0.15f, mid - padLength * 0.5f);
        Vector3 to(0, SurfaceY(mid + padLength * 0.5f, z0, y0, slope) + 0.15f, mid + padLength * 0.5f);
        Slab(Name("BoostPad"), root, from, to, design.width * 0.6f, look.boost, "Boost", 0.6f);
        for (int i = 0; i < 3; ++i) {
            float az = mid - 8.0f + 8.0f * static_cast<float>(i);
            auto& arrow = MeshObject(Name("Arrow"), MeshBuilder::Cone(2.2f, 4.0f, 3, Color::white()), root,
                                     {0, SurfaceY(az, z0, y0, slope) + 0.5f, az});
            arrow.transform().SetEulerAngles({90 + slope, 0, 0});
        }
    }

    // Rises about 5.8 over its 16 units. The cursor ends at the lip, so a gap that follows is
    // measured from there.
    void Kicker()
    {
        const float rise = kKickerLength * std::tan(kKickerAngle * engine::Mathf::Deg2Rad);
        Slab(Name("Ramp"), root, {0, y, z}, {0, y + rise, z + kKickerLength}, design.width * 0.8f, look.stripe, "Ground");
        z += kKickerLength;
        y += rise;
    }

    void Section(const CourseSection& s)
    {
        // Saved first, because Ground moves the cursor to the run's end.
        const float z0 = z, y0 = y;
        switch (s.kind) {
        case SectionKind::Slope:
            Ground(s.length, s.slope);
            Obstacles(s.obstacles, z0, s.length, y0, s.slope);
            CoinLine(s.coins, z0, s.length, y0, s.slope);
            break;
        case SectionKind::Boost:
            Ground(s.length, s.slope);
            BoostPad(z0, s.length, y0, s.slope);
            // Coins keep to the first 40 percent, ahead of the pad: on a run of 90 that is 36
            // units, and the pad starts at 58.
            CoinLine(s.coins, z0, s.length * 0.4f, y0, s.slope);
            break;
        case SectionKind::Ramp:
            Ground(s.length, s.slope);
            CoinLine(s.coins, z0, s.length, y0, s.slope);
            Kicker();
            break;
        case SectionKind::Gap: {
            // An arc of coins over the chasm, where a held glide carries the glider.
            const float landing = y - s.slope;
            for (int i = 0; i < s.coins; ++i) {
                // Leaves out both ends: three coins sit at a quarter, half and three quarters.
                float f = (static_cast<float>(i) + 1.0f) / (static_cast<float>(s.coins) + 1.0f);
                // In a gap, slope is a drop in units, not degrees. A 6-unit arch is added to the
                // straight line from lip to landing, plus 2: with a drop of 12 the middle coin is
                // 6 - 6 + 2 = 2 above the lip.
                Coin({0, y + 6.0f * std::sin(f * engine::Mathf::PI) - s.slope * f + 2.0f, z + s.length * f});
            }
            Floor(z, z + s.length, landing);
            z += s.length;
            y = landing;
            break;
        }
        }
    }

    void Finish()
    {
        const float length = 36.0f;
        Slab(Name("StartOfFinish"), root, {0, y, z}, {0, y, z + length + 20.0f}, design.width, look.ground, "Ground");
        // A chequered strip: touching it wins.
        auto& line = Slab("FinishLine", root, {0, y + 0.2f, z + 4.0f}, {0, y + 0.2f, z + length}, design.width, Color::white(),
                          "Finish", 0.6f);
        // Positions are offsets from the strip's centre, which is 20 past the cursor, so the three
        // rows lie 8, 12 and 16 past it. At 0.32 up, the tiles stand 0.07 above the strip's top.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
                if ((i + j) % 2 == 0)
                    MeshObject("Check", MeshBuilder::Box({design.width / 8.0f, 0.1f, 4.0f}, Color::FromRGB(0x212121)),
                               &line.transform(),
                               {-design.width * 0.5f + design.width / 16.0f + design.width / 8.0f * static_cast<float>(i),
                                0.32f, -length * 0.5f + 6.0f + 4.0f * static_cast<float>(j)});
        // The arch, and a wall behind it that stops a glider still in the air.
        for (float side : {-1.0f, 1.0f}) {
            MeshObject("ArchPost", MeshBuilder::Box({3, 22, 3}, look.boost), root,
                       {side * (design.width * 0.5f + 2.0f), y + 11.0f, z + 8.0f});
        }
        MeshObject("ArchBanner", MeshBuilder::Box({design.width + 7.0f, 4.0f, 1.5f}, look.stripe), root,
                   {0, y + 21.0f, z + 8.0f});
        auto& wall = GameObject::Create("FinishWall", root);
        wall.tag = "Finish";
        // The box reaches from 5 below the finish ground to 35 above it, and 20 beyond either
        // side.
        wall.transform().SetPosition({0, y + 15.0f, z + length + 6.0f});
        wall.AddComponent<engine::BoxCollider>().size = {design.width + 40.0f, 40.0f, 4.0f};
        Floor(z, z + length + 20.0f, y);
    }

    void Scenery(float zStart, float zEnd, float topY, float bottomY)
    {
        // A stretch under 28 gives no slots, so the division by count below is not reached.
        const int count = static_cast<int>((zEnd - zStart) / 28.0f);
        for (int i = 0; i < count; ++i) {
            for (float side : {-1.0f, 1.0f}) {
                const float sz = zStart + (zEnd - zStart) * (static_cast<float>(i) + placer.Range(0, 1)) / static_cast<float>(count);
                const float f = (sz - zStart) / (zEnd - zStart);
                // The base follows a straight line from start to finish height, not the real
                // surface, and is then lowered by 4 to 22.
                const float sy = topY + (bottomY - topY) * f - placer.Range(4, 22);
                const float sx = side * (design.width * 0.5f + placer.Range(14, 90));
                const float h = placer.Range(12, 30);
                auto mesh = MeshBuilder::Cone(h * 0.3f, h, 6, look.scenery);
                // The trunk is 0.3 h tall and overlaps the cone by 0.05 h. Lifting the piece by
                // 0.65 h then puts the trunk's foot 0.1 h under sy.
                mesh->Append(*MeshBuilder::Cylinder(h * 0.06f, h * 0.3f, 5, Darker(look.groundSide, 0.8f)), {0, -h * 0.6f, 0});
                MeshObject(Name("Scenery"), mesh, root, {sx, sy + h * 0.65f, sz});
            }
        }
    }
};

} // namespace

GliderCourse BuildGliderCourse(const LevelDesign& design)
{
    // Start high enough that the finish sits above the ground plane's floor.
    float totalDrop = 0.0f;
    // Must add up the same heights that Section lays: gap drops in units, slopes in degrees,
    // kickers upward. A new section kind needs its share here too.
    for (const CourseSection& s : design.sections) {
        if (s.kind == SectionKind::Gap)
            totalDrop += s.slope;
        else
            totalDrop += s.length * std::tan(s.slope * engine::Mathf::Deg2Rad);
        if (s.kind == SectionKind::Ramp)
            totalDrop -= kKickerLength * std::tan(kKickerAngle * engine::Mathf::Deg2Rad);
    }
    auto& course = GameObject::Create("Course");
    CourseBuilder b{design, design.look, &course.transform(), Placer(design.seed)};
    // The drops cancel out on the way, so the finish ends at about 30 and the chasm floor under
    // it, 28 lower, at about 2.
    b.y = totalDrop + 30.0f;
    // The flat start strip covers -40 to 0, so the design's first section begins at z = 0.
    b.z = -kStartLength;
    const float topY = b.y;
    b.Ground(kStartLength, 0.0f);
    for (const CourseSection& s : design.sections)
        b.Section(s);
    // The near edge of the finish strip, which is laid from 4 past the cursor.
    const float finishZ = b.z + 4.0f;
    b.Finish();
    b.Scenery(-kStartLength, b.z + 40.0f, topY, b.y);
    GliderCourse out;
    out.start = {0, topY, 0};
    out.finishZ = finishZ;
    out.width = design.width;
    return out;
}

} // namespace content
