/*
 * Writes the running scene as text by walking the node tree recursively from the scene at depth 0.
 * A parent comes before its children, and all lines carry the same frame number.
 */
#include "engine/scene_dump.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_manager.h"
#include "engine/trace.h"

namespace engine {

namespace {

std::string quoted(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        // Escaped so that the closing quote stays unambiguous: the name a"b is written as "a\"b".
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

void dumpNode(std::string& out, long frame, Node* node, int depth) {
    const Vec2 p = node->getPosition();
    const Size s = node->getContentSize();
    // %g drops trailing zeros, so a scale of 1.0 prints as 1 and 0.5 as 0.5.
    out += formatString("%ld node %d %s %s %g %g %g %g %g %g %d %d %d\n", frame, depth, node->typeName(),
                        quoted(node->displayName()).c_str(), double(p.x), double(p.y), double(s.width),
                        double(s.height), double(node->getScaleX()), double(node->getScaleY()),
                        node->isVisible() ? 1 : 0, int(node->getOpacity()), node->getLocalZOrder());
    for (Node* child : node->getChildren()) dumpNode(out, frame, child, depth + 1);
}

}  // namespace

std::string dumpRunningScene() {
    std::string out;
    if (Scene* scene = SceneManager::instance().getRunningScene()) dumpNode(out, trace().frame(), scene, 0);
    return out;
}

}  // namespace engine
