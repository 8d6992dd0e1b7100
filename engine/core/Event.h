#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

// Multicast callback: handlers run in the order they were added; removed by the id AddListener returned.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int AddListener(Handler handler)
    {
        int id = nextId++;
        handlers.push_back({id, std::move(handler)});
        return id;
    }

    void RemoveListener(int id)
    {
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [id](const Entry& e) { return e.id == id; }),
                       handlers.end());
    }

    void RemoveAllListeners() { handlers.clear(); }
    int Count() const { return static_cast<int>(handlers.size()); }

    // A handler may add or remove handlers while the event runs; a copy keeps the iteration safe.
    void Invoke(Args... args) const
    {
        auto copy = handlers;
        for (auto& e : copy)
            e.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    int operator+=(Handler handler) { return AddListener(std::move(handler)); }
    void operator-=(int id) { RemoveListener(id); }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers;
    int nextId = 1;
};

} // namespace engine
