#pragma once

namespace kep {

class TypeRegistry;

// The achievements (records, manager, tracker, file, window, pop-up) and photo capture.
void RegisterAchievementTypes(TypeRegistry& registry);

}  // namespace kep
