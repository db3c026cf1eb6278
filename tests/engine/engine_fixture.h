#pragma once
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace enginetest {

constexpr float kDt = 1.0f / 60.0f;

// A running scene with one layer, and a frame stepper.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::trace().clear();
        engine::SceneManager::instance().reset();
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::SceneManager::instance().runWithScene(scene);
    }
    void TearDown() override {
        engine::SceneManager::instance().reset();
        engine::trace().clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::SceneManager::instance().mainLoop();
    }
    // A node added to the running layer.
    template <class T = engine::Node>
    T* add(T* node) {
        layer->addChild(node);
        return node;
    }

    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};

}  // namespace enginetest
