#pragma once
#include <string>
#include <vector>

namespace platform {

// The install-attribution service: an instance per API key, connected when the game starts or resumes.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void Connect(const std::string& apiKey) = 0;
};

// On this machine: each connection is written to the log with the key masked.
class LocalAttribution final : public AttributionService {
public:
    void Connect(const std::string& apiKey) override;
    int connections = 0;
};

// For tests: counts the connections and keeps the keys they used.
class ScriptedAttribution final : public AttributionService {
public:
    void Connect(const std::string& apiKey) override { keys.push_back(apiKey); }
    std::vector<std::string> keys;
};

} // namespace platform
