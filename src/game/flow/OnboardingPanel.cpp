/*
 * Steps through a list of text lines in a panel and reports how it ended, through OnFinished or
 * OnSkipped. The panel's own active switch serves as the open state, and _line is the index of the
 * line shown.
 */
#include "game/flow/OnboardingPanel.hpp"

#include "engine/TypeRegistry.hpp"
#include "ui/Text.hpp"

namespace kep {

void OnboardingPanel::Reflect(TypeBuilder<OnboardingPanel>& t) {
    t.Field("Panel", &OnboardingPanel::Panel);
    t.Field("Body", &OnboardingPanel::Body);
    t.Field("Progress", &OnboardingPanel::Progress);
    t.Field("Lines", &OnboardingPanel::Lines);
    t.Field("OnFinished", &OnboardingPanel::OnFinished);
    t.Field("OnSkipped", &OnboardingPanel::OnSkipped);
    t.Operation("Show", &OnboardingPanel::Show).Raises({"OnFinished"});
    t.Operation("Next", &OnboardingPanel::Next).Raises({"OnFinished"});
    t.Operation("Skip", &OnboardingPanel::Skip).Raises({"OnSkipped"});
}

bool OnboardingPanel::Showing() const {
    const SceneObject* panel = Panel.Get();
    return panel && panel->ActiveSelf();
}

void OnboardingPanel::Show() {
    _line = 0;
    if (Lines.empty()) {
        // With no lines the panel is not opened, but whoever waits for OnFinished can still go on.
        OnFinished.Invoke();
        return;
    }
    if (SceneObject* panel = Panel.Get()) panel->SetActive(true);
    ShowLine();
}

void OnboardingPanel::ShowLine() {
    if (Text* body = Body.Get()) body->SetText(Lines[_line]);
    if (Text* progress = Progress.Get())
        progress->SetText(std::to_string(_line + 1) + " / " + std::to_string(Lines.size()));
}

void OnboardingPanel::Next() {
    if (!Showing()) return;
    // With three lines the progress runs "1 / 3" to "3 / 3"; the next call finds 2 + 1 not below 3
    // and finishes.
    if (_line + 1 < Lines.size()) {
        ++_line;
        ShowLine();
        return;
    }
    // Closed before the hook runs, so a listener may call Show again without its panel being shut
    // afterwards.
    Close();
    OnFinished.Invoke();
}

void OnboardingPanel::Skip() {
    if (!Showing()) return;
    Close();
    OnSkipped.Invoke();
}

void OnboardingPanel::Close() {
    if (SceneObject* panel = Panel.Get()) panel->SetActive(false);
}

}  // namespace kep
