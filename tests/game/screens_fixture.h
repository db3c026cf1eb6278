#pragma once
// What the menu-screen scenarios share: progress seeded over the first-run values, a screen
// opened as a button would, touches aimed at nodes, and the trace cut down to one kind.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/screen_registry.h"
#include "game_fixture.h"
#include "hosts/headless/play_through.h"

namespace gametest {

class ScreenTest : public GameTest {
protected:
    using Keys = std::initializer_list<std::pair<const char*, int>>;

    // A first run on an empty store (boot() alone is a restart on the same store).
    void new_game() {
        std::filesystem::remove(options.store);
        boot();
    }
    // A first run, then `keys` stored over what launch wrote.
    void boot_with(Keys keys) {
        new_game();
        store(keys);
    }
    static void store(Keys keys) {
        auto& s = engine::SettingsStore::shared();
        for (const auto& [key, value] : keys) s.setIntegerForKey(key, value);
        s.flush();
    }
    // Replaces the running scene with `screen` and runs the frame that lets it enter: its
    // set-up has run, its timers not yet.
    void open(std::string_view screen) {
        run("goto " + std::string(screen) + "\nframes 1");
        ASSERT_EQ(scene_name(), screen);
    }
    void tap(engine::Vec2 p) { run(engine::formatString("tap %.4f %.4f", double(p.x), double(p.y))); }
    void tap(const engine::Node* node) { tap(centre(node)); }
    // The centre of a node's box, in scene coordinates.
    static engine::Vec2 centre(const engine::Node* node) { return headless::PlayThrough::centre(node); }
    // The lines of one kind ("effect", "host", "scene", "store", "log"), without the kind.
    static std::vector<std::string> only(const std::vector<std::string>& lines, std::string_view kind) {
        std::vector<std::string> out;
        const std::string prefix = std::string(kind) + " ";
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    std::vector<std::string> since_mark(std::string_view kind) const { return only(events_since_mark(), kind); }
    // Sets the host's view scale and runs frames until the running screen has taken it.
    void view_scale(float scale) {
        run(engine::formatString("host-scale %g\nframes 5", double(scale)));
        ASSERT_EQ(scale_view, scale);
    }
    static bool parked(const engine::Node* node) { return node->getPosition() == engine::Vec2(2000, 2000); }
};

}  // namespace gametest
