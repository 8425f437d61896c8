/*
 * Turns JSON descriptions of objects into specs, and specs into live scene objects. SpecParser
 * first expands a named prefab, then applies the object's own keys over it, checking depth, object
 * and component limits on the way. Specs do not copy field values: they point into the parsed
 * JSON, so the documents must outlive them. BuildObject later creates the objects and lets each
 * field's codec read its value, and ResolveReferences fills in links between objects once their
 * targets exist. Data problems are collected as diagnostics with file and pointer, so one pass can
 * report several.
 */
#include "engine/ObjectSpec.hpp"

#include <algorithm>

#include "engine/FileUtil.hpp"
#include "engine/JsonFile.hpp"
#include "engine/Runtime.hpp"

namespace kep::detail {
namespace {

// Serves only the spelling suggestion for an unknown key. A key given a branch in Apply belongs
// here too, or it will not be suggested.
const std::vector<std::string>& ObjectKeys() {
    static const std::vector<std::string> keys{"name",     "tag",      "layer",      "active",
                                               "position", "rotation", "scale",      "components",
                                               "children", "prefab",   "description"};
    return keys;
}

bool IsRelative(std::string_view path) {
    // Searching backwards from position 0 can match only at the start, so "a./b" is not relative.
    return path == "." || path.rfind("./", 0) == 0;
}

// For "Base/Door/Lock" the head "Base" selects a root and "Door/Lock" is searched beneath it. Root
// names may repeat, so a root without that child does not end the search; the first full match in
// scene order wins.
SceneObject* FindAbsolute(const ReferenceScope& scope, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const Scene* scene : scope.scenes) {
        for (SceneObject* root : scene->Roots()) {
            if (root->Name() != head) continue;
            if (slash == std::string_view::npos) return root;
            if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

// Candidates for the suggestion on an unknown component type, limited to those a file may actually
// list.
std::vector<std::string> PlaceableNames(const TypeRegistry& registry) {
    std::vector<std::string> names;
    for (const TypeInfo* t : registry.Types())
        if (t->kind == TypeKind::Component && t->placeable) names.push_back(t->name);
    return names;
}

// From the children's figures, which are up to date.
void Measure(ObjectSpec& object) {
    // An object without children has height 1 and count 1. With two children of height 1 and 2 and
    // counts 1 and 3, it gets height 3 and count 5. Only direct children are read, so measuring
    // must go from the bottom up.
    object.height = 1;
    object.count = 1;
    for (const ObjectSpec& child : object.children) {
        object.height = std::max(object.height, child.height + 1);
        object.count += child.count;
    }
}

}  // namespace

// Returns a spec even when something is wrong; callers learn of failure from the diagnostics, not
// from the result.
ObjectSpec SpecParser::ParseObject(const Json& json, const std::shared_ptr<const std::string>& file,
                                   const std::string& pointer, int depth) {
    ReadContext context(_diagnostics, _content.Registry(), file, pointer);
    ObjectSpec objectSpec;
    if (!ExpectObject(json, context)) return objectSpec;
    // Checked before going down, so no recursion below (parse, build, activation) runs deeper.
    if (depth > _limits.maxDepth) {
        context.Error("objects nest deeper than " + std::to_string(_limits.maxDepth) + " levels");
        return objectSpec;
    }
    // Runs across the whole parse, not per parent, so wide and deep files meet the same bound.
    if (++_objects > _limits.maxObjects) {
        context.Error("more than " + std::to_string(_limits.maxObjects) + " objects in one file");
        return objectSpec;
    }
    if (auto prefab = json.find("prefab"); prefab != json.end()) {
        {
            ReadContext::Scope at(context, "prefab");
            // Expanded before any other key is applied, wherever "prefab" stands in the JSON, so
            // that the object's own keys override the prefab's.
            ExpandPrefab(objectSpec, *prefab, context, depth);
        }
        // Set even if the expansion failed; Apply still runs, so mistakes in the remaining keys
        // are reported in the same pass.
        objectSpec.prefabInstance = true;
        Apply(objectSpec, json, file, pointer, true, depth);
    } else {
        Apply(objectSpec, json, file, pointer, false, depth);
    }
    Measure(objectSpec);
    return objectSpec;
}

// Replaces target with a copy of the prefab's spec. Every refusal returns before target is
// touched, leaving it as it was passed in.
void SpecParser::ExpandPrefab(ObjectSpec& target, const Json& nameJson, ReadContext& context, int depth) {
    if (!nameJson.is_string()) {
        context.Error("expected a prefab name, got " + DescribeJson(nameJson));
        return;
    }
    const std::string& name = nameJson.get_ref<const std::string&>();
    // Checked before the name is used to look up the prefab or form its path.
    if (!IsSafeName(name)) {
        context.Error("'" + name + "' is not a plain prefab name");
        return;
    }
    // Each prefab placed inside another adds a level: stop a long chain before parsing down it.
    if (_content.PrefabStack().size() >= static_cast<std::size_t>(_limits.maxDepth)) {
        context.Error("prefabs placed inside each other nest deeper than " + std::to_string(_limits.maxDepth) +
                      " levels");
        return;
    }
    const PrefabEntry& entry = _content.Prefab(name);
    // A prefab still being parsed has been reached again from within itself. If the stack holds A,
    // B and B places A, the loop starts at A and the message reads "A -> B -> A".
    if (entry.parsing) {
        const auto& stack = _content.PrefabStack();
        std::string chain;
        for (auto it = std::find(stack.begin(), stack.end(), name); it != stack.end(); ++it)
            chain += *it + " -> ";
        context.Error("prefab '" + name + "' contains itself (" + chain + name + ")");
        return;
    }
    if (entry.missing) {
        context.Error("unknown prefab '" + name + "' (no " + _content.PrefabPath(name).generic_string() +
                      ")");
        return;
    }
    if (!entry.errors.empty()) {
        // The prefab's errors keep their own file and pointer, so they name the place to mend
        // rather than the place of use.
        for (const DataError& e : entry.errors) _diagnostics.Add(e);
        return;
    }
    // The prefab's root takes the level of the object that places it, hence the -1: at depth 3 a
    // prefab of height 4 fills levels 3 to 6.
    if (depth - 1 + entry.objectSpec.height > _limits.maxDepth) {
        context.Error("prefab '" + name + "' placed here nests objects deeper than " +
                      std::to_string(_limits.maxDepth) + " levels");
        return;
    }
    // Counted before copying, so a prefab placed many times cannot blow up memory first.
    if (_objects - 1 + entry.objectSpec.count > _limits.maxObjects) {
        context.Error("more than " + std::to_string(_limits.maxObjects) + " objects in one file");
        return;
    }
    // ParseObject has already counted the placing object, which becomes the prefab's root. With 10
    // counted so far, a prefab of 5 objects brings the total to 14.
    _objects += entry.objectSpec.count - 1;
    // A copy, so that overrides applied to this instance do not alter the library's entry or other
    // instances.
    target = entry.objectSpec;
    // The copied fields still point into the prefab's JSON, so its documents are kept along with
    // this parser's own.
    _documents.insert(_documents.end(), entry.documents.begin(), entry.documents.end());
}

// A returned spec with a null type means the entry was refused and the reason reported; Apply
// skips it. The type is looked up before the other keys because they can be checked only against
// its fields.
ComponentSpec SpecParser::ParseComponent(const Json& json, ReadContext& context) {
    ComponentSpec objectSpec;
    if (!ExpectObject(json, context)) return objectSpec;
    const TypeRegistry& registry = _content.Registry();
    auto typeIt = json.find("type");
    if (typeIt == json.end()) {
        context.Error("the component needs a \"type\"");
        return objectSpec;
    }
    const TypeInfo* type = nullptr;
    {
        ReadContext::Scope at(context, "type");
        if (!typeIt->is_string()) {
            context.Error("expected a component type name, got " + DescribeJson(*typeIt));
            return objectSpec;
        }
        const std::string& name = typeIt->get_ref<const std::string&>();
        type = registry.Find(name);
        if (!type || type->kind != TypeKind::Component) {
            context.Error("unknown component type '" + name + "'" +
                          Suggestion(name, PlaceableNames(registry)));
            return objectSpec;
        }
        if (!type->placeable) {
            context.Error(name + " is not a component entry: use the object's position, rotation and scale");
            return objectSpec;
        }
        if (!type->createComponent) {
            context.Error(name + " cannot be made from data (abstract, or no default constructor)");
            return objectSpec;
        }
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "type") continue;
        ReadContext::Scope at(context, key);
        // Intercepted before the field look-up, and only for behaviours; on any other component
        // "enabled" is treated as an ordinary field name.
        if (key == "enabled" && type->isBehaviour) {
            if (value.is_boolean())
                objectSpec.enabled = value.get<bool>();
            else
                context.Error("expected true or false, got " + DescribeJson(value));
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            // A type's own "description" field takes precedence; otherwise the key is accepted as
            // a note and ignored.
            if (key == "description") continue;
            std::vector<std::string> names;
            for (const FieldInfo& f : type->fields) names.push_back(f.name);
            if (type->isBehaviour) names.emplace_back("enabled");
            context.Error("unknown field '" + Shorten(key) + "' on " + type->name + Suggestion(key, names));
            continue;
        }
        // Only the address of the JSON value is stored, with the file and pointer for later
        // messages. The value itself is read in BuildObject, when there is a component to read it
        // into.
        objectSpec.fields.push_back({field, SpecValue{&value, context.file, context.pointer}});
    }
    // Set last, so that a non-null type marks an entry that passed the type checks. Unknown fields
    // are reported but do not drop the component.
    objectSpec.type = type;
    return objectSpec;
}

// Writes the keys present in json onto target and leaves the rest alone. With merge set, target
// already holds a prefab's content, and components and named children are matched against it;
// without merge they are simply appended.
void SpecParser::Apply(ObjectSpec& target, const Json& json, const std::shared_ptr<const std::string>& file,
                       const std::string& pointer, bool merge, int depth) {
    ReadContext context(_diagnostics, _content.Registry(), file, pointer);
    for (const auto& [key, value] : json.items()) {
        // ParseObject has already dealt with this key.
        if (key == "prefab") continue;
        ReadContext::Scope at(context, key);
        if (key == "description") {
            if (!value.is_string()) context.Error("expected a string, got " + DescribeJson(value));
        } else if (key == "name") {
            // Paths are how data reaches objects, so a name must fit in one.
            if (!value.is_string())
                context.Error("expected a string, got " + DescribeJson(value));
            else if (value.get_ref<const std::string&>().find('/') != std::string::npos)
                context.Error("an object name cannot contain '/', got " + DescribeJson(value));
            else
                target.name = value.get<std::string>();
        } else if (key == "tag") {
            if (value.is_string())
                target.tag = value.get<std::string>();
            else
                context.Error("expected a string, got " + DescribeJson(value));
        } else if (key == "layer") {
            if (value.is_string()) {
                const int layer = Layers::NameToLayer(value.get_ref<const std::string&>());
                if (layer >= 0)
                    target.layer = layer;
                else
                    context.Error("unknown layer '" + value.get<std::string>() + "'");
            } else if (value.is_number()) {
                if (auto n = ReadInteger(value, 0, Layers::kCount - 1, context))
                    target.layer = static_cast<int>(*n);
            } else {
                context.Error("expected a layer name or number, got " + DescribeJson(value));
            }
        } else if (key == "active") {
            bool active = true;
            ReadBool(value, active, context);
            target.active = active;
        } else if (key == "position") {
            Vec3 position;
            ReadVec3(value, position, context);
            target.position = position;
        } else if (key == "rotation") {
            if (auto n = ReadNumber(value, context)) target.rotation = static_cast<float>(*n);
        } else if (key == "scale") {
            // Starts at 1 on each axis, since a zero scale would flatten the object.
            Vec3 scale{1, 1, 1};
            ReadVec3(value, scale, context);
            if (value.is_array() && value.size() == 2) scale.z = 1.0f;  // a flat scale keeps depth
            target.scale = scale;
        } else if (key == "components") {
            if (!ExpectArray(value, context)) continue;
            // Checked before any matching, so an entry that only overrides still counts: 3
            // components from the prefab and 2 entries here count as 5.
            if (target.components.size() + value.size() > _limits.maxComponentsPerObject) {
                context.Error("more than " + std::to_string(_limits.maxComponentsPerObject) +
                              " components on one object");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                ReadContext::Scope entryAt(context, i);
                ComponentSpec component = ParseComponent(value[i], context);
                if (!component.type) continue;
                // Without a prefab, several components of the same type are all kept.
                if (!merge) {
                    target.components.push_back(std::move(component));
                    continue;
                }
                // Matching is by type alone and takes the first hit, so when a prefab has two
                // components of one type, an override reaches only the first.
                auto existing =
                    std::find_if(target.components.begin(), target.components.end(),
                                 [&](const ComponentSpec& c) { return c.type == component.type; });
                if (existing == target.components.end()) {
                    target.components.push_back(std::move(component));
                    continue;
                }
                // An override: its fields replace the prefab's, the rest stay.
                for (auto& overriding : component.fields) {
                    // Fields are matched by their registry entry. If the prefab sets speed and
                    // range and the override sets speed, the result has the new speed and the
                    // prefab's range.
                    auto same = std::find_if(existing->fields.begin(), existing->fields.end(),
                                             [&](const auto& f) { return f.first == overriding.first; });
                    if (same != existing->fields.end())
                        same->second = std::move(overriding.second);
                    else
                        existing->fields.push_back(std::move(overriding));
                }
                // Tests whether "enabled" was written, not its value, so an explicit false does
                // replace the prefab's setting.
                if (component.enabled) existing->enabled = component.enabled;
            }
        } else if (key == "children") {
            if (!ExpectArray(value, context)) continue;
            for (std::size_t i = 0; i < value.size(); ++i) {
                ReadContext::Scope entryAt(context, i);
                const Json& child = value[i];
                if (!ExpectObject(child, context)) continue;
                // A named child without a prefab of its own edits the prefab's child of that name
                // in place. A child that names a prefab is always added as a new object, even if
                // the names agree.
                if (merge && !child.contains("prefab")) {
                    auto nameIt = child.find("name");
                    if (nameIt != child.end() && nameIt->is_string()) {
                        auto existing = std::find_if(
                            target.children.begin(), target.children.end(), [&](const ObjectSpec& c) {
                                return c.name == nameIt->get_ref<const std::string&>();
                            });
                        if (existing != target.children.end()) {
                            // The edited child was already included in the prefab's object count,
                            // so nothing is added to _objects for it.
                            Apply(*existing, child, file, context.pointer, true, depth + 1);
                            // The override may have added grandchildren. The figures are refreshed
                            // here because the parent's Measure reads them without going deeper.
                            Measure(*existing);
                            continue;
                        }
                    }
                }
                // New children go through the full parse, which applies the depth and object
                // limits to them.
                target.children.push_back(ParseObject(child, file, context.pointer, depth + 1));
            }
        } else {
            context.Error("unknown key '" + Shorten(key) + "'" + Suggestion(key, ObjectKeys()));
        }
    }
}

// Fills entry with either a spec or the reasons there is none. ExpandPrefab tests `missing` before
// `errors`, so an absent file is reported there as an unknown prefab.
void ParsePrefabFile(ContentLibrary& content, std::string_view name, PrefabEntry& entry) {
    const std::filesystem::path path = content.PrefabPath(name);
    const auto file = std::make_shared<const std::string>(path.generic_string());
    std::error_code ec;
    // The error_code overload keeps a file system failure from throwing; such a path counts as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        entry.missing = true;
        entry.errors.push_back({*file, "", "no such prefab"});
        return;
    }
    auto document = std::make_shared<Json>();
    std::vector<DataError> errors;
    if (!ReadJsonFile(path, *file, *document, errors)) {
        entry.errors = std::move(errors);
        return;
    }
    // The spec is about to hold pointers into this document, so the entry shares its ownership.
    entry.documents.push_back(document);
    Diagnostics diagnostics(true);
    SpecParser parser(content, diagnostics);
    entry.objectSpec = parser.ParseObject(*document, file, "");
    entry.objectSpec.prefabInstance = true;  // wherever it is built, "./" inside starts at its root
    // Prefabs nested in this one brought their own documents, and the copied specs point into
    // those as well.
    entry.documents.insert(entry.documents.end(), parser.Documents().begin(), parser.Documents().end());
    // Even a document that was read successfully may have left errors, such as duplicate keys;
    // they come first, followed by those from parsing the spec.
    errors.insert(errors.end(), diagnostics.Errors().begin(), diagnostics.Errors().end());
    entry.errors = std::move(errors);
}

// Creates the object, sets its own properties, attaches its components in listed order and then
// builds its children. Properties absent from the spec keep whatever a newly created object has.
SceneObject& BuildObject(const ObjectSpec& objectSpec, Scene& scene, SceneObject* parent, SceneObject* relativeRoot,
                         BuildSession& session, bool holdInactive, SceneObject** created) {
    ContentLibrary& content = session.content;
    SceneObject& object = scene.CreateObject(objectSpec.name, parent);
    // Handed out before the remaining steps, so the caller already has the object if one of them
    // does not finish.
    if (created) *created = &object;
    // Keeps the object inactive while it is filled. The spec's own "active" is then not applied
    // here and is left to the caller; the flag is not passed on to children.
    if (holdInactive) object.SetActive(false);
    if (objectSpec.tag) object.SetTag(*objectSpec.tag);
    if (objectSpec.layer) object.SetLayer(*objectSpec.layer);
    Transform& transform = object.GetTransform();
    if (objectSpec.position) transform.SetLocalPosition(*objectSpec.position);
    if (objectSpec.rotation) transform.SetLocalRotation(*objectSpec.rotation);
    if (objectSpec.scale) transform.SetLocalScale(*objectSpec.scale);
    if (objectSpec.active && !holdInactive) object.SetActive(*objectSpec.active);

    // Each prefab instance is the root for "./" paths inside it, and a nested instance starts a
    // new one. Plain objects inherit the root of their parent.
    SceneObject* relative = objectSpec.prefabInstance ? &object : relativeRoot;
    for (const ComponentSpec& c : objectSpec.components) {
        if (!c.type) continue;
        Component& component = object.AttachComponent(c.type->createComponent());
        // Field access works on the address of the concrete type, which can differ from that of
        // its Component base, so the type converts the pointer itself.
        void* self = c.type->fromObject(&component);
        if (c.enabled)
            if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) behaviour->SetEnabled(*c.enabled);
        for (const auto& [field, value] : c.fields) {
            // A context per field, because after a merge neighbouring fields may come from
            // different files and an error must name the right one.
            ReadContext context(session.diagnostics, content.Registry(), value.file, value.pointer);
            context.assets = &content.Assets();
            context.contentDirectory = &content.Directory();
            context.references = &session.references;
            context.relativeRoot = relative;
            field->codec->read(*value.json, field->access(self), context);
        }
    }
    // Children come after this object's components, so a field read above cannot count on them
    // existing yet.
    for (const ObjectSpec& child : objectSpec.children) BuildObject(child, scene, &object, relative, session);
    return object;
}

// Run this once all objects that may be referred to are built and while the components holding the
// references are still alive, since each result is written straight into r.field. A reference that
// fails is reported and skipped; the others are still resolved.
void ResolveReferences(const std::vector<PendingReference>& references, const ReferenceScope& scope,
                       Diagnostics& diagnostics, const TypeRegistry& registry) {
    for (const PendingReference& r : references) {
        auto fail = [&](std::string message) {
            diagnostics.Add({r.file ? *r.file : std::string(), r.pointer, std::move(message)});
        };
        const bool relative = IsRelative(r.path);
        SceneObject* object = nullptr;
        if (relative) {
            // "." is the root itself and "./Arm/Hand" looks for "Arm/Hand" beneath it. Without a
            // root the object stays null and is reported below.
            if (r.relativeRoot)
                object = r.path == "." ? r.relativeRoot : r.relativeRoot->FindChild(r.path.substr(2));
        } else {
            object = FindAbsolute(scope, r.path);
        }
        if (!object) {
            // Lets a caller tolerate absolute paths that match nothing in the given scenes; the
            // field is left unassigned. Relative paths are still reported.
            if (!relative && scope.skipUnresolvedAbsolute) continue;
            std::string where;
            if (relative && r.relativeRoot)
                where = " under the prefab instance '" + r.relativeRoot->Name() + "'";
            else if (scope.placedIn && r.file && *r.file != *scope.placedIn)
                where = " (placed in " + *scope.placedIn + ")";
            fail("no object at '" + r.path + "'" + where);
            continue;
        }
        ObjectBase* target = nullptr;
        if (r.kind->wantsObject) {
            target = object;
        } else {
            const Component* other = nullptr;
            for (const auto& c : object->Components()) {
                // When the reference names a component type, others are passed over; among the
                // rest the first one the field accepts wins.
                if (r.component && !r.component->fromObject(c.get())) continue;
                if (r.kind->accepts(*c)) {
                    target = c.get();
                    break;
                }
                // Remembers a component that was considered but not accepted, so the message can
                // tell a component of the wrong kind from one that is absent.
                if (!other) other = c.get();
            }
            if (!target) {
                const std::string wanted = registry.DisplayName(r.kind->type);
                if (r.component && other)
                    fail("the " + r.component->name + " on '" + r.path + "' is not a " + wanted);
                else
                    fail("'" + r.path + "' has no " + (r.component ? r.component->name : wanted));
                continue;
            }
        }
        r.kind->assign(r.field, target);
    }
}

// Destroys roots from the end of the list until rootCount remain, so the roots at the front are
// kept. The loop relies on DestroyImmediate shortening Roots() at once.
void DiscardRootsBeyond(Scene& scene, std::size_t rootCount) {
    while (scene.Roots().size() > rootCount) scene.GetRuntime().DestroyImmediate(*scene.Roots().back());
}

}  // namespace kep::detail
