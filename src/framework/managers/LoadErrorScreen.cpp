/*
 * Fills two text fields once at start, with the level that LoadingScreen recorded as failed and
 * the reason the scene loader kept, then waits for a button press or a call to Return. The way
 * back goes through LoadingScreen::LoadScene, so it passes through the loading scene too when one
 * is registered.
 */
#include "framework/managers/LoadErrorScreen.hpp"

#include "engine/FieldCodec.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "ui/Text.hpp"

namespace kep {

void LoadErrorScreen::Reflect(TypeBuilder<LoadErrorScreen>& t) {
    t.Field("LevelText", &LoadErrorScreen::LevelText);
    t.Field("ReasonText", &LoadErrorScreen::ReasonText);
    t.Field("ReturnSceneName", &LoadErrorScreen::ReturnSceneName);
    t.Field("ReturnButton", &LoadErrorScreen::ReturnButton);
    t.Operation("Return", &LoadErrorScreen::Return);
}

void LoadErrorScreen::Start() {
    Runtime& runtime = GetRuntime();
    const std::string level = LoadingScreen::FailedScene(runtime);
    if (Text* text = LevelText.Get())
        text->SetText(level.empty() ? "The level could not be loaded." : "'" + level + "' could not be loaded.");
    if (Text* text = ReasonText.Get()) {
        const SceneLoadFailure* failure = LastSceneLoadFailure(runtime);
        // The whole message is in the log; the screen shows what fits on a line.
        constexpr std::size_t kShown = 90;
        // The loader's last failure may belong to another scene, so its reason counts only when
        // the names match; otherwise the text is emptied.
        std::string reason = failure && failure->scene == level ? failure->error.ToString() : std::string();
        // A reason of 100 bytes becomes its first 87 plus three dots, while one of exactly 90
        // stays whole.
        if (reason.size() > kShown) reason = reason.substr(0, kShown - 3) + "...";
        text->SetText(reason);
    }
}

void LoadErrorScreen::Update() {
    if (!ReturnButton.empty() && GetRuntime().Input().GetButtonDown(ReturnButton)) Return();
}

void LoadErrorScreen::Return() {
    if (_returning) return;
    _returning = true;
    // A refused load clears the flag again, or the button would stay dead on this screen.
    if (!LoadingScreen::LoadScene(GetRuntime(), ReturnSceneName)) _returning = false;
}

}  // namespace kep
