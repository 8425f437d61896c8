/*
 * Loads a small HUD from JSON on disk and checks that it comes up as a working interface. The
 * fixture registers the component types, writes the scene file and registers the content
 * directory, in that order, before the test loads the scene by name. The test then reads the
 * components, compares the draw list built from them, and clicks the button to see its
 * data-defined hooks change the slider, the label and the menu, and so the next draw list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Button.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/InputField.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"
#include "ui/UiTree.hpp"
#include "ui/UiTypes.hpp"

namespace kep {
namespace {

// Objects refer to each other by full path from the root. The slider names the label under Start,
// which appears later in the data, so references cannot be resolved while reading straight
// through. Two values break their own limits: the slider's 5 against a maximum of 1, and the
// three-letter text against a limit of 2.
constexpr const char* kHud = R"({
  "objects": [
    { "name": "HUD", "components": [ { "type": "Canvas", "sortingOrder": 2 }, { "type": "UIRaycaster" } ],
      "children": [
        { "name": "Volume",
          "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [20, 20], "sizeDelta": [200, 20] },
            { "type": "Image", "color": "#202020" },
            { "type": "Slider", "maxValue": 1, "value": 5,
              "fillRect": { "object": "HUD/Volume/Fill", "component": "RectTransform" },
              "onValueChanged": [ { "target": "HUD/Start/Label", "component": "Text", "call": "SetText",
                                    "arg": "changed" } ] } ],
          "children": [
            { "name": "Fill", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Image", "color": "#00FF00" } ] } ] },
        { "name": "Start",
          "components": [
            { "type": "RectTransform", "sizeDelta": [240, 60] },
            { "type": "Image", "sprite": "button", "raycastTarget": true },
            { "type": "Button", "colors": { "highlightedColor": "#FFFF00" },
              "onClick": [ { "target": "HUD/Volume", "component": "Slider", "call": "SetValue", "arg": 0.25 },
                           { "target": "HUD/Menu", "component": "CanvasGroup", "call": "Hide" } ] } ],
          "children": [
            { "name": "Label", "components": [
                { "type": "Text", "text": "New Game", "font": "DejaVuSans", "fontSize": 24,
                  "alignment": "MiddleCenter", "color": "#FFFFFF" } ] } ] },
        { "name": "Menu",
          "components": [ { "type": "CanvasGroup", "alpha": 0.5 },
                          { "type": "InputField", "text": "abc", "characterLimit": 2 } ],
          "children": [ { "name": "Backdrop", "components": [ { "type": "Image", "raycastTarget": false } ] } ] } ] } ]
})";

class UiDataTest : public ::testing::Test {
  protected:
    UiDataTest() {
        TypeRegistry& registry = TypeRegistry::Global();
        RegisterEngineTypes(registry);
        RegisterUiTypes(registry);
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("kep-ui-" + std::to_string(::getpid())) / "content";
        std::filesystem::create_directories(dir / "scenes");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the scenes are registered.
        std::ofstream(dir / "scenes" / "Hud.json") << kHud;
        RegisterContentScenes(rt.Scenes(), dir);
    }
    ~UiDataTest() override {
        std::error_code ec;
        // Removes the per-process directory above "content", not just "content" itself. The
        // error_code overload reports failure without throwing, which would end the program from a
        // destructor.
        std::filesystem::remove_all(dir.parent_path(), ec);
    }
    std::filesystem::path dir;
    Runtime rt;
};

TEST_F(UiDataTest, SceneDataBuildsAWorkingTreeThatTheDrawListShows) {
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Hud"));
    auto* slider = rt.Find("HUD/Volume")->GetComponent<Slider>();
    auto* label = rt.Find("HUD/Start/Label")->GetComponent<Text>();
    auto* field = rt.Find("HUD/Menu")->GetComponent<InputField>();
    auto* menu = rt.Find("HUD/Menu")->GetComponent<CanvasGroup>();
    ASSERT_TRUE(slider && label && field && menu);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f) << "clamped on waking";
    // Had the clamp from 5 to 1 fired onValueChanged, its hook would have set this text to
    // "changed".
    EXPECT_EQ(label->text, "New Game") << "clamping on waking is not a change";
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(field->GetText(), "ab");

    // Another canvas below the HUD: its items come first.
    SceneObject& backObject = rt.CreateObject("Back");
    backObject.AddComponent<Canvas>();
    backObject.AddComponent<Image>().color = Color::Blue();

    // Twice the 1280x720 reference in both directions, giving scale 2; it has to be set before the
    // draw list is built, since the rects come out in pixels.
    UIEventSystem::Of(rt).SetScreenSize({2560, 1440});
    std::vector<UiDrawItem> items = BuildUiDrawList(rt);
    ASSERT_EQ(items.size(), 6u);
    std::vector<std::string> order;
    for (const UiDrawItem& item : items) order.push_back(item.graphic->GetObject().Name());
    // Back was created last yet is drawn first, because HUD has sortingOrder 2. Within HUD,
    // parents precede their children and siblings keep the data's order; Menu has no graphic of
    // its own, so only its Backdrop appears.
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Volume", "Fill", "Start", "Label", "Backdrop"}));
    // Volume sits at (20, 20) with size 200x20, doubled to pixels; Fill spans all of it because
    // the value equals the maximum.
    EXPECT_EQ(items[2].rect, (UiRect{40, 40, 400, 40})) << "full fill, in pixels at scale 2";
    EXPECT_EQ(items[3].image->sprite, "button");
    EXPECT_EQ(items[4].text->text, "New Game");
    EXPECT_FLOAT_EQ(items[4].text->fontSize * items[4].scale, 48.0f);
    EXPECT_EQ(items[5].color, (Color{1, 1, 1, 0.5f})) << "the menu group's alpha";

    // The button's hook drives the slider and hides the menu; the slider's hook relabels.
    ASSERT_TRUE(UIEventSystem::Of(rt).ClickOn(*rt.Find("HUD/Start")));
    rt.Tick(0.02f);
    // One click runs a chain: onClick sets the slider to 0.25, that change fires onValueChanged,
    // which sets the label, and the second onClick entry hides the menu.
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    EXPECT_EQ(label->text, "changed");
    EXPECT_EQ(menu->alpha, 0.0f);
    // The earlier list is a snapshot, so it must be rebuilt to show the changes. Backdrop was
    // last, so the other items keep their indexes.
    items = BuildUiDrawList(rt);
    ASSERT_EQ(items.size(), 5u) << "the hidden menu is not drawn";
    // 0.25 of the full 400 pixels is 100.
    EXPECT_EQ(items[2].rect, (UiRect{40, 40, 100, 40})) << "a quarter full";
    EXPECT_EQ(items[3].color, Color::Yellow()) << "the pointer still hovers the button";
}

}  // namespace
}  // namespace kep
