#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/SkyMaterial.h"

#include <string>
#include <unordered_map>

namespace engine {

class Light;

// Sky, fog and ambient light of the running engine; a scene's builder sets them.
class RenderSettings final : public EngineSystem {
public:
    // Null: cameras clear to their own clear colour.
    SkyMaterialPtr skybox = std::make_shared<SkyMaterial>();
    bool fog = true;
    Color fogColor = Color::FromRGB(0xCFE6F2);
    float fogStartDistance = 300.0f; // linear fog, by distance from the camera
    float fogEndDistance = 2500.0f;
    Color ambientLight = Color(0.45f, 0.48f, 0.55f);
    // The sun; when empty the first enabled light is used.
    Ref<Light> sun;

    // Vectors every shader can read by name (zero until set).
    void SetGlobalVector(const std::string& name, const Vector4& value) { globalVectors[name] = value; }
    Vector4 GetGlobalVector(const std::string& name) const
    {
        auto it = globalVectors.find(name);
        return it == globalVectors.end() ? Vector4{} : it->second;
    }

    // The running engine's settings (created with the defaults above on first use).
    static RenderSettings& Get();
    // Back to the defaults (a scene that sets nothing gets these).
    void Reset();

private:
    std::unordered_map<std::string, Vector4> globalVectors;
};

} // namespace engine
