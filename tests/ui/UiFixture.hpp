#pragma once
// A runtime with one 1280x720 canvas on a screen of the same size, so canvas units are pixels.
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/RectTransform.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep::uitest {

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() : canvasObject(rt.CreateObject("Canvas")), canvas(canvasObject.AddComponent<Canvas>()) {}

    // A fixed-size element whose top-left corner is at (x, y) of its parent.
    SceneObject& Box(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
        SceneObject& o = rt.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = {w, h};
        return o;
    }
    SceneObject& Box(const std::string& name, float x, float y, float w, float h) {
        return Box(canvasObject, name, x, y, w, h);
    }

    UIEventSystem& Events() { return UIEventSystem::Of(rt); }
    void Frame(float dt = 0.02f) { rt.Tick(dt); }
    void Click(Vec2 p) {
        Events().Click(p);
        Events().ProcessEvents();
    }

    Runtime rt;
    SceneObject& canvasObject;
    Canvas& canvas;
};

}  // namespace kep::uitest
