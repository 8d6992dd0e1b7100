/*
 * Describes the scenes that can be loaded and those that are. A BuildList entry's position is its
 * build index, and its builder fills the Scene it is given; the Scene itself holds only identity
 * and state, not its objects.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// The scenes of a build: index -> name -> builder.
struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

class BuildList {
public:
    BuildList& Add(std::string name, std::function<void(Scene&)> build)
    {
        entries.push_back({std::move(name), std::move(build)});
        return *this;
    }
    int size() const { return static_cast<int>(entries.size()); }
    // Throws std::out_of_range for a bad index; a negative one turns into a huge size_t and fails
    // the same check.
    const SceneEntry& at(int index) const { return entries.at(static_cast<size_t>(index)); }
    // With duplicate names the first entry wins.
    int IndexOf(const std::string& name) const
    {
        for (int i = 0; i < size(); ++i)
            if (entries[static_cast<size_t>(i)].name == name)
                return i;
        return -1;
    }

private:
    std::vector<SceneEntry> entries;
};

// A loaded scene: its objects are those whose scene() is this.
class Scene {
public:
    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }
    bool isLoaded() const { return loaded; }
    int handle() const { return id; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class Engine;
    std::string sceneName;
    // Stays -1 for a scene that does not come from the build list.
    int index = -1;
    int id = 0;
    bool loaded = false;
};

} // namespace engine
