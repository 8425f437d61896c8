/*
 * Lets the character hide in an area it stands in. Trigger contacts of the character's body grant
 * or withdraw the ability's permission and remember the area's HideOut; while it is permitted, the
 * interact button calls Hide, which switches between hidden and visible. Hiding moves the
 * character, freezes it and shows the overlay, and the next call undoes this. Game events about
 * the HUD decide whether contacts count, and a shared list holds every existing instance.
 */
#include "game/player/CharacterHideAbility.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/InputManager.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/player/HideOut.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

namespace {
// Never destroyed: a runtime that outlives the function-local statics (one held in a global) still
// destroys its hide abilities, and they take themselves off this list.
std::vector<CharacterHideAbility*>& Registry() {
    static auto* existing = new std::vector<CharacterHideAbility*>();
    return *existing;
}
}  // namespace

CharacterHideAbility::CharacterHideAbility() {
    AbilityPermitted = false;
    // Listed from construction on, so Existing() also returns abilities that are not initialised
    // or enabled yet.
    Registry().push_back(this);
}

CharacterHideAbility::~CharacterHideAbility() {
    auto& existing = Registry();
    const auto it = std::find(existing.begin(), existing.end(), this);
    // The last entry takes the place of the removed one, which saves shifting the rest but means
    // the list keeps no order.
    if (it != existing.end()) {
        *it = existing.back();
        existing.pop_back();
    }
}

const std::vector<CharacterHideAbility*>& CharacterHideAbility::Existing() {
    return Registry();
}

void CharacterHideAbility::Initialization() {
    CharacterAbility::Initialization();
    // Permission comes only from touching an area, so initialisation starts without it. This is
    // why the contact handlers initialise first: run later, this line would cancel what they
    // granted.
    PermitAbility(false);
    _characterRotation2D = _character ? _character->FindAbility<CharacterRotation2D>() : nullptr;
    if (!_characterRotation2D) Log::Error("This Character has no CharacterRotation2D script attached to it");
}

bool CharacterHideAbility::CheckConditions(const SceneObject& object) const {
    return TargetLayerMask.Contains(object.Layer()) && allowInteraction;
}

const Collider2D* CharacterHideAbility::BodyCollider() const {
    const SceneObject& owner = _character ? _character->GetObject() : GetObject();
    // Takes the first solid, simulated collider on the character's own object. Triggers are
    // skipped, and null means there is no such body at the moment.
    for (const Collider2D* c : owner.GetComponents<Collider2D>())
        if (!c->isTrigger && c->IsSimulated()) return c;
    return nullptr;
}

bool CharacterHideAbility::BodyTouches(const Collider2D& other) const {
    const Collider2D* body = BodyCollider();
    if (!body) return true;  // no body of its own: every contact of the object counts
    return PhysicsWorld::Of(GetRuntime()).IsInContact(*body, other);
}

void CharacterHideAbility::OnTriggerEnter2D(Collider2D& other) {
    // Contacts of the first step arrive before Start; initialisation must not undo them.
    EnsureInitialized();
    // Contacts of the character's other colliders (a footstep trigger on a child) arrive here too;
    // only the character's own body stands in an area.
    if (BodyCollider()) {
        if (!BodyTouches(other)) return;
        // One entry per area, however many of the character's colliders report it, since
        // OnTriggerExit2D erases a single entry.
        if (std::find(_bodyContacts.begin(), _bodyContacts.end(), other.Id()) == _bodyContacts.end())
            _bodyContacts.push_back(other.Id());
    }
    if (!CheckConditions(other.GetObject())) return;
    // Permission is given even if the area has no HideOut component; Hide then logs a warning and
    // skips the move.
    PermitAbility(true);
    _hideOut = other.GetObject().GetComponent<HideOut>();
}

void CharacterHideAbility::OnTriggerExit2D(Collider2D& other) {
    EnsureInitialized();
    if (BodyCollider()) {
        // Example: a footstep trigger leaves the area while the body stays. The id is listed but
        // BodyTouches is still true, so the permission remains; once the body is out as well, the
        // entry goes.
        auto it = std::find(_bodyContacts.begin(), _bodyContacts.end(), other.Id());
        // Some other collider of the character left, or the body is still inside.
        if (it == _bodyContacts.end() || BodyTouches(other)) return;
        _bodyContacts.erase(it);
    }
    if (!CheckConditions(other.GetObject())) return;
    PermitAbility(false);
    _hideOut.Reset();
}

void CharacterHideAbility::HandleInput() {
    if (!AbilityAuthorized()) return;
    // This applies in both directions: a detected character can neither enter nor leave its hiding
    // place by button unless allowHideOnDetected is set. A direct call of Hide skips these checks.
    if (isDetected && !allowHideOnDetected) return;
    if (CurrentCondition() == ConditionStates::Paused) return;
    InputManager* input = _inputManager.Get();
    if (input && input->InteractButton.IsDown()) Hide();
}

void CharacterHideAbility::MoveTo(const Transform* location) {
    if (!location) return;
    const Vec3 position = location->Position();
    // With a controller the jump goes through its Teleport; the transform is written directly only
    // when there is none.
    if (_controller) {
        _controller->Teleport(position);
    } else {
        GetTransform().SetPosition(position);
    }
}

void CharacterHideAbility::SetRotationFacing(bool on) {
    if (CharacterRotation2D* rotation = _characterRotation2D.Get()) {
        rotation->RotateToFaceMovementDirection = on;
        rotation->RotateToFaceWeaponDirection = on;
    }
}

void CharacterHideAbility::Hide() {
    if (!isHidden) {
        // The flag changes before the event, so listeners of OnHidden already see the new state,
        // but the overlay, the move and the freeze come after them.
        isHidden = true;
        OnHidden.Invoke();
        if (SceneObject* overlay = blackout.Get()) overlay->SetActive(true);
        if (Collider2D* blocking = _hideOutBlockingCollider.Get()) blocking->GetObject().SetActive(true);
        if (HideOut* hideOut = _hideOut.Get()) {
            hideOut->SetOccupied();
            MoveTo(hideOut->GetHideLocation());
        } else {
            Log::Warning("Hideout not found");
        }
        // Freezing happens even without a hideout. The reason given here must match the one in the
        // UnFreeze call below.
        if (_character) _character->Freeze(FreezeReasons::Hiding);
        SetRotationFacing(false);
    } else {
        isHidden = false;
        OnUnhide.Invoke();
        if (SceneObject* overlay = blackout.Get()) overlay->SetActive(false);
        if (Collider2D* blocking = _hideOutBlockingCollider.Get()) blocking->GetObject().SetActive(false);
        // Uses the HideOut held at this moment, which contacts may have replaced or reset since
        // hiding.
        if (HideOut* hideOut = _hideOut.Get()) {
            hideOut->SetEmpty();
            MoveTo(hideOut->GetUnhideLocation());
        } else {
            Log::Warning("Hideout not found");
        }
        if (_character) _character->UnFreeze(FreezeReasons::Hiding);
        SetRotationFacing(true);
    }
}

void CharacterHideAbility::Detected(bool status) {
    // The events fire on every call, not only on a change: two calls with true invoke OnDetected
    // twice.
    isDetected = status;
    if (status) {
        OnDetected.Invoke();
    } else {
        OnEscape.Invoke();
    }
}

void CharacterHideAbility::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    // A search by name sees active objects only: the overlay must be active when the level starts,
    // and is hidden here on the first frame.
    if (!blackout) blackout = GetRuntime().Find(kBlackOutName);
    SceneObject* overlay = blackout.Get();
    // While hidden, the overlay belongs to Hide and must stay on; otherwise it is switched off
    // whenever it is found active.
    if (overlay && !isHidden && overlay->ActiveSelf()) overlay->SetActive(false);
}

void CharacterHideAbility::OnGameEvent(const GameEvent& gameEvent) {
    // The flag works through CheckConditions: while the HUD is up, entering or leaving an area
    // changes neither the permission nor _hideOut.
    if (gameEvent.EventName == "HUDActivated") {
        allowInteraction = false;
    } else if (gameEvent.EventName == "HUDDeactivated") {
        allowInteraction = true;
    }
}

void CharacterHideAbility::OnAbilityEnable() {
    CharacterAbility::OnAbilityEnable();
    GameEventManager::AddListener(this);
}

void CharacterHideAbility::OnAbilityDisable() {
    // Undoes OnAbilityEnable in reverse order: the listener goes first, then the base class.
    GameEventManager::RemoveListener(this);
    CharacterAbility::OnAbilityDisable();
}

void CharacterHideAbility::Reflect(TypeBuilder<CharacterHideAbility>& t) {
    t.Base<CharacterAbility>();
    t.Field("TargetLayerMask", &CharacterHideAbility::TargetLayerMask);
    t.Field("_hideOutBlockingCollider", &CharacterHideAbility::_hideOutBlockingCollider);
    t.Field("allowHideOnDetected", &CharacterHideAbility::allowHideOnDetected);
    t.Field("OnHidden", &CharacterHideAbility::OnHidden);
    t.Field("OnUnhide", &CharacterHideAbility::OnUnhide);
    t.Field("OnDetected", &CharacterHideAbility::OnDetected);
    t.Field("OnEscape", &CharacterHideAbility::OnEscape);
    t.Operation("Hide", &CharacterHideAbility::Hide);
    t.Operation("Detected", &CharacterHideAbility::Detected);
}

}  // namespace kep
