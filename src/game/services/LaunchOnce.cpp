/*
 * Adds a name to a set kept in the runtime's services; emplace reports whether it was new.
 */
#include "game/services/LaunchOnce.hpp"

#include <memory>

#include "engine/Runtime.hpp"

namespace kep {

bool LaunchOnce::First(Runtime& runtime, std::string_view what) {
    auto* once = runtime.GetService<LaunchOnce>();
    if (!once) once = &runtime.AddService(std::make_unique<LaunchOnce>());
    return once->_done.emplace(what).second;
}

}  // namespace kep
