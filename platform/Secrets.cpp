/*
 * Masks a secret by its length alone: eight characters or fewer become all stars, nine become five
 * stars and the last four.
 */
#include "platform/Secrets.h"

namespace platform {

std::string MaskSecret(std::string_view secret)
{
    constexpr size_t kShown = 4;
    if (secret.size() <= 2 * kShown)
        return std::string(secret.size(), '*');
    std::string masked(secret.size() - kShown, '*');
    masked.append(secret.substr(secret.size() - kShown));
    return masked;
}

} // namespace platform
