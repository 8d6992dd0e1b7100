#pragma once
#include <string_view>

namespace engine {

// The browser console of the page the game runs in, for lines a player's developer tools should show
// (the analytics events, say). Outside a page there is none and a line goes nowhere.
class PageConsole {
public:
    static void Line(std::string_view line);
};

} // namespace engine
