#pragma once

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Whether the device can reach the internet, and how.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkReachability internetReachability() const = 0;
    bool reachable() const { return internetReachability() != NetworkReachability::NotReachable; }
};

// Scripted for tests: reports what it is told.
class ScriptedReachability final : public Reachability {
public:
    NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork;
    NetworkReachability internetReachability() const override { return value; }
};

} // namespace platform
