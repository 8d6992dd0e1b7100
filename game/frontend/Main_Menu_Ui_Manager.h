/*
 * Declares one menu behaviour whose methods are split over two source files: one for balance, lock
 * and settings, the other for the roster. Both halves work on coins, a cached copy of the stored
 * balance. Buying and choosing act on currentShowingCharater, so a character has to be put on show
 * first.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioListener;
class Button;
class GameObject;
class Text;
} // namespace engine

class PalletChanger;

// The main menu: coin balance, the play button's lock, the settings panel with its switches and links,
// the 10-coin ad, and the character roster (Main_Menu_Ui_ManagerRoster.cpp).
class Main_Menu_Ui_Manager final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> settingBG;
    engine::Ref<engine::GameObject> muteIcon;
    engine::Ref<engine::GameObject> vibrateIcon;
    // Changes only when the background's tween ends, so during the animation it still holds the
    // old state.
    bool isSettingExpanded = false;
    // True while the panel opens or closes; further presses are ignored meanwhile.
    bool isSettingButtonExpanding = false;
    engine::Ref<engine::GameObject> vibrationOn;
    engine::Ref<engine::GameObject> vibrationOff;
    engine::Ref<engine::GameObject> audioOn;
    engine::Ref<engine::GameObject> audioOff;
    engine::Ref<engine::AudioListener> localAudioListener;
    engine::Ref<engine::Text> coinCounter;
    // Reloaded from PlayerPrefs by Start, Update and UpdateCoins; a purchase subtracts from it and
    // stores the result.
    std::int32_t coins = 0;
    engine::Ref<engine::GameObject> planetLockedBG;
    engine::Ref<engine::Button> playButton;
    // Highest planet index that may be played, read from PlayerPrefs in Awake.
    std::int32_t availablePlanets = 0;
    // Set by the LevelSelector on the same object, from its Start and after paging.
    std::int32_t currentSelectedPlanet = 0;
    std::string privacyPolURL;
    std::string termsAndConditionURL;
    std::string rateUsURL; // starts out as the terms page

    // Roster.
    std::vector<engine::Ref<engine::GameObject>> showCaseCharaters;
    // Last index SetActiveCharater accepted, 0 to 10. It is only a preview until
    // UpdateSelectedCharater stores it as the choice.
    std::int32_t currentShowingCharater = 0;
    engine::Ref<engine::GameObject> selectButton;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::GameObject> characterSelectLock;
    engine::Ref<engine::Text> charSelectText;
    engine::Ref<engine::Text> charSelectedText;
    engine::Ref<engine::GameObject> characterConfetti;
    engine::Ref<PalletChanger> palletChanger;
    // Price of one character in coins, the same for each of them.
    std::int32_t requiredCoinsForCharater = 0;
    engine::Ref<engine::GameObject> characterParent;
    engine::Ref<engine::GameObject> worldCharaterPos;
    engine::Ref<engine::GameObject> uiCharaterPos;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SettingButtonPressed();
    void ToggleVibration(bool command);
    void ToggleAudio(bool command);
    void RederectToPrivacyPol();
    void RederectToTermsAndCondi();
    void RederectToRateUs();
    void Get10Coins();
    void UpdateCoins();
    void GiveCoins(std::int32_t amount);
    void UnloackPlanets(std::int32_t amount);

    // Roster.
    void SetActiveCharater(std::int32_t index);
    void ShowSelectedCharacter(std::int32_t index);
    void UpdateSelectedCharater();
    void PreviewSelectedCharacter();
    void RandomUnlockCharater();
    void UpdateCharacterPanel();
    void EnableWorldCharaterShowcase();
    void EnableUICharaterShowcase();
    void CharacterUnlock(std::int32_t ch1, std::int32_t ch2, std::int32_t ch3, std::int32_t ch4, std::int32_t ch5,
                         std::int32_t ch6, std::int32_t ch7, std::int32_t ch8, std::int32_t ch9, std::int32_t ch10);

    // Character k's page of the roster's changer: 1-5 on page 0, 6-10 on page 1.
    static int PageOf(int character) { return character >= 6 ? 1 : 0; }

private:
    void PlayConfetti();
    bool IsOwned(int index) const;
    void OpenPage(const std::string& url, const char* what);
};
