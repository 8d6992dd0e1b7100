/*
 * Stands in for an attribution connection by counting calls and logging them, with the key passed
 * through MaskSecret before it reaches the log.
 */
#include "platform/AttributionService.h"

#include "engine/core/Debug.h"
#include "platform/Secrets.h"

#include <algorithm>
#include <cctype>

namespace platform {

void LocalAttribution::Connect(const std::string& apiKey)
{
    ++connections;
    const bool wellFormed = apiKey.size() == 32 && std::all_of(apiKey.begin(), apiKey.end(), [](char c) {
                                return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
                            });
    // A badly shaped key only earns a warning; the connection is still counted and logged.
    if (!wellFormed)
        engine::Debug::LogWarning("Attribution: the API key " + MaskSecret(apiKey) +
                                  " is not 32 upper-case letters and digits");
    engine::Debug::Log("Attribution: connected with key " + MaskSecret(apiKey) + " (connection " +
                       std::to_string(connections) + ")");
}

} // namespace platform
