#include "game/ai/EnemyAiSupport.hpp"

#include <optional>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneManager.hpp"
#include "engine/SceneObject.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::enemyai {

std::optional<CharacterHideAbility*> SettledHideAbility(Runtime& runtime) {
    // What a walk through the scene would meet first: the first hide ability on an active object, in
    // scene order. There is seldom more than one, and then the list of them answers at once; a
    // level with five hundred enemies would otherwise walk the scene on each one's first look.
    CharacterHideAbility* only = nullptr;
    int active = 0;
    for (CharacterHideAbility* hide : CharacterHideAbility::Existing()) {
        if (!hide->IsAttached() || &hide->GetRuntime() != &runtime || !hide->GetObject().ActiveInHierarchy())
            continue;
        only = hide;
        if (++active > 1) break;
    }
    if (active == 0) return nullptr;
    if (active == 1) {
        const Scene& scene = only->GetObject().GetScene();
        if (&scene == &runtime.Scenes().ActiveScene() || &scene == &runtime.Scenes().PersistentScene())
            return only;
    }
    return std::nullopt;
}

Transform* FindHidingPlayer(const Component& component) {
    Runtime& runtime = component.GetRuntime();
    const std::optional<CharacterHideAbility*> settled = SettledHideAbility(runtime);
    CharacterHideAbility* hide = settled ? *settled : runtime.FindObjectOfType<CharacterHideAbility>();
    return hide ? &hide->GetTransform() : nullptr;
}

void WarnMissingPathfinder(const Component& component, std::string_view name) {
    Log::Warning(component.GetObject().Path() + ": " + std::string(name) +
                 " needs the pathfinding ability (CharacterPathfinder2D) on its character");
}

float FrameTime(const Component& component) { return component.GetRuntime().GetTime().deltaTime; }

}  // namespace kep::enemyai
