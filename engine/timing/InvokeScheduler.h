/*
 * Declares a list of named calls tied to their owners, each carrying its owner's life token so
 * that it can be dropped once the owner is gone.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
struct LifeToken;

// Named delayed calls of behaviours, counted in scaled game time.
class InvokeScheduler {
public:
    void Add(Behaviour& owner, const std::string& name, double due, float repeatRate, std::function<void()> call);
    void Cancel(const Behaviour& owner, const std::string& name);
    void CancelAll(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner, const std::string& name) const;
    void Run(double now);
    void Clear() { entries.clear(); }

private:
    struct Entry {
        const Behaviour* owner;
        // Run asks this whether the owner lives; the owner pointer is only compared, not followed.
        std::shared_ptr<LifeToken> token;
        std::string name;
        double due;
        float rate; // <= 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    std::vector<Entry> entries;
};

} // namespace engine
