// The character roster of the main menu: the showcase, buying, choosing.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Text.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/PalletChanger.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoredIndex.h"

#include <fmt/format.h>

namespace {

// Index 0 plus the ten characters, 1 to 10, that have an ownership flag in PlayerPrefs.
constexpr int kCharacters = 11;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// Takes a Ref to a component, such as the two text labels, and switches the object that carries
// it. A Ref to a GameObject still picks the overload above, since a plain function wins over an
// equally good template.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown)
{
    if (component)
        component->gameObject().SetActive(shown);
}

} // namespace

// Character 0 is owned without a lookup and needs no flag; for the others only a stored 1 counts.
bool Main_Menu_Ui_Manager::IsOwned(int index) const
{
    return index == 0 || PlayerPrefs::GetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, index)) == 1;
}

// Previews a character without choosing it. Ownership decides between the select button and the
// buy button with its lock, and an index out of range changes nothing.
void Main_Menu_Ui_Manager::SetActiveCharater(std::int32_t index)
{
    if (index < 0 || index >= kCharacters) {
        engine::Debug::LogWarning(fmt::format("There is no character {} to show", index));
        return;
    }
    currentShowingCharater = index;
    const bool owned = IsOwned(index);
    SetShown(selectButton, owned);
    SetShown(buyButton, !owned);
    SetShown(characterSelectLock, !owned);
    ShowSelectedCharacter(index);
}

void Main_Menu_Ui_Manager::ShowSelectedCharacter(std::int32_t index)
{
    // Switching every model off first means that an index beyond the list leaves none on show,
    // while the labels are still updated.
    for (auto& model : showCaseCharaters)
        SetShown(model, false);
    if (index >= 0 && index < static_cast<int>(showCaseCharaters.size()))
        SetShown(showCaseCharaters[static_cast<size_t>(index)], true);
    const bool chosen = index == PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex, PrefKeys::ActiveCharaterIndexWhenMissing);
    SetShown(charSelectedText, chosen);
    SetShown(charSelectText, !chosen);
}

void Main_Menu_Ui_Manager::UpdateSelectedCharater()
{
    PlayerPrefs::SetInt(PrefKeys::ActiveCharaterIndex, currentShowingCharater);
    SetShown(charSelectedText, true);
    SetShown(charSelectText, false);
}

// Shows the model of the stored choice. Unlike SetActiveCharater, it leaves
// currentShowingCharater, the buttons and the labels alone.
void Main_Menu_Ui_Manager::PreviewSelectedCharacter()
{
    if (!PlayerPrefs::HasKey(PrefKeys::ActiveCharaterIndex))
        PlayerPrefs::SetInt(PrefKeys::ActiveCharaterIndex, PrefKeys::ActiveCharaterIndexWhenMissing);
    const int stored = PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex, PrefKeys::ActiveCharaterIndexWhenMissing);
    const int k = StoredIndex::Clamped(PrefKeys::ActiveCharaterIndex, stored, kCharacters);
    for (auto& model : showCaseCharaters)
        SetShown(model, false);
    // The list may be shorter than the roster, so the clamped index is checked against its size
    // too.
    if (k < static_cast<int>(showCaseCharaters.size()))
        SetShown(showCaseCharaters[static_cast<size_t>(k)], true);
}

void Main_Menu_Ui_Manager::PlayConfetti()
{
    if (!characterConfetti)
        return;
    if (auto* particles = characterConfetti->GetComponentInChildren<engine::ParticleSystem>(true))
        particles->Play();
}

// Buys the character on show; nothing is drawn at random. No coins are taken when the balance is
// short, when character 0 is showing or when the character is already owned. The flag has to be
// stored before SetActiveCharater runs, because that reads it to replace the buy button with the
// select button. The last step makes the new character the active one.
void Main_Menu_Ui_Manager::RandomUnlockCharater()
{
    // A balance equal to the price is enough: 500 coins against a price of 500 go through and
    // leave 0.
    if (coins < requiredCoinsForCharater)
        return;
    bool allOwned = true;
    for (int i = 1; i < kCharacters; ++i)
        allOwned = allOwned && PlayerPrefs::GetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, i)) == 1;
    if (allOwned) {
        engine::Debug::Log("All Characters Unlocked");
        return;
    }
    const int k = currentShowingCharater;
    if (k < 1 || k > 10 || IsOwned(k))
        return;
    PlayerPrefs::SetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, k), 1);
    coins -= requiredCoinsForCharater;
    PlayerPrefs::SetInt(PrefKeys::Coins, coins);
    if (k >= 2)
        PlayConfetti();
    SetActiveCharater(k);
    // Character 7 belongs to page 1, so with page 0 open the changer is pressed and this confetti
    // call waits 0.5 seconds.
    if (palletChanger && palletChanger->onPalletNo != PageOf(k)) {
        palletChanger->OnButtonPressed();
        engine::Tween::DelayedCall(gameObject(), 0.5f, [this] { PlayConfetti(); });
    } else {
        PlayConfetti();
    }
    UpdateSelectedCharater();
}

void Main_Menu_Ui_Manager::UpdateCharacterPanel()
{
    // Character 1's key stands for the whole set: once it exists, none of the ten flags is
    // touched.
    if (PlayerPrefs::HasKey(PrefKeys::Indexed(PrefKeys::ChaPrefix, 1)))
        return;
    for (int i = 1; i < kCharacters; ++i)
        PlayerPrefs::SetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, i), 0);
}

namespace {

// Copies the spot's placement once. The mover is not attached to the spot, so it does not follow
// if the spot moves later.
void MoveOnto(const engine::Ref<engine::GameObject>& mover, const engine::Ref<engine::GameObject>& spot)
{
    if (!mover || !spot)
        return;
    engine::Transform& t = mover->transform();
    const engine::Transform& s = spot->transform();
    t.SetPosition(s.position());
    t.SetRotation(s.rotation());
    t.SetLocalScale(s.localScale());
}

} // namespace

void Main_Menu_Ui_Manager::EnableWorldCharaterShowcase() { MoveOnto(characterParent, worldCharaterPos); }
void Main_Menu_Ui_Manager::EnableUICharaterShowcase() { MoveOnto(characterParent, uiCharaterPos); }

void Main_Menu_Ui_Manager::CharacterUnlock(std::int32_t ch1, std::int32_t ch2, std::int32_t ch3, std::int32_t ch4,
                                           std::int32_t ch5, std::int32_t ch6, std::int32_t ch7, std::int32_t ch8,
                                           std::int32_t ch9, std::int32_t ch10)
{
    const std::int32_t values[] = {ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, ch9, ch10};
    // values counts from 0 and the flags from 1, so ch1 lands under index 1 and ch10 under index
    // 10. Existing flags are overwritten, and a 1 marks the character as owned.
    for (int i = 0; i < 10; ++i)
        PlayerPrefs::SetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, i + 1), values[i]);
}
