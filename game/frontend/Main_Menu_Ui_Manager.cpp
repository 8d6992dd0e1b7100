/*
 * Fills the main menu from the stored prefs and writes the player's choices back to them. Awake
 * reads the available planets; Start then stores missing defaults, sets the vibration and audio
 * faces, settles owed coins and reads the total. From then on Update copies the stored coins to
 * their label and locks the play button while the selected planet is out of reach. The settings
 * button folds its panel in and out with tweens, guarded by two flags, and the remaining methods
 * are short handlers for the menu's buttons.
 */
#include "game/frontend/Main_Menu_Ui_Manager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/GateCoins.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/services/AdService.h"
#include "game/services/PurchasingManager.h"
#include "platform/WebLinks.h"

#include <string>

namespace {

// An unset reference is skipped, so the callers can pass objects that a scene does not have.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace

void Main_Menu_Ui_Manager::Awake()
{
    if (!PlayerPrefs::HasKey(PrefKeys::AvailablePlanets))
        PlayerPrefs::SetInt(PrefKeys::AvailablePlanets, PrefKeys::AvailablePlanetsWhenMissing);
    availablePlanets = PlayerPrefs::GetInt(PrefKeys::AvailablePlanets, PrefKeys::AvailablePlanetsWhenMissing);
}

void Main_Menu_Ui_Manager::Start()
{
    // The default has to be stored before the read further down, which passes no fallback of its
    // own.
    if (!PlayerPrefs::HasKey(PrefKeys::Vibration)) {
        PlayerPrefs::SetInt(PrefKeys::Vibration, PrefKeys::VibrationWhenMissingInMenu);
        SetShown(vibrationOn, true);
        SetShown(vibrationOff, false);
    }
    if (!PlayerPrefs::HasKey(PrefKeys::Audio)) {
        PlayerPrefs::SetInt(PrefKeys::Audio, PrefKeys::AudioWhenMissingInMenu);
        SetShown(audioOn, true);
        SetShown(audioOff, false);
    }
    // A value other than 0 or 1 leaves the faces as the scene has them.
    const int vibration = PlayerPrefs::GetInt(PrefKeys::Vibration);
    if (vibration == 1 || vibration == 0) {
        SetShown(vibrationOn, vibration == 1);
        SetShown(vibrationOff, vibration == 0);
    }
    const int audio = PlayerPrefs::GetInt(PrefKeys::Audio);
    if (audio == 1 || audio == 0) {
        SetShown(audioOn, audio == 1);
        SetShown(audioOff, audio == 0);
        if (localAudioListener)
            localAudioListener->enabled = audio == 1;
    }
    PreviewSelectedCharacter();
    // A run that ended between a gate and its pallet still owes the gate's coins.
    GateCoins::Settle();
    if (!PlayerPrefs::HasKey(PrefKeys::Coins))
        PlayerPrefs::SetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    // Read only after the owed coins are settled and a missing key is filled in, so the total
    // includes both.
    coins = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    if (AdService::instance)
        AdService::instance->LoadRewardedAd();
}

void Main_Menu_Ui_Manager::Update()
{
    // Carried into the race with the selector's fade, it has no menu left to keep up to date.
    if (!coinCounter && !playButton && !planetLockedBG)
        return;
    // Reading the store on each update lets coins paid by other code appear without a call to
    // UpdateCoins.
    coins = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    if (coinCounter)
        coinCounter->SetText(std::to_string(coins));
    // Planet 0 is never locked. With availablePlanets at 2, planets 1 and 2 can be played and
    // planet 3 is locked.
    const bool locked = currentSelectedPlanet != 0 && availablePlanets < currentSelectedPlanet;
    SetShown(planetLockedBG, locked);
    // The button should be interactable exactly when the planet is not locked, so equal values
    // mean its state is out of date. The tint is thus refreshed on a change and not on every
    // update.
    if (playButton && playButton->interactable == locked) {
        playButton->interactable = !locked;
        playButton->RefreshTint();
    }
}

void Main_Menu_Ui_Manager::SettingButtonPressed()
{
    // A press while the panel is moving is dropped. The background's tween clears this flag when
    // it completes and only then flips isSettingExpanded, so the direction cannot change half way.
    if (isSettingButtonExpanding)
        return;
    isSettingButtonExpanding = true;
    using engine::Tween;
    const engine::Vector3 one{1, 1, 1}, zero{0, 0, 0};
    if (!isSettingExpanded) {
        if (settingBG)
            Tween::Scale(*settingBG, one, 0.5f).SetOnComplete([this] {
                isSettingExpanded = true;
                isSettingButtonExpanding = false;
            });
        // The icons appear one after the other while the background grows: mute from 0.2 to 0.3 s,
        // vibrate from 0.4 to 0.5 s, ending together with the background.
        if (muteIcon)
            Tween::Scale(*muteIcon, one, 0.1f).SetDelay(0.2f);
        if (vibrateIcon)
            Tween::Scale(*vibrateIcon, one, 0.1f).SetDelay(0.4f);
    } else {
        if (settingBG)
            Tween::Scale(*settingBG, zero, 0.5f).SetOnComplete([this] {
                isSettingExpanded = false;
                isSettingButtonExpanding = false;
            });
        // Folding takes the icons in the opposite order: vibrate is gone at 0.1 s and mute at 0.2
        // s, well before the background reaches zero at 0.5 s.
        if (vibrateIcon)
            Tween::Scale(*vibrateIcon, zero, 0.1f);
        if (muteIcon)
            Tween::Scale(*muteIcon, zero, 0.1f).SetDelay(0.1f);
    }
}

void Main_Menu_Ui_Manager::ToggleVibration(bool command)
{
    SetShown(vibrationOn, command);
    SetShown(vibrationOff, !command);
    PlayerPrefs::SetInt(PrefKeys::Vibration, command ? 1 : 0);
}

void Main_Menu_Ui_Manager::ToggleAudio(bool command)
{
    SetShown(audioOn, command);
    SetShown(audioOff, !command);
    PlayerPrefs::SetInt(PrefKeys::Audio, command ? 1 : 0);
    // The listener follows the switch at once; the stored value is what Start applies the next
    // time the menu is set up.
    if (localAudioListener)
        localAudioListener->enabled = command;
}

void Main_Menu_Ui_Manager::OpenPage(const std::string& url, const char* what)
{
    engine::Debug::Log(std::string("Opening the ") + what + " page");
    WebLinks::Open(url);
}

void Main_Menu_Ui_Manager::RederectToPrivacyPol() { OpenPage(privacyPolURL, "privacy policy"); }
void Main_Menu_Ui_Manager::RederectToTermsAndCondi() { OpenPage(termsAndConditionURL, "terms"); }
void Main_Menu_Ui_Manager::RederectToRateUs() { OpenPage(rateUsURL, "rate us"); }

void Main_Menu_Ui_Manager::Get10Coins()
{
    if (!PurchasingManager::instance) {
        engine::Debug::LogWarning("No reward broker is running: the 10-coin ad is not offered");
        return;
    }
    PurchasingManager::instance->Get10Coins();
}

// Only the cached total changes here; the label gets its text from Update.
void Main_Menu_Ui_Manager::UpdateCoins() { coins = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing); }

void Main_Menu_Ui_Manager::GiveCoins(std::int32_t amount) { PlayerPrefs::SetInt(PrefKeys::Coins, amount); }

void Main_Menu_Ui_Manager::UnloackPlanets(std::int32_t amount) { PlayerPrefs::SetInt(PrefKeys::AvailablePlanets, amount); }
