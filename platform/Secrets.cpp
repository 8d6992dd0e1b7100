#include "platform/Secrets.h"

#include "engine/core/OutsideText.h"

namespace platform {

std::string MaskSecret(std::string_view secret)
{
    constexpr size_t kShown = 4;
    if (secret.size() <= 2 * kShown)
        return std::string(secret.size(), '*');
    std::string masked(secret.size() - kShown, '*');
    // The four shown are outside text too.
    masked.append(engine::OutsideText::Printable(secret.substr(secret.size() - kShown)));
    return masked;
}

} // namespace platform
