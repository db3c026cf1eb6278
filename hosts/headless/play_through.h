#pragma once
// Plays the running game through its interface as a player would, touching nodes where they
// stand: a button pressed, a case opened past the rate-us popup, the level on screen solved.
// Every script line it gives goes to `give`, so a test runs it and a benchmark records it too.
#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/scene_manager.h"

namespace headless {

class PlayThrough {
public:
    explicit PlayThrough(std::function<void(const std::string&)> give) : give_(std::move(give)) {}

    void tap(engine::Vec2 p);
    // A tap on the node's centre, then the frame that applies what it asked for.
    void press(const engine::Node* node);
    // On the case selection: the tile of case c and, where the case-3 tile asks for a rating
    // first, the popup's Rate button and the tile again.
    void open_case(int c);
    // The play area on screen from its first touch to its solved end panel: every object,
    // the closed box, the solving box, every piece dragged onto its slot, the jail sequence.
    void solve_level();

    // The centre of a node's box, in scene coordinates.
    static engine::Vec2 centre(const engine::Node* node);
    // The running scene's layer of class T, or null.
    template <class T>
    static T* screen() {
        if (engine::Scene* scene = engine::SceneManager::instance().getRunningScene())
            for (engine::Node* child : scene->getChildren())
                if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

private:
    std::function<void(const std::string&)> give_;
};

}  // namespace headless
