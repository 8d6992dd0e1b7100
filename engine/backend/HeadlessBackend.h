#pragma once
#include "engine/backend/Backend.h"

namespace engine {

// No window and no graphics: a virtual screen of the given size so that projection and UI hit tests
// work, and frames of a fixed length as fast as they go.
class HeadlessBackend final : public Backend {
public:
    ~HeadlessBackend() override;
    bool Open(Engine& engine, const BackendOptions& options, std::string& error) override;
    void Close() override;
    bool isOpen() const override { return target != nullptr; }
    bool headless() const override { return true; }
    bool RunFrame() override;
    // There is no picture: always fails with a reason.
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    int width() const override { return screenWidth; }
    int height() const override { return screenHeight; }

private:
    Engine* target = nullptr;
    int screenWidth = 540;
    int screenHeight = 960;
    double dt = 1.0 / 60.0;
};

} // namespace engine
