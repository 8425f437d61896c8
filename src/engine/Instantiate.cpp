/*
 * Builds live copies of objects, either from an existing tree or from a parsed prefab. Copying a
 * tree takes two passes: the first creates objects and components and records which copy stands
 * for which source, the second copies field values with that record at hand. A prefab is built and
 * its references resolved in one session, whose gathered errors are checked before anything is
 * switched on. In both cases the root's activation comes last, after placement and flagging,
 * because it can run game code.
 */
#include "engine/Instantiate.hpp"

#include "engine/ContentLibrary.hpp"
#include "engine/FileUtil.hpp"
#include "engine/Log.hpp"
#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {
namespace {

// A component pair waiting for the field pass; type is the registered class of both.
struct CopiedComponent {
    const TypeInfo* type;
    const Component* source;
    Component* target;
};

// `skip` is the copy's root, which is already a child of the original when the copy goes under it.
void CopyTree(const SceneObject& source, SceneObject& target, const SceneObject* skip,
              const TypeRegistry& registry, CopyMap& copies, std::vector<CopiedComponent>& components) {
    // Recorded for every object visited, so a reference to the source can be redirected to its
    // copy.
    copies[detail::HandleKey(source.Handle())] = &target;
    if (source.Tag() != target.Tag()) target.SetTag(source.Tag());
    target.SetLayer(source.Layer());
    for (const auto& c : source.Components()) {
        // A new object already has its transform, so the source's is mapped to that one instead of
        // attaching a second. Its values are set elsewhere: for children further down, for the
        // root by the caller.
        if (dynamic_cast<const Transform*>(c.get())) {
            copies[detail::HandleKey(c->Handle())] = &target.GetTransform();
            continue;
        }
        const Component& component = *c;
        const TypeInfo* type = registry.Find(typeid(component));
        if (!type || !type->createComponent) {
            Log::Warning("Instantiate: a component of '" + source.Path() +
                         "' is not a registered type and was not copied");
            // A null entry marks the component as part of the copied tree but without a copy,
            // unlike one outside the tree, which has no entry.
            copies[detail::HandleKey(c->Handle())] = nullptr;
            continue;
        }
        Component& copy = target.AttachComponent(type->createComponent());
        copies[detail::HandleKey(c->Handle())] = &copy;
        components.push_back({type, c.get(), &copy});
    }
    const std::vector<SceneObject*> children = source.Children();
    for (const SceneObject* child : children) {
        // Tested at each depth, because the new parent may be the original or something inside it;
        // without this the copy would start copying itself.
        if (child == skip) continue;
        SceneObject& copy = target.GetScene().CreateObject(child->Name(), &target);
        copy.SetActive(child->ActiveSelf());
        const Transform& from = child->GetTransform();
        Transform& to = copy.GetTransform();
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
        CopyTree(*child, copy, skip, registry, copies, components);
    }
}

void FlagCreatedAtRuntime(SceneObject& object) {
    object.SetCreatedAtRuntime(true);
    for (SceneObject* child : object.Children()) FlagCreatedAtRuntime(*child);
}

// Takes world values, so the root must already be under its parent.
void Place(SceneObject& root, Vec3 position, float rotation) {
    Transform& t = root.GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
}

}  // namespace

SceneObject& Instantiate(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent) {
    const TypeRegistry& registry = TypeRegistry::Global();
    Scene& scene = parent ? parent->GetScene() : original.GetRuntime().Scenes().TargetScene();
    SceneObject& root = scene.CreateObject(original.Name() + "(Clone)", parent);
    // Off before any component is attached, so children that are themselves active stay asleep
    // under it.
    root.SetActive(false);
    // Only the scale is taken over here; position and rotation come from the arguments.
    root.GetTransform().SetLocalScale(original.GetTransform().LocalScale());

    CopyMap copies;
    std::vector<CopiedComponent> components;
    CopyTree(original, root, &root, registry, copies, components);
    // Fields after every object exists, so references to later siblings find their copies.
    CopyContext context{registry, &copies};
    for (const CopiedComponent& c : components) {
        // The cast is there because fromObject is used for both sides and the source is const; it
        // is passed on only as the side to copy from.
        void* from = c.type->fromObject(const_cast<Component*>(c.source));
        void* to = c.type->fromObject(c.target);
        for (const FieldInfo& f : c.type->fields) f.codec->copy(f.access(from), f.access(to), context);
        // The enabled flag is carried over separately from the registered fields. The copy was
        // made from the source's own TypeInfo, so it is a Behaviour whenever the source is.
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(c.source))
            static_cast<Behaviour*>(c.target)->SetEnabled(behaviour->Enabled());
    }
    Place(root, position, rotation);
    FlagCreatedAtRuntime(root);
    root.SetActive(original.ActiveSelf());
    return root;
}

SceneObject* InstantiatePrefab(Runtime& runtime, std::string_view name, Vec3 position, float rotation,
                               SceneObject* parent) {
    const std::string what = "InstantiatePrefab('" + std::string(name) + "'): ";
    ContentLibrary* content = ContentLibrary::Of(runtime);
    if (!content) {
        Log::Error(what + "the runtime has no content library");
        return nullptr;
    }
    // Checked before the library is asked, since the name becomes part of a file path.
    if (!IsSafeName(name)) {
        Log::Error(what + "not a plain prefab name");
        return nullptr;
    }
    const detail::PrefabEntry& entry = content->Prefab(name);
    if (!entry.errors.empty()) {
        Log::Error(entry.errors.front().ToString());
        return nullptr;
    }
    Scene& scene = parent ? parent->GetScene() : runtime.Scenes().TargetScene();
    Diagnostics diagnostics(false);
    detail::BuildSession session{diagnostics, *content, {}};
    // Handed to the build by address, so it can be known here even when the build ends by an
    // exception. It may still be null then, hence the test before destroying it.
    SceneObject* root = nullptr;
    try {
        detail::BuildObject(entry.objectSpec, scene, parent, nullptr, session, true, &root);
        detail::ResolveReferences(session.references,
                                  {{&scene, &runtime.Scenes().PersistentScene()}, false, nullptr},
                                  diagnostics, content->Registry());
    } catch (const StopLoading&) {
    }
    if (diagnostics.HasErrors()) {
        // Nothing of it ever woke, so this runs no game code.
        if (root) runtime.DestroyImmediate(*root);
        Log::Error(diagnostics.Errors().front().ToString());
        return nullptr;
    }
    root->SetName(root->Name() + "(Clone)");
    Place(*root, position, rotation);
    FlagCreatedAtRuntime(*root);
    // A prefab that does not say whether it is active counts as active.
    root->SetActive(entry.objectSpec.active.value_or(true));
    return root;
}

// The runtime has to be found first, since the main overload takes it by reference and cannot
// report its absence.
SceneObject* InstantiatePrefab(std::string_view name, Vec3 position, float rotation, SceneObject* parent) {
    Runtime* runtime = parent ? &parent->GetRuntime() : Runtime::Current();
    if (!runtime) {
        Log::Error("InstantiatePrefab('" + std::string(name) + "'): no runtime");
        return nullptr;
    }
    return InstantiatePrefab(*runtime, name, position, rotation, parent);
}

SceneObject* InstantiatePrefab(const PrefabRef& prefab, Vec3 position, float rotation, SceneObject* parent) {
    return InstantiatePrefab(prefab.name, position, rotation, parent);
}

}  // namespace kep
