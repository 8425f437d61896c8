/*
 * Turns an object's transform, active flag and component switches into a JSON text and back,
 * passing through a State whose parts are optional. Saving goes through CaptureState and
 * FormatState, loading through ParseState and ApplyState. An empty part means "leave alone" all
 * the way: a part switched off at save time gets no key, and a missing key applies nothing.
 * FormatState and ParseState must agree on the key names, because an unknown key rejects the whole
 * text.
 */
#include "framework/save/PersistentObject.hpp"

#include <map>
#include <random>
#include <typeinfo>

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/RecordCodec.hpp"
#include "framework/save/SaveJson.hpp"

namespace kep {
namespace {

// Tries the registry's name, then the component's own, then the compiler's. The last differs
// between compilers, so a text holding it matches only where the same name is produced. Saving and
// loading both come through here, which keeps the names comparable.
std::string TypeNameOf(const Component& c) {
    std::string name(TypeRegistry::Global().NameOf(c));
    if (name.empty()) name = c.TypeName();
    if (name.empty()) name = typeid(c).name();
    return name;
}

// Only the ending counts: "SpriteRenderer" is a renderer, "RendererGroup" is not.
bool IsRenderer(const std::string& typeName) {
    return typeName.ends_with("Renderer");
}

// The object's behaviours of one kind, with their type names, in component order.
std::vector<std::pair<std::string, Behaviour*>> BehavioursOf(const SceneObject& object, bool renderers) {
    std::vector<std::pair<std::string, Behaviour*>> out;
    for (const auto& c : object.Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // Components that are not Behaviours are left out. The PersistentObject is a Behaviour
        // itself, so its own enabled switch is saved and restored with the others.
        if (b == nullptr) continue;
        std::string name = TypeNameOf(*b);
        if (IsRenderer(name) == renderers) out.emplace_back(std::move(name), b);
    }
    return out;
}

// Pairs each saved entry with the live component of the same type and the same rank within that
// type, so adding or removing components of other types does not disturb the match.
void ApplyEnabled(const SceneObject& object, bool renderers,
                  const std::vector<PersistentObject::ComponentState>& states) {
    const auto live = BehavioursOf(object, renderers);
    std::map<std::string, int> seen;
    for (const PersistentObject::ComponentState& s : states) {
        // Rank of this entry among those of its type: saved Door, Lamp, Door get 0, 0, 1.
        int index = seen[s.type]++;
        for (const auto& [name, behaviour] : live) {
            if (name != s.type) continue;
            // Counts down over live components of the type. For the second Door, index is 1 at the
            // first live Door and 0 at the second, which is set. With only one live Door the loop
            // runs out and the entry is ignored.
            if (index-- == 0) {
                behaviour->SetEnabled(s.enabled);
                break;
            }
        }
    }
}

}  // namespace

void PersistentObject::Reflect(TypeBuilder<PersistentObject>& t) {
    t.Field("UniqueID", &PersistentObject::UniqueID);
    t.Field("SavePosition", &PersistentObject::SavePosition);
    t.Field("SaveLocalRotation", &PersistentObject::SaveLocalRotation);
    t.Field("SaveLocalScale", &PersistentObject::SaveLocalScale);
    t.Field("SaveActiveState", &PersistentObject::SaveActiveState);
    t.Field("SaveActiveAndEnabledStates", &PersistentObject::SaveActiveAndEnabledStates);
    t.Field("SaveRenderersEnabledStates", &PersistentObject::SaveRenderersEnabledStates);
    t.Operation("GenerateGuid", &PersistentObject::GenerateGuid);
}

std::string PersistentObject::GetGuid() const {
    return UniqueID.empty() ? DerivedGuid() : UniqueID;
}

// Renaming the scene or changing the object's path changes this identifier, so texts saved under
// the old one are no longer found. Objects with equal scene name and path share it; set UniqueID
// to avoid both.
std::string PersistentObject::DerivedGuid() const {
    return GetObject().GetScene().Name() + ":" + GetObject().Path();
}

std::string PersistentObject::NewGuid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 8; ++i) {
        // Only the low 16 bits are used, lowest digit first: 0x1234abcd adds "dcba". Eight words
        // of four digits make the 32.
        std::uint32_t word = device();
        for (int k = 0; k < 4; ++k, word >>= 4) id += kHex[word & 0xF];
    }
    return id;
}

// Overwrites the present identifier; a text already saved under that one will not reach this
// component again.
void PersistentObject::GenerateGuid() {
    UniqueID = NewGuid();
}

PersistentObject::State PersistentObject::CaptureState() const {
    State s;
    const Transform& t = GetTransform();
    if (SavePosition) s.position = t.Position();
    if (SaveLocalRotation) s.localRotation = t.LocalRotation();
    if (SaveLocalScale) s.localScale = t.LocalScale();
    if (SaveActiveState) s.active = GetObject().ActiveSelf();
    const auto capture = [&](bool renderers) {
        std::vector<ComponentState> out;
        // With the switch on, an object that has no such components yields an empty list, which is
        // still saved, unlike a part switched off.
        for (const auto& [name, b] : BehavioursOf(GetObject(), renderers))
            out.push_back({name, b->Enabled()});
        return out;
    };
    if (SaveActiveAndEnabledStates) s.behaviours = capture(false);
    if (SaveRenderersEnabledStates) s.renderers = capture(true);
    return s;
}

// Each part needs both its switch now and its value in the text, so a switch turned off after
// saving also stops that part from loading.
void PersistentObject::ApplyState(const State& s) {
    Transform& t = GetTransform();
    if (SavePosition && s.position) t.SetPosition(*s.position);
    if (SaveLocalRotation && s.localRotation) t.SetLocalRotation(*s.localRotation);
    if (SaveLocalScale && s.localScale) t.SetLocalScale(*s.localScale);
    // Switched off first or on last, so behaviours of an object that ends up inactive get no OnEnable.
    const bool deactivate = SaveActiveState && s.active && !*s.active;
    if (deactivate) GetObject().SetActive(false);
    if (SaveActiveAndEnabledStates && s.behaviours) ApplyEnabled(GetObject(), false, *s.behaviours);
    if (SaveRenderersEnabledStates && s.renderers) ApplyEnabled(GetObject(), true, *s.renderers);
    if (SaveActiveState && s.active && *s.active) GetObject().SetActive(true);
}

std::string PersistentObject::OnSave() {
    return FormatState(CaptureState());
}

void PersistentObject::OnLoad(const std::string& data) {
    // Parsed into a local first, so a bad text is refused before anything on the object is
    // touched.
    State state;
    std::string error;
    if (!ParseState(data, state, error)) {
        Log::Warning("PersistentObject on " + GetObject().Path() + ": saved state does not load: " + error);
        return;
    }
    ApplyState(state);
}

// Keys are written only for parts that are present, so a State with none gives an empty object,
// which ParseState accepts.
std::string PersistentObject::FormatState(const State& s) {
    SaveValue v = SaveValue::MakeObject();
    if (s.position) v.Add("position", ToSaveValue(*s.position));
    if (s.localRotation) v.Add("localRotation", *s.localRotation);
    if (s.localScale) v.Add("localScale", ToSaveValue(*s.localScale));
    if (s.active) v.Add("active", *s.active);
    if (s.behaviours) v.Add("behaviours", ToSaveValue(*s.behaviours));
    if (s.renderers) v.Add("renderers", ToSaveValue(*s.renderers));
    std::string text;
    // Type names come from the registry or the compiler and are plain ASCII, so this cannot fail.
    WriteSaveJson(v, false, text, nullptr);
    return text;
}

bool PersistentObject::ParseState(const std::string& text, State& out, std::string& error) {
    SaveValue v;
    if (!ParseSaveJson(text, v, error)) return false;
    // Valid JSON of another kind, such as a bare number or a list, is refused here.
    if (!v.Is(SaveValue::Kind::Object)) {
        error = "expected an object";
        return false;
    }
    // Filled on the side and moved to out only at the end, so a failure at a late key leaves out
    // untouched.
    State s;
    for (const SaveMember& m : v.AsObject()) {
        bool ok = false;
        if (m.key == "position") {
            // emplace creates the part and the conversion fills it in. If that fails, the
            // half-filled part is discarded along with s.
            ok = FromSaveValue(m.value, s.position.emplace(), false, error, m.key);
        } else if (m.key == "localRotation") {
            ok = FromSaveValue(m.value, s.localRotation.emplace(), false, error, m.key);
        } else if (m.key == "localScale") {
            ok = FromSaveValue(m.value, s.localScale.emplace(), false, error, m.key);
        } else if (m.key == "active") {
            ok = FromSaveValue(m.value, s.active.emplace(), false, error, m.key);
        } else if (m.key == "behaviours") {
            ok = FromSaveValue(m.value, s.behaviours.emplace(), false, error, m.key);
        } else if (m.key == "renderers") {
            ok = FromSaveValue(m.value, s.renderers.emplace(), false, error, m.key);
        } else {
            // ok is still false here, so one unknown key fails the whole text. A key added to
            // FormatState therefore needs its branch in this chain.
            error = m.key + ": unknown field";
        }
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

}  // namespace kep
