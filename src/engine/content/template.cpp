/*
 * Turns JSON object trees into live objects in two stages. Parsing flattens the tree into a list
 * of nodes with a table of ids, then runs the stored fields through the field reader without an
 * instance, so that bad data is refused before any object exists. Building walks the list to make
 * objects and components, and writes the fields in a second pass, when each id has a live target.
 * One parsed tree serves any number of builds, and its component entries point into its JSON
 * document, so the two must stay together.
 */
#include "engine/content/template.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/content/json_fields.h"
#include "engine/core/error.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/model_loader.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace eng {

using content::Json;
using content::ReadScope;
using reflect::TypeInfo;

namespace content {

struct ComponentData {
    const TypeInfo *type = nullptr;
    std::int64_t id = 0;  ///< 0: none given.
    // Points into TreeData::doc, which must not be changed or replaced after parsing. Null when
    // the component has no "fields" key.
    const Json *fields = nullptr;
    std::string where;
};

struct NodeData {
    std::string name;
    std::int64_t id = 0;
    bool active = true;
    int layer = 0;
    // Index into TreeData::nodes, or -1 for a top-level object. It is less than the node's own
    // index.
    int parent = -1;
    std::vector<ComponentData> components;
    std::string where;  ///< The object's path in the file, for errors.
    /// A model whose nodes are built under the object, with the material they copy.
    std::shared_ptr<ModelAsset> model;
    std::shared_ptr<Material> modelMaterial;
};

/// A parsed and checked tree. Nodes are in pre-order, so parents come before children.
struct TreeData {
    std::string file;
    std::string name;
    Json doc;
    std::vector<NodeData> nodes;
    // Indices into nodes, in file order.
    std::vector<int> roots;
    /// File-local id to (node, component index or -1 for the object itself).
    std::unordered_map<std::int64_t, std::pair<int, int>> ids;
    /// The assets the file refers to, found when it was read (from its bundle first).
    std::unordered_map<std::string, std::vector<std::shared_ptr<Asset>>> assets;
    Bundle *bundle = nullptr;  ///< Only while reading.
};

}  // namespace content

namespace {

using content::ComponentData;
using content::NodeData;
using content::TreeData;

const TypeInfo &ObjectInfo() { return reflect::InfoOf<Object>(); }
const TypeInfo &ComponentInfo() { return reflect::InfoOf<Component>(); }
const TypeInfo &TransformInfo() { return reflect::InfoOf<Transform>(); }

// A field declared as plain Entity takes an object or a component, so both resolvers test for this
// before any narrower class.
bool IsEntityRoot(const TypeInfo &wanted) { return wanted.cpp_type == typeid(Entity); }

/// Whether a component class is (or derives from) the wanted one.
bool ComponentFits(const TypeInfo &type, const TypeInfo &wanted) {
    // The last test also accepts a separate TypeInfo record that describes the same C++ class.
    return &type == &wanted || type.IsA(wanted) || type.cpp_type == wanted.cpp_type;
}

/// How the registry reads a shared_ptr<T> of an asset class.
template <class T>
const reflect::TypeRef &AssetRef() {
    const TypeInfo *info = reflect::TypeRegistry::Get().Find(typeid(T));
    if (!info || !info->self_ref) throw Error(fmt::format("{} is not registered", typeid(T).name()));
    return *info->self_ref;
}

// Rejecting unknown keys turns a misspelling such as "childern" into an error, where it would
// otherwise silently drop part of the tree.
void CheckKeys(const ReadScope &scope, const Json &j, const std::string &where,
               std::initializer_list<const char *> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char *key : allowed) known = known || it.key() == key;
        if (!known) content::Fail(scope, where, fmt::format("unknown key \"{}\"", it.key()));
    }
}

class Parser {
public:
    // The scope copies the file name and bundle here, so both must be set in the tree before the
    // parser is made.
    explicit Parser(TreeData &tree) : tree_(tree) {
        scope_.file = tree.file;
        scope_.bundle = tree.bundle;
        scope_.loaded = &tree.assets;
    }

    void Run() {
        const Json &doc = tree_.doc;
        if (!doc.is_object()) content::Fail(scope_, "", "expected a JSON object at the top");
        CheckKeys(scope_, doc, "", {"name", "objects"});
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) content::Fail(scope_, "name", "expected a text");
            tree_.name = doc["name"].get<std::string>();
        }
        if (!doc.contains("objects") || !doc["objects"].is_array())
            content::Fail(scope_, "objects", "expected a list of objects");
        for (const Json &node : doc["objects"]) tree_.roots.push_back(Node(node, -1, "", 0));
        // Fields are checked only after all nodes are read, because a reference may name an id
        // that appears later in the file.
        CheckFields();
    }

private:
    // Top-level objects have depth 0, so depths 0 to 255 pass, which is 256 levels, and a child at
    // depth 256 is refused.
    static constexpr int kMaxObjectDepth = 256;

    // Appends the object, its components and then its children to the tree, and returns the
    // object's index. An error found before the object's own name is known is reported under the
    // parent's path.
    int Node(const Json &j, int parent, const std::string &parent_path, int depth) {
        if (!j.is_object())
            content::Fail(scope_, parent_path.empty() ? "objects" : parent_path, "expected an object");
        // Children are read by recursion: a tree deeper than any scene is refused before
        // it can exhaust the stack.
        if (depth >= kMaxObjectDepth)
            content::Fail(scope_, parent_path, fmt::format("objects nested deeper than {}", kMaxObjectDepth));
        NodeData node;
        node.parent = parent;
        node.name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) content::Fail(scope_, parent_path, "an object's name must be a text");
            node.name = j["name"].get<std::string>();
        }
        // Names joined by slashes, such as "Canvas/Panel/Button". Siblings may share a name, so
        // the path serves error texts and not lookups.
        node.where = parent_path.empty() ? node.name : parent_path + "/" + node.name;
        CheckKeys(scope_, j, node.where,
                  {"name", "id", "active", "layer", "model", "modelMaterial", "components", "children"});
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                content::Fail(scope_, node.where + ".active", "expected true or false");
            node.active = j["active"].get<bool>();
        }
        if (j.contains("layer")) node.layer = Layer(j["layer"], node.where + ".layer");
        if (j.contains("model"))
            Model(j, node);
        else if (j.contains("modelMaterial"))
            content::Fail(scope_, node.where + ".modelMaterial", "a model material needs a model");
        // The index the node will get. Nothing may be added to the list between this line and the
        // push below, or the id table would point at the wrong node.
        int index = int(tree_.nodes.size());
        if (j.contains("id")) node.id = Id(j["id"], node.where + ".id", index, -1);
        // The node goes in before its children, which gives the parent-first order that Build
        // relies on. From here on the local copy is stale, and components are added to the stored
        // node through its index.
        tree_.nodes.push_back(node);

        if (j.contains("components")) {
            const Json &list = j["components"];
            if (!list.is_array()) content::Fail(scope_, node.where + ".components", "expected a list");
            for (const Json &c : list) Component(c, index);
        }
        if (j.contains("children")) {
            const Json &list = j["children"];
            if (!list.is_array()) content::Fail(scope_, node.where + ".children", "expected a list");
            // A copy, not a reference: reading a child grows the node list, which can move the
            // stored nodes and leave a reference to this text dangling.
            std::string path = tree_.nodes[std::size_t(index)].where;
            for (const Json &child : list) Node(child, index, path, depth + 1);
        }
        return index;
    }

    void Component(const Json &j, int node_index) {
        // This reference holds for the whole call because only the node's component list grows
        // here, not the node list.
        NodeData &node = tree_.nodes[std::size_t(node_index)];
        // The position, counted from 0, names the component until its type is known; later errors
        // use the type name.
        std::string where = node.where + ": component " + std::to_string(node.components.size());
        if (!j.is_object()) content::Fail(scope_, where, "expected an object");
        CheckKeys(scope_, j, where, {"type", "id", "fields"});
        if (!j.contains("type") || !j["type"].is_string())
            content::Fail(scope_, where + ".type", "expected a type name");
        std::string name = j["type"].get<std::string>();
        const TypeInfo *type = reflect::TypeRegistry::Get().Find(name);
        if (!type) content::Fail(scope_, where + ".type", fmt::format("unknown component type \"{}\"", name));
        if (!type->IsA(ComponentInfo()))
            content::Fail(scope_, where + ".type", fmt::format("{} is not a component", name));
        // An object comes with its transform, so a Transform entry creates nothing. It only gives
        // the existing one an id and stored fields, which is why it needs no create function and
        // may appear once at most.
        bool transform = type == &TransformInfo();
        if (!transform && !type->create)
            content::Fail(scope_, where + ".type", fmt::format("{} cannot be created", type->full_name));
        ComponentData data;
        data.type = type;
        data.where = node.where + ": " + type->name;
        if (transform)
            for (const ComponentData &other : node.components)
                if (other.type == type) content::Fail(scope_, data.where, "an object has one transform");
        // The current size is the index this component receives when it is pushed at the end.
        if (j.contains("id"))
            data.id = Id(j["id"], data.where + ".id", node_index, int(node.components.size()));
        if (j.contains("fields")) {
            data.fields = &j["fields"];
            if (!data.fields->is_object())
                content::Fail(scope_, data.where + ".fields", "expected an object");
        }
        tree_.nodes[std::size_t(node_index)].components.push_back(std::move(data));
    }

    /// The object's model and its material; a model that cannot be built is an error here,
    /// before any object exists.
    void Model(const Json &j, NodeData &node) {
        const std::string where = node.where + ".model";
        // Unlike component fields, the model is read into real storage, since Check below needs
        // the loaded asset and the builds reuse it.
        content::ReadInto(j["model"], AssetRef<ModelAsset>(), &node.model, scope_, where);
        if (!node.model) content::Fail(scope_, where, "expected a model {\"asset\": \"path\"}");
        std::string why;
        if (!node.model->Check(why)) content::Fail(scope_, where, why);
        if (j.contains("modelMaterial"))
            content::ReadInto(j["modelMaterial"], AssetRef<Material>(), &node.modelMaterial, scope_,
                              node.where + ".modelMaterial");
    }

    // Objects and components share one set of ids: an object with id 5 and a component with id 5
    // in the same file are an error.
    std::int64_t Id(const Json &j, const std::string &where, int node, int component) {
        // A number written as 5.0 is a floating-point value to the JSON library and is refused
        // too.
        if (!j.is_number_integer()) content::Fail(scope_, where, "an id must be a whole number");
        std::int64_t id = j.get<std::int64_t>();
        if (!tree_.ids.emplace(id, std::make_pair(node, component)).second)
            content::Fail(scope_, where, fmt::format("id {} is used twice", id));
        return id;
    }

    int Layer(const Json &j, const std::string &where) {
        if (j.is_number_integer()) {
            // The range is tested at 64 bits, before narrowing: 4294967296 cast to int first could
            // become 0 and pass as a valid layer.
            std::int64_t layer = j.get<std::int64_t>();
            if (layer < 0 || layer > 31) content::Fail(scope_, where, "a layer is from 0 to 31");
            return int(layer);
        }
        if (j.is_string()) {
            int layer = Layers::NameToLayer(j.get<std::string>());
            if (layer < 0)
                content::Fail(scope_, where, fmt::format("unknown layer \"{}\"", j.get<std::string>()));
            return layer;
        }
        content::Fail(scope_, where, "expected a layer name or number");
    }

    /// Every stored field, read into temporaries; references are checked against the ids.
    void CheckFields() {
        ReadScope check = scope_;
        const TreeData &tree = tree_;
        // Applies the rules of ResolveBuilt to the parsed data, and the two must agree, or a
        // reference accepted here could fail during a build. A fitting reference gives nullptr
        // because no object exists yet; a bad one throws.
        check.resolve = [&tree](std::int64_t id, const TypeInfo &wanted) -> Entity * {
            auto it = tree.ids.find(id);
            if (it == tree.ids.end()) throw Error(fmt::format("no object or component has id {}", id));
            const NodeData &node = tree.nodes[std::size_t(it->second.first)];
            if (IsEntityRoot(wanted) || &wanted == &ObjectInfo()) return nullptr;
            if (!wanted.is_entity) throw Error(fmt::format("id {} is not a {}", id, wanted.full_name));
            if (it->second.second >= 0) {
                const TypeInfo &type = *node.components[std::size_t(it->second.second)].type;
                if (ComponentFits(type, wanted)) return nullptr;
                throw Error(fmt::format("id {} is a {}, not a {}", id, type.full_name, wanted.full_name));
            }
            // An object's id fits a Transform field even when the file lists no transform for it,
            // since the object will have one anyway.
            if (&wanted == &TransformInfo()) return nullptr;
            for (const ComponentData &c : node.components)
                if (ComponentFits(*c.type, wanted)) return nullptr;
            throw Error(fmt::format("object {} (id {}) has no {}", node.name, id, wanted.full_name));
        };
        // The null instance makes ReadFields read each value into a temporary and drop it.
        for (const NodeData &node : tree_.nodes)
            for (const ComponentData &c : node.components)
                if (c.fields) content::ReadFields(*c.fields, *c.type, nullptr, check, c.where);
    }

    TreeData &tree_;
    ReadScope scope_;
};

/// What one build made: the objects by node, and each component by node and index.
struct Built {
    // Parallel to TreeData::nodes. The pointers do not own the objects and serve only while the
    // build runs.
    std::vector<Object *> objects;
    // Entry [i][k] belongs to nodes[i].components[k], the same pair of indices that the id table
    // stores.
    std::vector<std::vector<Component *>> components;
};

// Finds the entity that an id names, then fits it to the class the field wants. An object's id can
// stand for its transform or its first fitting component. A component's id can stand for its
// object, but not for a sibling component: the id of one component in a field for another class
// throws.
Entity *ResolveBuilt(const TreeData &tree, const Built &built, std::int64_t id, const TypeInfo &wanted) {
    auto it = tree.ids.find(id);
    if (it == tree.ids.end()) throw Error(fmt::format("no object or component has id {}", id));
    Object *object = built.objects[std::size_t(it->second.first)];
    Entity *target = it->second.second < 0
                         ? static_cast<Entity *>(object)
                         : built.components[std::size_t(it->second.first)][std::size_t(it->second.second)];
    if (IsEntityRoot(wanted)) return target;
    if (&wanted == &ObjectInfo()) return object;
    if (wanted.from_entity && wanted.from_entity(target)) return target;
    if (it->second.second < 0) {
        if (&wanted == &TransformInfo()) return object->transform().Get();
        for (const auto &c : object->components())
            if (wanted.from_entity && wanted.from_entity(c.get())) return c.get();
    }
    throw Error(fmt::format("id {} is not a {}", id, wanted.full_name));
}

struct Placement {
    // When set, top-level objects become roots of this scene and parent is not used.
    Handle<Scene> scene;
    Handle<Object> parent;
    std::string root_suffix;
    // When false, the roots keep the pose stored in the file, and position and rotation are not
    // read.
    bool world_pose = false;
    Vec3 position;
    Quat rotation;
};

// Makes all objects and components, then writes all fields, then applies the world pose and the
// inactive states. If an eng::Error is thrown on the way, the roots made so far are destroyed and
// the error goes on to the caller.
std::vector<Handle<Object>> Build(const TreeData &tree, const Placement &place) {
    std::vector<Handle<Object>> roots;
    // Lives until the function is left, so the creation and enable hooks do not run while fields
    // are unset or references unresolved.
    DeferHooks defer;
    Built built;
    built.objects.resize(tree.nodes.size(), nullptr);
    built.components.resize(tree.nodes.size());
    try {
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            const NodeData &node = tree.nodes[i];
            Handle<Object> made;
            if (node.parent >= 0) {
                // The parent has a lower index, so its object has already been made.
                made = Object::Create(node.name, Handle<Object>(built.objects[std::size_t(node.parent)]));
            } else {
                std::string name = node.name + place.root_suffix;
                made = place.scene ? Object::CreateInScene(name, place.scene)
                                   : Object::Create(name, place.parent);
                // Recorded at once, so that a failure later in this same node still finds the root
                // to destroy.
                roots.push_back(made);
            }
            Object *object = made.Get();
            built.objects[i] = object;
            object->layer(node.layer);
            for (const ComponentData &c : node.components) {
                if (c.type == &TransformInfo()) {
                    // The existing transform takes a slot as well. Without it, the later
                    // components of this object would shift by one, and both the ids and the field
                    // pass would reach the wrong ones.
                    built.components[i].push_back(object->transform().Get());
                    continue;
                }
                // Registry instances are passed around as Entity pointers, so the result is taken
                // as one before the checked cast down to Component.
                auto *entity = static_cast<Entity *>(c.type->create());
                auto *component = dynamic_cast<Component *>(entity);
                if (!component) {
                    // Nothing owns the instance yet, so it is given back to its type here. A
                    // proper component passes to the object through the unique_ptr below.
                    c.type->destroy(entity);
                    throw Error(fmt::format("{}: {}: not a component", tree.file, c.where));
                }
                built.components[i].push_back(object->AddComponent(std::unique_ptr<Component>(component)));
            }
            // The model's nodes come before the object's own children of the file.
            if (node.model) {
                try {
                    node.model->BuildUnder(made, node.modelMaterial);
                } catch (const Error &e) {
                    throw Error(fmt::format("{}: {}.model: {}", tree.file, node.where, e.what()));
                }
            }
        }
        // The bundle stays null, as the tree does not keep it after parsing. Assets are looked up
        // in the map that the parse filled.
        ReadScope scope;
        scope.file = tree.file;
        scope.loaded =
            const_cast<std::unordered_map<std::string, std::vector<std::shared_ptr<Asset>>> *>(&tree.assets);
        scope.resolve = [&tree, &built](std::int64_t id, const TypeInfo &wanted) {
            return ResolveBuilt(tree, built, id, wanted);
        };
        // A separate pass, because a field of the first object may refer to a component of the
        // last one, which must exist by then.
        for (std::size_t i = 0; i < tree.nodes.size(); ++i)
            for (std::size_t k = 0; k < tree.nodes[i].components.size(); ++k) {
                const ComponentData &c = tree.nodes[i].components[k];
                if (c.fields)
                    content::ReadFields(*c.fields, *c.type, static_cast<Entity *>(built.components[i][k]),
                                        scope, c.where);
            }
        // Comes after the fields, since a stored transform would otherwise overwrite the requested
        // pose.
        if (place.world_pose)
            for (const Handle<Object> &root : roots) {
                root->transform()->position(place.position);
                root->transform()->rotation(place.rotation);
            }
        // Inactive objects wait with their hooks until they are first activated.
        for (std::size_t i = 0; i < tree.nodes.size(); ++i)
            if (!tree.nodes[i].active) built.objects[i]->SetActive(false);
    } catch (const Error &) {
        // The roots are enough, because everything else was made beneath them. The hooks are still
        // held back at this point.
        for (const Handle<Object> &root : roots) Object::DestroyImmediate(root);
        throw;
    }
    return roots;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ObjectTree

ObjectTree::~ObjectTree() = default;

std::shared_ptr<ObjectTree> ObjectTree::Parse(std::string_view text, std::string file) {
    return Parse(text, std::move(file), nullptr);
}

std::shared_ptr<ObjectTree> ObjectTree::Parse(std::string_view text, std::string file, Bundle *bundle) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<ObjectTree> tree(new ObjectTree());
    tree->data_ = std::make_unique<TreeData>();
    TreeData &data = *tree->data_;
    data.file = std::move(file);
    data.bundle = bundle;
    try {
        data.doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception &e) {
        // JSON library exceptions become eng::Error, the one type that JsonSceneBuild::Poll
        // catches to report a failed load.
        throw Error(fmt::format("{}: malformed JSON: {}", data.file, e.what()));
    }
    // The document is already in its final place inside the tree, which the field pointers taken
    // by the parser depend on.
    Parser(data).Run();
    data.bundle = nullptr;
    return tree;
}

std::shared_ptr<ObjectTree> ObjectTree::Load(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(fmt::format("{}: cannot be read", path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

const std::string &ObjectTree::file() const { return data_->file; }
const std::string &ObjectTree::sceneName() const { return data_->name; }
int ObjectTree::rootCount() const { return int(data_->roots.size()); }

std::vector<Handle<Object>> ObjectTree::BuildInScene(Handle<Scene> scene) const {
    // Build takes an empty scene handle to mean placement by parent, so it has to be refused here.
    if (!scene) throw Error(fmt::format("{}: no scene to build in", data_->file));
    Placement place;
    place.scene = scene;
    return Build(*data_, place);
}

namespace {
/// Where a template's single root goes; throws for a tree with other than one root.
Placement TemplatePlacement(const ObjectTree &tree, Handle<Object> parent, const char *suffix) {
    // Callers take front() of the build's result, which is undefined for an empty list, so a tree
    // without roots must not get past this point.
    if (tree.rootCount() != 1)
        throw Error(
            fmt::format("{}: a template has one root object, this has {}", tree.file(), tree.rootCount()));
    Placement place;
    place.parent = parent;
    place.root_suffix = suffix;
    return place;
}
}  // namespace

// Keeps the stored name: "Door" stays "Door", while Instantiate makes "Door(Clone)". Only the root
// gets the suffix.
Handle<Object> ObjectTree::BuildUnder(Handle<Object> parent) const {
    return Build(*data_, TemplatePlacement(*this, parent, "")).front();
}

Handle<Object> ObjectTree::Instantiate(Handle<Object> parent) const {
    // The qualifier is needed: inside the class, the plain name finds this member and not the free
    // function.
    return eng::Instantiate(*this, parent);
}

Handle<Object> ObjectTree::InstantiateAt(Vec3 position, Quat rotation, Handle<Object> parent) const {
    return eng::Instantiate(*this, position, rotation, parent);
}

Handle<Object> Instantiate(const ObjectTree &tree, Handle<Object> parent) {
    return Build(tree.data(), TemplatePlacement(tree, parent, "(Clone)")).front();
}

Handle<Object> Instantiate(const ObjectTree &tree, Vec3 position, Quat rotation, Handle<Object> parent) {
    Placement place = TemplatePlacement(tree, parent, "(Clone)");
    // Without this flag, Build would ignore the position and rotation set below.
    place.world_pose = true;
    place.position = position;
    place.rotation = rotation;
    return Build(tree.data(), place).front();
}

}  // namespace eng
