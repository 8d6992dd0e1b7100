/*
 * Builds a race track from one row of the level tables and the palette that the row's planet type
 * selects. Awake logs what ContentProblems finds, turns currentLevel into a 0-based row and
 * settles currentPallet; Assemble relies on both. Each terrain piece is set at the exit anchor of
 * the part before it, and the end part at that of the last piece. A bad slot does not stop the
 * build: it is skipped and the chain goes on from the last piece made.
 */
#include "game/world/MapGenerater.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/world/EffectorFollow.h"
#include "game/world/ObstraclePlacer.h"

#include <array>
#include <fmt/format.h>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

GameObject* ExitAnchor(const engine::Ref<GameObject>& piece)
{
    // The order of a piece's children matters: child 1 is the exit anchor, while PlaceObstacles
    // expects the placer on child 0.
    engine::Transform* anchor = piece ? piece->transform().GetChild(1) : nullptr;
    return anchor ? &anchor->gameObject() : nullptr;
}

void ApplyMaterial(const engine::Ref<GameObject>& piece, const engine::MaterialPtr& material)
{
    if (!piece)
        return;
    // Only the one renderer this search returns is changed; any others in the piece keep their
    // material.
    if (auto* renderer = piece->GetComponentInChildren<engine::MeshRenderer>())
        renderer->material = material;
}

// Holds the wake-up of new objects until the end of the scope.
struct WakeBatch {
    WakeBatch() { engine::Engine::CurrentRef().BeginBatch(); }
    ~WakeBatch() { engine::Engine::CurrentRef().EndBatch(); }
    // Not copyable, because a copy's destructor would end the same batch a second time.
    WakeBatch(const WakeBatch&) = delete;
    WakeBatch& operator=(const WakeBatch&) = delete;
};

// The draw of one of the first two templates; a list of one always gives its only entry.
const engine::Prefab* DrawTemplate(const std::vector<engine::Prefab>& list)
{
    // The draw comes before the empty check, so an empty list uses up a random number too and the
    // later draws do not shift.
    int r = engine::Random::Range(0, 2);
    if (list.empty())
        return nullptr;
    return &list[static_cast<size_t>(r) < list.size() ? static_cast<size_t>(r) : 0];
}

} // namespace

LevelsPalletPtr MapGenerater::PalletFor(LevelType type) const
{
    switch (type) {
    case LevelType::greenLevel: return greenObstracles;
    case LevelType::desertLevel: return desertObstracles;
    case LevelType::lavaLevel: return lavaObstracles;
    case LevelType::highGrassLevel: return highObstracles;
    case LevelType::fallguysLevel: return fallguysObstracles;
    case LevelType::kryptoLevel: return kryptoObstracles;
    case LevelType::retroLevel: return retroObstracles;
    case LevelType::candyLevel: return candyObstracles;
    case LevelType::snowLevel: return snowObstracles;
    case LevelType::forestLevel: return forestObstracles;
    case LevelType::waterLevel: return waterObstracles;
    }
    return nullptr;
}

std::vector<std::string> MapGenerater::ContentProblems(int level) const
{
    std::vector<std::string> problems;
    const int row = level - 1;
    const std::array<const std::vector<std::int32_t>*, 4> slots = {&terriain1, &terriain2, &terriain3, &terriain4};
    auto hasRow = [row](size_t size) { return row >= 0 && static_cast<size_t>(row) < size; };
    if (!hasRow(levelType.size()))
        problems.push_back(fmt::format("row {} has no planet type", level));
    for (size_t k = 0; k < slots.size(); ++k)
        if (!hasRow(slots[k]->size()))
            problems.push_back(fmt::format("row {} has no entry in terriain{}", level, k + 1));
    // The checks below index every list by row, so they may run only when all the lists reach it.
    if (!problems.empty())
        return problems;

    // The same fallback as in Awake, so the palette judged here is the one the build would use.
    LevelsPalletPtr pallet = PalletFor(levelType[static_cast<size_t>(row)]);
    if (!pallet)
        pallet = currentPallet;
    if (!pallet) {
        problems.push_back(fmt::format("row {} has no palette", level));
        return problems;
    }
    if (pallet->startPart.size() < 2)
        problems.push_back(fmt::format("palette has {} start parts, needs two", pallet->startPart.size()));
    if (pallet->endPart.size() < 2)
        problems.push_back(fmt::format("palette has {} end parts, needs two", pallet->endPart.size()));
    bool gap = false;
    for (size_t k = 0; k < slots.size(); ++k) {
        std::int32_t n = (*slots[k])[static_cast<size_t>(row)];
        // 0 marks an unused slot, and used slots must come before it: the row 3, 0, 2, 0 is
        // reported because terriain3 follows a gap.
        if (n == 0) {
            gap = true;
            continue;
        }
        if (gap)
            problems.push_back(fmt::format("terriain{} follows an empty slot", k + 1));
        // Piece numbers count from 1: with 5 terrains, 1 to 5 are valid and 6 is reported.
        if (n < 0 || static_cast<size_t>(n) > pallet->terrains.size())
            problems.push_back(fmt::format("terriain{} names piece {} of {}", k + 1, n, pallet->terrains.size()));
    }
    if (pallet->specialEffects && (player.empty() || !player[0]))
        problems.push_back("special effect with nobody to follow");
    if (!pallet->skyBox || !pallet->terrainMaterial || !pallet->startEndTerrainMaterial || !pallet->ambientLight)
        problems.push_back("palette lacks its sky, a terrain material or its light");
    return problems;
}

void MapGenerater::Awake()
{
    // Broken content is caught by the content tests; here it is logged and built around.
    for (const std::string& problem : ContentProblems(currentLevel))
        engine::Debug::LogError("MapGenerater: " + problem);
    // ContentProblems takes the 1-based number, so the conversion has to follow it. Level 3
    // becomes row 2, and currentLevel keeps that value even if the build stops below.
    const int row = currentLevel - 1;
    currentLevel = row;
    if (row < 0 || static_cast<size_t>(row) >= levelType.size())
        return;
    // A planet type whose slot is unset leaves currentPallet as it was; only when that is unset
    // too is nothing built.
    if (LevelsPalletPtr chosen = PalletFor(levelType[static_cast<size_t>(row)]))
        currentPallet = chosen;
    if (!currentPallet)
        return;
    Assemble(row);
}

void MapGenerater::PlaceObstacles(GameObject& piece)
{
    engine::Transform* child = piece.transform().GetChild(0);
    auto* placer = child ? child->gameObject().GetComponent<ObstraclePlacer>() : nullptr;
    // A piece without a child 0 or a placer on it simply stays bare.
    if (!placer)
        return;
    placer->obstracles = currentPallet->obstracles;
    placer->PlaceIt(currentPallet->obstracleIntensity);
}

void MapGenerater::Assemble(int row)
{
    // This reference lives only as long as currentPallet keeps the palette, so nothing may replace
    // that pointer during the assembly.
    const LevelsPallet& pallet = *currentPallet;
    engine::Transform* self = &transform();

    if (const engine::Prefab* t = DrawTemplate(pallet.startPart)) {
        WakeBatch batch;
        GameObject& s = engine::Instantiate(*t, transform().position(), Quaternion::identity(), self);
        s.transform().SetLocalPosition({});
        start = &s;
    }

    const std::array<const std::vector<std::int32_t>*, 4> lists = {&terriain1, &terriain2, &terriain3, &terriain4};
    const std::array<engine::Ref<GameObject>*, 4> pieces = {&first, &second, &third, &fourth};
    // Moves on only when a piece is made, so a skipped slot leaves no hole: with the row 3, 0, 2,
    // 0 the third piece joins the first.
    engine::Ref<GameObject> previous = start;
    for (size_t k = 0; k < lists.size(); ++k) {
        const auto& list = *lists[k];
        // Awake has ruled out a negative row, so the cast cannot wrap. A list too short for the
        // row counts as an unused slot.
        std::int32_t n = static_cast<size_t>(row) < list.size() ? list[static_cast<size_t>(row)] : 0;
        if (n <= 0 || static_cast<size_t>(n) > pallet.terrains.size())
            continue;
        const engine::Prefab& t = pallet.terrains[static_cast<size_t>(n) - 1];
        GameObject* created = nullptr;
        {
            // The copy wakes once it stands at the anchor: its colliders and coins start out in place.
            WakeBatch batch;
            // The fourth piece is created without a given position or rotation, so identity is not
            // imposed on it; its position still comes from the anchor below.
            created = k < 3 ? &engine::Instantiate(t, Vector3::zero(), Quaternion::identity(), self)
                            : &engine::Instantiate(t, self);
            if (GameObject* anchor = ExitAnchor(previous))
                created->transform().SetPosition(anchor->transform().position());
        }
        GameObject& piece = *created;
        *pieces[k] = &piece;
        previous = &piece;
        // Must follow the move to the anchor: the placer turns mesh vertices into world points,
        // and props scattered earlier would be placed from the wrong spot.
        PlaceObstacles(piece);
    }

    if (const engine::Prefab* t = DrawTemplate(pallet.endPart)) {
        WakeBatch batch;
        GameObject& e = engine::Instantiate(*t, Vector3::zero(), Quaternion::identity(), self);
        // Searches from the fourth slot back for the last piece made: when only first and second
        // exist, the end joins second.
        for (const engine::Ref<GameObject>* last : {&fourth, &third, &second, &first})
            if (*last) {
                if (GameObject* anchor = ExitAnchor(*last))
                    e.transform().SetPosition(anchor->transform().position());
                break;
            }
        end = &e;
    }

    auto& settings = engine::RenderSettings::Get();
    settings.skybox = pallet.skyBox;
    settings.fog = true;
    settings.fogColor = pallet.fogColor;

    // Only the rotation is copied; the scene light keeps its other properties.
    if (ambientLight && pallet.ambientLight)
        ambientLight->transform().SetRotation(pallet.ambientLight->transform().rotation());

    ApplyMaterial(start, pallet.startEndTerrainMaterial);
    ApplyMaterial(end, pallet.startEndTerrainMaterial);
    for (const engine::Ref<GameObject>* piece : pieces)
        ApplyMaterial(*piece, pallet.terrainMaterial);

    // The effect gets no parent, so it does not move with the generator; only an EffectorFollow on
    // its root object is given the player to trail.
    if (pallet.specialEffects && !player.empty() && player[0]) {
        GameObject& effect = engine::Instantiate(pallet.specialEffects, Vector3::zero(), Quaternion::identity(), nullptr);
        if (auto* follow = effect.GetComponent<EffectorFollow>())
            follow->target = player[0];
    }
}
