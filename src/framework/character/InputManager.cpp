/*
 * Turns button and axis requests into reads of the runtime's input source, using names that depend
 * on PlayerID. Buttons and movement share one precedence: detection off wins, then a forced value,
 * then the real device.
 */
#include "framework/character/InputManager.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {
namespace {
constexpr const char* kDefaultPlayer = "Player1";

Vec2 ClampLength1(Vec2 v) {
    const float sqr = SqrLength(v);
    // Only longer vectors are scaled: (1, 1) becomes about (0.71, 0.71), so diagonals gain no
    // speed, while a half-tilted (0.5, 0) passes unchanged.
    return sqr > 1.0f ? v / std::sqrt(sqr) : v;
}
}  // namespace

ButtonState InputButton::State() const {
    if (!_owner->InputDetectionActive) return ButtonState::Off;
    if (_forced) return *_forced;
    // The name is cached to avoid building a string on each read; the empty name triggers the
    // first build.
    if (_sourceName.empty() || _sourcePlayer != _owner->PlayerID) {
        _sourcePlayer = _owner->PlayerID;
        _sourceName = _owner->SourceName(_buttonID);
    }
    return _owner->Source().GetButtonState(_sourceName);
}

std::string InputManager::SourceName(const std::string& id) const {
    if (PlayerID == kDefaultPlayer) return id;
    return PlayerID + "_" + id;
}

const InputSource& InputManager::Source() const {
    return GetRuntime().Input();
}

Vec2 InputManager::PrimaryMovement() const {
    if (!InputDetectionActive) return Vec2::Zero();
    if (_forcedMovement) return ClampLength1(*_forcedMovement);
    const InputSource& source = Source();
    return ClampLength1({source.GetAxis(SourceName("Horizontal")), source.GetAxis(SourceName("Vertical"))});
}

void InputManager::Reflect(TypeBuilder<InputManager>& t) {
    t.Field("PlayerID", &InputManager::PlayerID);
    t.Field("InputDetectionActive", &InputManager::InputDetectionActive);
    t.Operation("SetInputDetectionActive", &InputManager::SetInputDetectionActive);
}

}  // namespace kep
