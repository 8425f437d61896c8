/*
 * Moves a behaviour between its enabled and disabled states, keeping the runtime's lists and its
 * routines in step with the change.
 */
#include "engine/Component.hpp"

#include "engine/Log.hpp"
#include "engine/Routine.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

const std::string& Component::Name() const { return _object->Name(); }

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake, or under an inactive object, only the switch changes and no callback runs
    // here.
    if (!_awoken || !GetObject().ActiveInHierarchy()) return;
    if (enabled && !_activeAndEnabled) EnableInternal();
    else if (!enabled && _activeAndEnabled) DisableInternal();
}

void Behaviour::EnableInternal() {
    // Set before OnEnable, since code called from there, such as AudioSource::Play, refuses to run
    // while this is false.
    _activeAndEnabled = true;
    Runtime& rt = GetRuntime();
    rt.Register(*this);
    if (!_started && !_startQueued) rt.QueueStart(*this);
    OnEnable();
}

void Behaviour::DisableInternal() {
    // Cleared first, so a routine started from OnDisable is refused rather than left running after
    // StopAll.
    _activeAndEnabled = false;
    Runtime& rt = GetRuntime();
    rt.Unregister(*this);
    rt.Routines().StopAll(*this);
    OnDisable();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!_activeAndEnabled) {
        Log::Warning("Routine couldn't be started because '" + Name() + "' is not active and enabled");
        return {};
    }
    return GetRuntime().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { GetRuntime().Routines().Stop(handle); }
void Behaviour::StopAllRoutines() { GetRuntime().Routines().StopAll(*this); }

}  // namespace kep
