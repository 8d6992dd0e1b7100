/*
 * Forwards each preference call to the store held by the current engine, adding no cache or checks
 * of its own. A read hands the caller's default on to the store.
 */
#include "game/progress/PlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"

namespace {
// Looks the store up on every call, so the engine must already exist and hold one; calling this
// during static initialisation would come too early.
engine::PrefsStore& Store()
{
    // The program always hands the engine a store before any scene is built.
    return *engine::Engine::CurrentRef().prefs();
}
} // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
// The setters and DeleteKey don't call this themselves, so saving is a separate step for the
// caller.
void PlayerPrefs::Save() { Store().Save(); }
