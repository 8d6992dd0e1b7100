#pragma once
#include <memory>
#include <string>

namespace engine {

// Configuration values from the settings file (SDK keys, ad-unit identifiers, web addresses, stand-in
// tuning). Keys are dotted paths into a JSON object: "ads.sdkKey".
class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Replaces the values with the file's; on failure keeps the old ones and says why in one line.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& json, std::string& error);

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    double GetNumber(const std::string& key, double fallback = 0.0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;
    void SetString(const std::string& key, const std::string& value);
    void SetNumber(const std::string& key, double value);
    void SetBool(const std::string& key, bool value);

private:
    struct Data;
    std::unique_ptr<Data> data;
};

} // namespace engine
