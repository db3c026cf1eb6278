/*
 * Sprites and layers are placed, scaled and turned, and their boxes and world points are compared
 * with values worked out by hand. Most of the numbers rest on one picture, box.png of 100 by 50,
 * which the fixture registers in the shared catalogue without a file behind it. The other tests
 * cover the order of children, a picture the catalogue does not know, and sizes read from files on
 * disk.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class NodeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AssetCatalog::instance().clear();
        AssetCatalog::instance().setSize("box.png", {100, 50});
    }
    void TearDown() override {
        AssetCatalog::instance().clear();
        EngineTest::TearDown();
    }
};

struct BoxCase {
    const char* name;
    Vec2 anchor;
    float sx, sy;
    float rotation;
    bool visible;
    // Left, bottom, width and height of the box in the parent's coordinates.
    Rect expect;
};

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    // With the anchor at the centre the box starts at 200 - 100 / 2 = 150 and 200 - 50 / 2 = 175.
    // The quarter turn swaps the sides, giving 200 - 25 = 175 and 200 - 50 = 150.
    const BoxCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, true, Rect(150, 175, 100, 50)},
        {"bottom anchor", {0.5f, 0.0f}, 1, 1, 0, true, Rect(150, 200, 100, 50)},
        {"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, true, Rect(100, 187.5f, 200, 25)},
        {"scale 0 is the point at the position", {0.5f, 0.5f}, 0, 0, 0, true, Rect(200, 200, 0, 0)},
        {"rotated a quarter turn", {0.5f, 0.5f}, 1, 1, 90, true, Rect(175, 150, 50, 100)},
        {"hidden nodes keep their box", {0.5f, 0.5f}, 1, 1, 0, false, Rect(150, 175, 100, 50)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = add(Sprite::create("box.png"));
        s->setPosition(200, 200);
        s->setAnchorPoint(c.anchor);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        s->setVisible(c.visible);
        const Rect box = s->getBoundingBox();
        // Rotation goes through floating-point sine and cosine, so the edges are compared with a
        // tolerance.
        EXPECT_NEAR(box.minX(), c.expect.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), c.expect.minY(), 1e-3);
        EXPECT_NEAR(box.maxX(), c.expect.maxX(), 1e-3);
        EXPECT_NEAR(box.maxY(), c.expect.maxY(), 1e-3);
    }
}

TEST_F(NodeTest, HitTestsIncludeEdges) {
    Sprite* s = add(Sprite::create("box.png"));
    s->setPosition(200, 200);
    const Rect box = s->getBoundingBox();
    // The box runs from (150, 175) to (250, 225), and both of these corners belong to it.
    EXPECT_TRUE(box.containsPoint({150, 175}));
    EXPECT_TRUE(box.containsPoint({250, 225}));
    EXPECT_FALSE(box.containsPoint({250.01f, 200}));
    // Boxes that only touch at an edge intersect.
    EXPECT_TRUE(box.intersectsRect(Rect(250, 225, 10, 10)));
    // The y ranges still touch at 225, but a gap of 0.5 in x is enough to part the boxes.
    EXPECT_FALSE(box.intersectsRect(Rect(250.5f, 225, 10, 10)));
    s->setScale(0);
    EXPECT_TRUE(s->getBoundingBox().containsPoint({200, 200}));
    EXPECT_FALSE(s->getBoundingBox().containsPoint({200.5f, 200}));
}

TEST_F(NodeTest, MissingPictureGivesAnEmptySpriteAndOneLogLine) {
    Sprite* s = add(Sprite::create("nowhere.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    int lines = 0;
    // A trace line holds the frame number, the kind and the detail; the number is 0 as the test
    // runs no frame. Counting the matches also catches a message logged twice.
    for (const auto& l : trace().lines()) lines += l == "0 log missing picture: nowhere.png" ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenOrderOfAdding) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    layer->addChild(a, 5);
    // b comes between a and c but has the lower z-order, so it moves to the front of the list
    // while a and c, equal at 5, keep their order.
    layer->addChild(b, 0);
    layer->addChild(c, 5);
    const auto& kids = layer->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], a);
    EXPECT_EQ(kids[2], c);
}

TEST_F(NodeTest, LayerScalesAboutItsAnchorButPlacesItsCorner) {
    // A screen layer with anchor (0.5, 1) scaled vertically keeps its top edge.
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScale(1.0f, 1.25f);
    const Vec2 top = layer->convertToWorldSpace({512, 768});
    const Vec2 bottom = layer->convertToWorldSpace({512, 0});
    EXPECT_NEAR(top.y, 768, 1e-3);
    // The pivot is the top edge, so y = 0 lands at 768 + (0 - 768) * 1.25 = -192. Were the anchor
    // also put at the layer's position, as for a sprite, the top would be at 0 and not 768.
    EXPECT_NEAR(bottom.y, 768 - 960, 1e-3);
}

TEST_F(NodeTest, PngHeaderGivesThePictureSize) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
                                 'R',  0,   0,   1,   44,   0,    0,    0,    90, 8, 6, 0,  0,   0};
    {
        std::FILE* f = std::fopen((dir / "tile.png").c_str(), "wb");
        std::fwrite(png, 1, sizeof png, f);
        // Closing writes out the buffered bytes, which must be on disk before the catalogue reads
        // them.
        std::fclose(f);
        f = std::fopen((dir / "fake.png").c_str(), "wb");
        std::fputs("not a png at all, really not", f);
        std::fclose(f);
    }
    AssetCatalog::instance().setAssetFolder(dir);
    // tile.png was never registered with setSize, and its file ends before any picture data, so
    // the size can only come from the header.
    EXPECT_EQ(AssetCatalog::instance().sizeOf("tile.png"), Size(300, 90));
    EXPECT_FALSE(AssetCatalog::instance().sizeOf("fake.png").has_value());
    EXPECT_FALSE(AssetCatalog::instance().sizeOf("absent.png").has_value());
    std::filesystem::remove_all(dir);
}

}  // namespace
