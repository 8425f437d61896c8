/*
 * Picks one line of text when the loading screen starts and again on each ShowNewTip call. The
 * one-time text has priority and uses itself up: showing it changes both the stored setting and
 * the field, so later calls go to the phrases.
 */
#include "game/flow/LoadingScreenTips.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Text.hpp"

namespace kep {

void LoadingScreenTips::Reflect(TypeBuilder<LoadingScreenTips>& t) {
    t.Field("defaultTextAtStart", &LoadingScreenTips::defaultTextAtStart);
    t.Field("phrases", &LoadingScreenTips::phrases);
    t.Field("tipText", &LoadingScreenTips::tipText);
    t.Operation("ShowNewTip", &LoadingScreenTips::ShowNewTip);
}

void LoadingScreenTips::Start() {
    defaultTextAtStart = GetRuntime().GetPrefs().GetString(PrefsKey, defaultTextAtStart);
    ShowNewTip();
}

void LoadingScreenTips::ShowNewTip() {
    std::string tip;
    if (!defaultTextAtStart.empty()) {
        tip = defaultTextAtStart;
        Prefs& prefs = GetRuntime().GetPrefs();
        prefs.SetString(PrefsKey, "");
        // Saved at once, so the text still counts as shown if the game is closed during loading.
        prefs.Save();
        defaultTextAtStart.clear();
    } else if (!phrases.empty()) {
        // With three phrases the valid indexes are 0 to 2, so this relies on Range leaving out its
        // upper bound.
        const int index = GetRuntime().GetRandom().Range(0, static_cast<int>(phrases.size()));
        tip = phrases[static_cast<std::size_t>(index)];
    } else {
        tip = "No tips available.";
    }
    if (Text* text = tipText.Get()) text->SetText(std::move(tip));
}

}  // namespace kep
