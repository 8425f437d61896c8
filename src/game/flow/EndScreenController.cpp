/*
 * Fills in and opens the panel for one of two endings, and leads back to the start screen. Both
 * endings go through Show, which uses the panel's own active switch as its only record of an
 * ending already shown. Nothing here switches the panel off again, so the first ending holds.
 */
#include "game/flow/EndScreenController.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/flow/KepReviveLevel.hpp"
#include "ui/Text.hpp"

namespace kep {

void EndScreenController::Reflect(TypeBuilder<EndScreenController>& t) {
    t.Field("Panel", &EndScreenController::Panel);
    t.Field("Title", &EndScreenController::Title);
    t.Field("Body", &EndScreenController::Body);
    t.Field("EscapeTitle", &EndScreenController::EscapeTitle);
    t.Field("EscapeText", &EndScreenController::EscapeText);
    t.Field("TrappedTitle", &EndScreenController::TrappedTitle);
    t.Field("TrappedText", &EndScreenController::TrappedText);
    t.Operation("ShowEscape", &EndScreenController::ShowEscape);
    t.Operation("ShowTrapped", &EndScreenController::ShowTrapped);
    t.Operation("QuitToStartScreen", &EndScreenController::QuitToStartScreen);
}

bool EndScreenController::Showing() const {
    // An unset panel counts as not showing, so the guard in Show then lets every call through.
    const SceneObject* panel = Panel.Get();
    return panel && panel->ActiveSelf();
}

void EndScreenController::ShowEscape() { Show(EscapeTitle, EscapeText); }
void EndScreenController::ShowTrapped() { Show(TrappedTitle, TrappedText); }

void EndScreenController::Show(const std::string& title, const std::string& body) {
    if (Showing()) return;
    // The texts are set before the panel is switched on, so it never opens with old wording. Title
    // and Body are optional, each on its own.
    if (Text* t = Title.Get()) t->SetText(title);
    if (Text* b = Body.Get()) b->SetText(body);
    if (SceneObject* panel = Panel.Get()) panel->SetActive(true);
}

void EndScreenController::QuitToStartScreen() {
    // The scene name is fixed here, so renaming that scene means changing this line too.
    KepReviveLevel::GoToLevel(GetRuntime(), "StartScreen");
}

}  // namespace kep
