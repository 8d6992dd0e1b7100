#pragma once
#include <memory>

namespace engine {

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything a handle can point at: game objects and their components.
class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return token->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token; }

protected:
    void MarkDead() { token->alive = false; }

private:
    friend class Engine;
    std::shared_ptr<LifeToken> token = std::make_shared<LifeToken>();
};

} // namespace engine
