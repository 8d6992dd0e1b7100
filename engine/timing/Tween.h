#pragma once
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <functional>
#include <memory>

namespace engine {

class GameObject;
class Object;
struct LifeToken;

enum class Ease { OutQuad, Linear, InOutQuad, InQuad, OutBack, OutCubic };

// Something whose colour a tween can drive (images, labels, materials).
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;
};

// One running tween; the setters chain: Tween::Value(...).SetEase(Ease::Linear).SetOnComplete(...)
class TweenDescr {
public:
    int id() const { return tweenId; }
    TweenDescr& SetEase(Ease e);
    // Endless ping-pong unless a number of half-cycles is given.
    TweenDescr& SetLoopPingPong(int halfCycles = -1);
    TweenDescr& SetOnUpdate(std::function<void(float)> onUpdate);
    TweenDescr& SetOnUpdateVector(std::function<void(const Vector3&)> onUpdate);
    TweenDescr& SetOnUpdateColor(std::function<void(const Color&)> onUpdate);
    TweenDescr& SetOnComplete(std::function<void()> onComplete);
    // Real time: runs on while the game is slowed or frozen.
    TweenDescr& SetIgnoreTimeScale(bool ignore = true);
    TweenDescr& SetDelay(float seconds);

private:
    friend class TweenManager;
    friend class Tween;
    enum class Kind { Value, Vector, Scale, MoveLocalX, RotateAround, Rotate, Color, Alpha, DelayedCall };
    int tweenId = 0;
    Kind kind = Kind::Value;
    std::shared_ptr<LifeToken> target; // null: no target object
    GameObject* object = nullptr;
    IColorTarget* colorTarget = nullptr;
    bool hasTarget = false;
    bool started = false;
    int bornFrame = -1; // the frame it was made in: that frame's time went by before it existed
    // Seconds in doubles, as the engine's clocks, so long delays do not drift.
    double duration = 0.0;
    double delay = 0.0;
    double passed = 0.0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    int loops = 0;          // turns still to come: 0 none, -1 endless
    bool reversed = false;
    Vector3 fromV{}, toV{};
    Quaternion fromQ{}, toQ{};
    Color fromC{}, toC{};
    float from = 0.0f, to = 0.0f;
    float lastAngle = 0.0f;
    std::function<void(float)> onUpdate;
    std::function<void(const Vector3&)> onUpdateVector;
    std::function<void(const Color&)> onUpdateColor;
    std::function<void()> onComplete;
    bool active = false;
};

// The tween package: creates, runs and cancels tweens.
class Tween {
public:
    static TweenDescr& Value(float from, float to, float time);
    // Tied to an object: ends quietly when the object goes.
    static TweenDescr& Value(GameObject& owner, float from, float to, float time);
    static TweenDescr& Value(GameObject& owner, const Vector3& from, const Vector3& to, float time);
    static TweenDescr& Value(GameObject& owner, const Color& from, const Color& to, float time);
    static TweenDescr& Scale(GameObject& object, const Vector3& to, float time);
    static TweenDescr& MoveLocalX(GameObject& object, float to, float time);
    // Turns by the angle about the axis in the object's own space (the vertical axis: Vector3::up()).
    static TweenDescr& RotateAround(GameObject& object, const Vector3& axis, float degrees, float time);
    static TweenDescr& RotateY(GameObject& object, float degrees, float time)
    {
        return RotateAround(object, Vector3::up(), degrees, time);
    }
    // Turns the local rotation to the given Euler angles.
    static TweenDescr& Rotate(GameObject& object, const Vector3& toEuler, float time);
    static TweenDescr& Color(Object& owner, IColorTarget& target, const engine::Color& to, float time);
    static TweenDescr& Alpha(Object& owner, IColorTarget& target, float to, float time);
    static TweenDescr& DelayedCall(float delay, std::function<void()> call);
    static TweenDescr& DelayedCall(GameObject& owner, float delay, std::function<void()> call);

    static bool IsTweening(int id);
    static bool IsTweening(const GameObject& object);
    // Stops where it is: no final value, no completion call.
    static void Cancel(int id);
    static void Cancel(const GameObject& object);
    static void CancelAll();
    static void Init(int capacity);

private:
    static TweenDescr& Make(int kind, GameObject* object, float time);
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    void Reserve(int capacity);
    TweenDescr& Create();
    // Runs the tweens with the time of frame number `frame`.
    void Update(double scaledDelta, double unscaledDelta, int frame);
    bool IsRunning(int id) const;
    bool IsRunning(const GameObject& object) const;
    void Cancel(int id);
    void Cancel(const GameObject& object);
    void CancelAll();
    int runningCount() const;

private:
    void Apply(TweenDescr& t, float ratio);
    void Begin(TweenDescr& t);
    struct Pool;
    std::unique_ptr<Pool> pool;
    int nextId = 1;
};

} // namespace engine
