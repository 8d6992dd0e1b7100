/*
 * Restores the saved stage, starts the riders, ranks them on each update and moves the race on
 * when a gate is reached. Awake settles the stage number, which then picks the start from
 * checkPointPositions and the end from checkPoints. Update measures progress from innitialZPos to
 * that end, so ReachedCheckPoint renews the start and the number together. BotDied keeps the field
 * filled until EndGame sets isGameEnded.
 */
#include "game/race/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timing/Tween.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/CoinSum.h"
#include "game/progress/GateCoins.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoredIndex.h"
#include "game/race/BotHandler.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/Player_Manger.h"
#include "game/race/PrefabPlacement.h"
#include "game/race/TimeManager.h"
#include "game/services/HapticsService.h"

#include <algorithm>

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake()
{
    // GhostRace::Start takes levelType and currentCheckPoint from this instance, so both have to
    // be settled by the time Awake returns.
    instance = this;
    playerManger = player->GetComponent<Player_Manger>();
    if (PrefKeys::HasPlanetKeys(levelType)) {
        const std::string stageKey = PrefKeys::CheckPointKey(levelType);
        if (PlayerPrefs::HasKey(stageKey)) {
            currentCheckPoint = StoredIndex::Clamped(stageKey, PlayerPrefs::GetInt(stageKey), StageCount());
            playerManger->totalAirTime = PlayerPrefs::GetFloat(PrefKeys::AirTimeKey(levelType));
        } else {
            // No stage stored yet for this planet: write stage 0 so the key exists from now on,
            // and start without air time.
            PlayerPrefs::SetInt(stageKey, 0);
            currentCheckPoint = 0;
            playerManger->totalAirTime = 0.0f;
        }
    }
    nextCheckPoint = currentCheckPoint;
    compitiorsParent->transform().SetPosition(checkPointPositions[static_cast<size_t>(nextCheckPoint)]);
    // Read after compitiorsParent has moved: a player placed below that parent moves with it, and
    // progress must count from where the ride really begins.
    innitialZPos = player->transform().position().z;
}

int GameManager::StageCount() const
{
    // Awake indexes checkPointPositions and Update indexes checkPoints with the same number, so
    // the shorter array sets the limit: 12 positions and 8 gates give 8 stages.
    return static_cast<int>(std::min({size_t{10}, checkPointPositions.size(), checkPoints.size()}));
}

void GameManager::Start()
{
    if (PlayerPrefs::GetInt(PrefKeys::Vibration) == 1)
        HapticsService::SwitchOn();
    else
        HapticsService::SwitchOff();
}

void GameManager::StartGame()
{
    for (const auto& rider : comptitors) {
        if (!rider)
            continue;
        // ActivateAi calls StartRunning itself and adds the head start and the steering, so a
        // rider with a BotHandler must not reach the second branch as well.
        if (BotHandler* driver = rider->GetComponent<BotHandler>())
            driver->ActivateAi();
        else if (Player_Manger* manger = rider->GetComponent<Player_Manger>(); manger && !manger->isBotControlled)
            manger->StartRunning();
    }
}

void GameManager::Update()
{
    // The sorted list replaces the old one, so riders at equal distance keep last frame's order
    // and don't swap places back and forth.
    comptitors = SortByDistance(comptitors, kLeadPoint);

    std::int32_t position = 1;
    // Null entries sort to the end, so counting them too leaves no gap in the positions of the
    // real riders.
    for (const auto& rider : comptitors) {
        if (rider) {
            Player_Manger* manger = rider->GetComponent<Player_Manger>();
            if (manger && manger->isBotControlled) {
                if (BotHandler* driver = rider->GetComponent<BotHandler>())
                    driver->botNo = position;
            } else if (manger) {
                manger->posNo = position;
            }
        }
        ++position;
    }

    const float z = player->transform().position().z;
    const float endZ = checkPoints[static_cast<size_t>(nextCheckPoint)]->transform().position().z;
    // Equal start and end would leave no stretch to measure, so they count as no progress. With a
    // start at z 200 and a gate at z 600, a player at z 400 gets 0.5.
    const float t = innitialZPos == endZ ? 0.0f : engine::Mathf::Clamp01(engine::Mathf::InverseLerp(innitialZPos, endZ, z));
    float progress = 0.0f;
    // Each stage fills a tenth of the bar: halfway through stage index 3 gives 0.3 + 0.05 = 0.35.
    if (nextCheckPoint >= 0 && nextCheckPoint <= 9)
        progress = static_cast<float>(nextCheckPoint) / 10.0f + t / 10.0f;
    UI_Manager::instance->UpdateProgressBar(progress);
}

void GameManager::ReachedCheckPoint(CheckPointHandler& checPoint, float totalAirTime)
{
    // Stays null until a gate is reached in this scene, even when a later stage was loaded;
    // GhostRace reads a set value as the end of the ride, and RepawnToLastCheckPoint needs it.
    previousCheckPoint = &checPoint;
    innitialZPos = player->transform().position().z;
    nextCheckPoint = checPoint.checkPointIndex;
    TimeManager::instance->DoSlowmotionNonStop();
    playerManger->confetti->Play();
    if (PrefKeys::HasPlanetKeys(levelType)) {
        // The coins picked up so far are safe once the stage is: stored before it.
        if (UI_Manager::instance)
            GateCoins::Owe(CoinSum::Add(UI_Manager::instance->coins, UI_Manager::instance->collectedCoins));
        PlayerPrefs::SetInt(PrefKeys::CheckPointKey(levelType), nextCheckPoint);
        PlayerPrefs::SetFloat(PrefKeys::AirTimeKey(levelType), totalAirTime);
    }
    // Counted in real time, so the reward comes after 3 seconds whatever the time scale is by
    // then.
    engine::Tween::DelayedCall(gameObject(), 3.0f, [] { UI_Manager::instance->EnableRewardPallet(); })
        .SetIgnoreTimeScale(true);
}

// Swaps a dead bot for a fresh one beside and ahead of the player. Erasing and appending
// invalidate iterators, so this must not run from inside a loop over comptitors. The new bot isn't
// activated here: it races only if its BotHandler has isPreActive set.
void GameManager::BotDied(engine::GameObject& deadBot)
{
    if (isGameEnded)
        return;
    std::erase_if(comptitors, [&deadBot](const engine::Ref<engine::GameObject>& r) { return r.get() == &deadBot; });
    engine::GameObject& bot = engine::Instantiate(aiBotPrefab,
                                                  player->transform().position() + engine::Vector3(150, 0, 100),
                                                  engine::Quaternion::identity(), &botParent->transform());
    comptitors.emplace_back(&bot);
}

void GameManager::EndGame()
{
    // Set before the bots are switched off, so a BotDied call arriving from here on adds no new
    // rider.
    isGameEnded = true;
    botParent->SetActive(false);
}

void GameManager::RepawnToLastCheckPoint()
{
    if (!previousCheckPoint)
        return;
    engine::Transform* gate = previousCheckPoint->transform().parent();
    // Drops the rider 10 units above the gate and 10 past it along z.
    playerManger->Respawn(gate->position() + engine::Vector3(0, 10, 10));
}

// Works out each distance once, then sorts the pairs. Null objects get an infinite distance: 30,
// null, 30, 12 becomes 12, the first 30, the second 30, null.
std::vector<engine::Ref<engine::GameObject>> GameManager::SortByDistance(
    const std::vector<engine::Ref<engine::GameObject>>& objects, const engine::Vector3& point)
{
    struct Keyed {
        float distance;
        engine::Ref<engine::GameObject> object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(objects.size());
    for (const auto& o : objects)
        keyed.push_back({o ? engine::Vector3::Distance(o->transform().position(), point) : engine::Mathf::Infinity, o});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.distance < b.distance; });
    std::vector<engine::Ref<engine::GameObject>> sorted;
    sorted.reserve(keyed.size());
    for (auto& k : keyed)
        sorted.push_back(std::move(k.object));
    return sorted;
}

// The copies aren't added to checkPoints, and a second call would place another set over the
// first.
void GameManager::PlaceCheckPoints()
{
    for (const auto& checkPoint : checkPoints)
        InstantiateWithOwnRotation(checkPointPrefab, checkPoint->transform().position());
}
