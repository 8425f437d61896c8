#pragma once
// A subsystem that the runtime owns and steps at fixed points of the frame (physics, the
// pathfinding service, ...). Services are stepped in the order they were added.
namespace kep {

class Runtime;
class Scene;

class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    // Before anything else of the frame, after input.
    virtual void OnFrameStart(Runtime&) {}
    // After FixedUpdate of every behaviour, once per fixed step.
    virtual void OnFixedStep(Runtime&, float /*fixedDeltaTime*/) {}
    // After LateUpdate, before scene loads and destroys are committed.
    virtual void OnFrameEnd(Runtime&) {}
    // A scene is about to be torn down.
    virtual void OnSceneUnloading(Runtime&, Scene&) {}
};

}  // namespace kep
