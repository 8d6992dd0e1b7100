#pragma once
#include <memory>

// The glider HUD's shared values.
struct UIValues {
    float fadeTime = 0.4f; // seconds of each cover fade
};

using UIValuesPtr = std::shared_ptr<const UIValues>;
