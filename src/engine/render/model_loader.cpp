/*
 * Turns glTF bytes into objects with mesh renderers. RefusedFeature looks at the bytes first, then
 * tinygltf parses them with the picture and file callbacks given here, and the result is a
 * ParsedModel whose non-empty error stops the later steps. A Builder then makes the node objects
 * and only afterwards attaches meshes, because a skin may name a node anywhere in the tree; Check
 * runs the mesh half alone, without objects. Meshes and textures are kept in the ModelCache for
 * the next build of the same parsed model. Failures travel up as false with a reason, to be logged
 * by Instantiate or thrown by BuildUnder.
 */
#include "engine/render/model_loader.h"

#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/io/confinement.h"
#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

/// Most bytes the zeros of an accessor without a buffer view may take: the file's count
/// may claim anything.
constexpr std::size_t kMostMadeBytes = std::size_t(64) << 20;

/// Where count elements of element bytes, stride apart, start in a buffer view at offset;
/// null when any of them lies outside the view or its buffer. The file's counts and
/// offsets may be anything, so no sum or product may wrap.
const unsigned char *Locate(const tinygltf::Model &model, int viewIndex, std::size_t offset,
                            std::size_t count, std::size_t element, std::size_t &stride, bool viewStride) {
    if (viewIndex < 0 || std::size_t(viewIndex) >= model.bufferViews.size()) return nullptr;
    const auto &view = model.bufferViews[std::size_t(viewIndex)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size()) return nullptr;
    const auto &buffer = model.buffers[std::size_t(view.buffer)];
    // A view without a stride of its own is packed tight, so the step is the element's size;
    // callers that pass viewStride as false get that in any case.
    stride = viewStride && view.byteStride ? view.byteStride : element;
    std::size_t start = 0, need = 0, inView = 0, end = 0;
    if (__builtin_add_overflow(view.byteOffset, offset, &start)) return nullptr;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
    // stride 16 take 2 * 16 + 12 = 44 bytes. No elements take none, and count - 1 is then not
    // computed.
    if (count &&
        (__builtin_mul_overflow(stride, count - 1, &need) || __builtin_add_overflow(need, element, &need)))
        return nullptr;
    // Checked against the view first and then against the buffer, since a view may itself claim
    // more bytes than its buffer holds.
    if (__builtin_add_overflow(offset, need, &inView) || inView > view.byteLength) return nullptr;
    if (__builtin_add_overflow(start, need, &end) || end > buffer.data.size()) return nullptr;
    return buffer.data.data() + start;
}

/// Reads accessor element i as up to four floats, each component as the format gives it:
/// normalised integers scaled to [0, 1] or [-1, 1], plain ones as their values (as
/// KHR_mesh_quantization stores positions). An accessor without a buffer view holds
/// zeros; sparse values replace the elements they name.
class AccessorReader {
public:
    // Each early return leaves data_ null, which ok() reports as a failure; an index of -1, for an
    // absent attribute, ends the same way. Plain data is read in place, so the model must outlive
    // the reader.
    AccessorReader(const tinygltf::Model &model, int index) {
        if (index < 0 || std::size_t(index) >= model.accessors.size()) return;
        accessor_ = &model.accessors[std::size_t(index)];
        components_ = tinygltf::GetNumComponentsInType(std::uint32_t(accessor_->type));
        component_size_ = tinygltf::GetComponentSizeInBytes(std::uint32_t(accessor_->componentType));
        if (components_ <= 0 || component_size_ <= 0) return;
        const std::size_t element = std::size_t(components_ * component_size_);
        const std::size_t count = accessor_->count;
        const unsigned char *data = nullptr;
        std::size_t stride = element;
        if (accessor_->bufferView >= 0) {
            data = Locate(model, accessor_->bufferView, accessor_->byteOffset, count, element, stride, true);
            if (!data) return;
        }
        // The common case copies nothing and keeps the view's stride. Sparse accessors go on to a
        // copy of their own, because their replacements must not be written into the shared
        // buffer.
        if (accessor_->bufferView >= 0 && !accessor_->sparse.isSparse) {
            data_ = data;
            stride_ = stride;
            count_ = count;
            return;
        }
        // Values in a buffer are as many as the buffer holds; zeros are as many as claimed.
        std::size_t bytes = 0;
        if (count == 0 || __builtin_mul_overflow(count, element, &bytes) || (!data && bytes > kMostMadeBytes))
            return;
        made_.assign(bytes, 0);
        // The copy drops the gaps between elements, which is why the stride becomes the element's
        // size below.
        if (data)
            for (std::size_t i = 0; i < count; ++i)
                std::memcpy(&made_[i * element], data + i * stride, element);
        if (accessor_->sparse.isSparse && !ApplySparse(model, element)) return;
        data_ = made_.data();
        stride_ = element;
        count_ = count;
    }
    // data_ may point into made_.
    AccessorReader(const AccessorReader &) = delete;
    AccessorReader &operator=(const AccessorReader &) = delete;

    // Ask this before Get or GetIndex: neither checks for null data, nor that i is below count().
    bool ok() const { return data_ != nullptr; }
    std::size_t count() const { return count_; }
    int components() const { return components_; }

    /// Component c of element i; 0 for a component that the accessor's type lacks.
    float Get(std::size_t i, int c) const {
        if (c < 0 || c >= components_) return 0;
        const unsigned char *p = data_ + i * stride_ + std::size_t(c * component_size_);
        bool norm = accessor_->normalized;
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied out byte by byte, as the file's offsets need not be aligned for the type.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                std::int8_t v;
                std::memcpy(&v, p, 1);
                // -128 and -127 both stand for -1.
                return norm ? std::max(float(v) / 127.0f, -1.0f) : float(v);
            }
            // Normalised, 255 gives 1 and 51 gives 0.2.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return norm ? *p / 255.0f : float(*p);
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                // The lowest value, -32768, would come out just under -1 and is raised to it.
                return norm ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return norm ? v / 65535.0f : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                // Read as its plain value whether or not it is marked normalised; above 2^24 a
                // float no longer holds every whole number.
                return float(v);
            }
            default:
                return 0;
        }
    }
    std::uint32_t GetIndex(std::size_t i) const {
        return ReadIndex(data_ + i * stride_, accessor_->componentType);
    }

private:
    static std::uint32_t ReadIndex(const unsigned char *p, int componentType) {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default:
                // No mesh has a vertex of this number, so an index list of an unsuitable type
                // fails the mesh check instead of drawing something.
                return UINT32_MAX;
        }
    }

    /// Writes the sparse values over the made elements; false when the sparse part is
    /// unreadable or names an element twice, out of order or past the end.
    bool ApplySparse(const tinygltf::Model &model, std::size_t element) {
        const auto &sparse = accessor_->sparse;
        const auto &at = sparse.indices;
        // The signed fields are tested before the casts to size_t, which would turn a negative one
        // into a huge number.
        if (sparse.count < 0 || std::size_t(sparse.count) > accessor_->count || at.byteOffset < 0 ||
            sparse.values.byteOffset < 0)
            return false;
        const auto count = std::size_t(sparse.count);
        // With the type settled here, ReadIndex cannot fall to its default, and the index size is
        // 1, 2 or 4 bytes.
        if (at.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            at.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            at.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            return false;
        const int indexSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(at.componentType));
        std::size_t indexStride = 0, valueStride = 0;
        // Sparse indices and values are packed tight.
        const unsigned char *indices = Locate(model, at.bufferView, std::size_t(at.byteOffset), count,
                                              std::size_t(indexSize), indexStride, false);
        const unsigned char *values =
            Locate(model, sparse.values.bufferView, std::size_t(sparse.values.byteOffset), count, element,
                   valueStride, false);
        if (count && (!indices || !values)) return false;
        // The lowest element the next entry may name. It has 64 bits so that 1 past the largest
        // 32-bit target does not wrap to 0. For targets 2, 5, 5 it goes 0, 3, 6, and the second 5
        // is refused.
        std::uint64_t next = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t target = ReadIndex(indices + k * indexStride, at.componentType);
            if (target < next || target >= accessor_->count) return false;
            next = std::uint64_t(target) + 1;
            std::memcpy(&made_[std::size_t(target) * element], values + k * valueStride, element);
        }
        return true;
    }

    const tinygltf::Accessor *accessor_ = nullptr;
    // Into the model's buffer or into made_. Set only after the checks have passed, together with
    // count_ and stride_.
    const unsigned char *data_ = nullptr;
    std::vector<unsigned char> made_;
    std::size_t count_ = 0, stride_ = 0;
    int components_ = 0, component_size_ = 0;
};

/// A joint number read as a float, cut to a whole number as before; -1 (which the mesh
/// check refuses) for one that no int holds, rather than a cast that the value does not fit.
int JointIndex(float v) {
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // The largest int rounds up to 2147483648 as a float, so the strict comparison keeps the cast
    // in range.
    if (!(v >= 0 && v < float(std::numeric_limits<int>::max()))) return -1;
    return int(v);
}

/// What one model file gives every build: its meshes (one list of primitives a node) and
/// its textures are made once and shared by every set of objects built from it.
struct ModelCache {
    // By node and then by primitive. It goes by node and not by glTF mesh because the bind poses
    // come from the node's skin, and two nodes may use one mesh with different skins.
    std::vector<std::vector<std::shared_ptr<Mesh>>> meshes;
    /// Per node, its primitives as one mesh coloured per vertex, made on first need.
    std::vector<std::shared_ptr<Mesh>> merged;
    // By image, not by glTF texture, so that textures naming the same image share one.
    std::vector<std::shared_ptr<Texture2D>> textures;
};

/// True when word stands in text with no name character either side.
bool HasWord(const std::string &text, std::string_view word) {
    // The cast matters: isalnum is undefined for a negative char other than EOF.
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // A match inside a longer name is passed over and the search goes on one character later:
    // "_Color" is not found in "_ColorMask", but is found in "_ColorMask * _Color".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !name_char(text[at - 1])) && (end >= text.size() || !name_char(text[end])))
            return true;
    }
    return false;
}

/// True when every pass of shader that reads the material's "_Color" also takes the vertex
/// colour: then a colour moved from the material into the vertices draws the same.
bool TakesVertexColour(const Shader &shader) {
    bool any = false;
    for (const ShaderPass &pass : shader.passes) {
        const bool colour = HasWord(pass.vertex, "_Color") || HasWord(pass.fragment, "_Color");
        const bool vertex = HasWord(pass.vertex, "a_color");
        // This pass would still tint by the material alone and would lose the colour once it moved
        // to the vertices.
        if (colour && !vertex) return false;
        any = any || vertex;
    }
    return any;
}

// The work of one build. The model and the cache are references and must outlive it; the objects
// and materials belong to this build only. It is filled by position at both places that make one,
// so the order of the fields counts.
struct Builder {
    const tinygltf::Model &model;
    std::string path;
    std::string shader;
    /// When set, each of the model's materials is a copy of this one with the model's
    /// base colour and texture; else a new material of `shader`.
    std::shared_ptr<Material> base;
    ModelCache &cache;
    // In the order of model.nodes; a null handle marks a node not built so far, or one outside the
    // scene.
    std::vector<Handle<Object>> nodes;
    // In the order of model.materials, filled by MaterialAt on first use.
    std::vector<std::shared_ptr<Material>> materials;
    std::string error;

    int Attribute(const tinygltf::Primitive &p, const char *name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    }

    std::shared_ptr<Mesh> BuildMesh(const tinygltf::Primitive &prim, const std::string &name) {
        // A mode of -1, tinygltf's unset value, is taken as a triangle list.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
            error = "mesh " + name + ": only triangle lists are drawn";
            return nullptr;
        }
        AccessorReader pos(model, Attribute(prim, "POSITION"));
        if (!pos.ok() || pos.components() != 3) {
            error = "mesh " + name + ": no readable POSITION";
            return nullptr;
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        const std::size_t n = pos.count();
        for (std::size_t i = 0; i < n; ++i)
            mesh->vertices.push_back({pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2)});
        // An optional attribute counts only when it has one element a vertex, so each of these
        // arrays ends up either empty or full; any other count drops the attribute without an
        // error.
        if (AccessorReader nrm(model, Attribute(prim, "NORMAL")); nrm.ok() && nrm.count() == n)
            for (std::size_t i = 0; i < n; ++i)
                mesh->normals.push_back({nrm.Get(i, 0), nrm.Get(i, 1), nrm.Get(i, 2)});
        if (AccessorReader uv(model, Attribute(prim, "TEXCOORD_0")); uv.ok() && uv.count() == n)
            for (std::size_t i = 0; i < n; ++i) mesh->uv.push_back({uv.Get(i, 0), uv.Get(i, 1)});
        if (AccessorReader col(model, Attribute(prim, "COLOR_0")); col.ok() && col.count() == n)
            for (std::size_t i = 0; i < n; ++i)
                mesh->colors.push_back({col.Get(i, 0), col.Get(i, 1), col.Get(i, 2),
                                        col.components() == 4 ? col.Get(i, 3) : 1.0f});
        AccessorReader joints(model, Attribute(prim, "JOINTS_0"));
        AccessorReader weights(model, Attribute(prim, "WEIGHTS_0"));
        // Joints without weights, or weights without joints, leave the mesh unskinned.
        if (joints.ok() && weights.ok() && joints.count() == n && weights.count() == n) {
            for (std::size_t i = 0; i < n; ++i) {
                BoneWeight w;
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    w.index[std::size_t(k)] = JointIndex(joints.Get(i, k));
                    w.weight[std::size_t(k)] = weights.Get(i, k);
                    sum += w.weight[std::size_t(k)];
                }
                // Brings the weights to a sum of 1: 0.5 and 0.25 become 2/3 and 1/3. A sum of 0 is
                // left alone, as the division would give NaN.
                if (sum > 0)
                    for (float &x : w.weight) x /= sum;
                mesh->boneWeights.push_back(w);
            }
        }
        if (prim.indices >= 0) {
            AccessorReader idx(model, prim.indices);
            if (!idx.ok()) {
                error = "mesh " + name + ": unreadable indices";
                return nullptr;
            }
            for (std::size_t i = 0; i < idx.count(); ++i) mesh->triangles.push_back(idx.GetIndex(i));
        } else {
            // Without an index list the vertices are taken in order, three to a triangle.
            for (std::size_t i = 0; i < n; ++i) mesh->triangles.push_back(std::uint32_t(i));
        }
        return mesh;
    }

    std::shared_ptr<Texture2D> TextureAt(int index) {
        if (index < 0 || std::size_t(index) >= model.textures.size()) return nullptr;
        int source = model.textures[std::size_t(index)].source;
        if (source < 0 || std::size_t(source) >= model.images.size()) return nullptr;
        auto &textures = cache.textures;
        // Made by an earlier call or an earlier build of the same parsed model.
        if (textures[std::size_t(source)]) return textures[std::size_t(source)];
        const auto &img = model.images[std::size_t(source)];
        // Takes only the form that DecodeModelImage leaves, four channels of 8 bits, with exactly
        // as many bytes as the size calls for. Anything else means no texture, not a failed build.
        if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8 ||
            img.image.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
            return nullptr;
        // glTF's v runs down from the image's top row, which is the row uploaded first.
        Image image{img.width, img.height, img.image};
        return textures[std::size_t(source)] = Texture2D::FromImage(std::move(image), path + "#" + img.name);
    }

    // The base is copied, so that setting a name, colour or texture on the result does not change
    // the caller's material.
    std::shared_ptr<Material> NewMaterial() {
        return base ? std::make_shared<Material>(*base) : Material::Create(shader);
    }

    std::shared_ptr<Material> MaterialAt(int index) {
        if (index < 0 || std::size_t(index) >= model.materials.size()) {
            // A primitive without a material draws with the base itself, not a copy, since there
            // is nothing to change on it.
            if (base) return base;
            static std::shared_ptr<Material> fallback;
            if (!fallback) fallback = Material::Create(shader);
            return fallback;
        }
        // Primitives that name the same material share one object within a build.
        if (materials[std::size_t(index)]) return materials[std::size_t(index)];
        const auto &src = model.materials[std::size_t(index)];
        auto material = NewMaterial();
        // Null goes up to AttachMesh, which turns it into the build's error.
        if (!material) return nullptr;
        material->set_name(src.name);
        const auto &f = src.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) material->color({float(f[0]), float(f[1]), float(f[2]), float(f[3])});
        if (auto t = TextureAt(src.pbrMetallicRoughness.baseColorTexture.index)) material->mainTexture(t);
        return materials[std::size_t(index)] = material;
    }

    // A node gives its pose as a matrix or as separate parts. The matrix wins when all 16 numbers
    // are there; a part that is absent leaves the transform's own value.
    void Pose(const tinygltf::Node &node, Transform &t) {
        if (node.matrix.size() == 16) {
            Mat4 m;
            for (int i = 0; i < 16; ++i) m.m[i] = float(node.matrix[std::size_t(i)]);
            // The matrix is stored column by column: the first three columns are the turned and
            // scaled axes, whose lengths are the scale, and the fourth is the position.
            Vec3 x{m.m[0], m.m[1], m.m[2]}, y{m.m[4], m.m[5], m.m[6]}, z{m.m[8], m.m[9], m.m[10]};
            Vec3 scale{x.magnitude(), y.magnitude(), z.magnitude()};
            // No rotation can hold a mirroring, so it goes into the scale. With x = (-2, 0, 0) and
            // y and z the unit axes, Cross(x, y) is (0, 0, -2), its product with z is -2, and
            // scale.x becomes -2. The sign can sit on x because the rotation is made from z and y
            // alone.
            if (Vec3::Dot(Vec3::Cross(x, y), z) < 0) scale.x = -scale.x;
            t.localPosition({m.m[12], m.m[13], m.m[14]});
            t.localRotation(Quat::LookRotation(z.normalized(), y.normalized()));
            t.localScale(scale);
            return;
        }
        if (node.translation.size() == 3)
            t.localPosition(
                {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])});
        if (node.rotation.size() == 4)
            t.localRotation(Quat::Normalize({float(node.rotation[0]), float(node.rotation[1]),
                                             float(node.rotation[2]), float(node.rotation[3])}));
        if (node.scale.size() == 3)
            t.localScale({float(node.scale[0]), float(node.scale[1]), float(node.scale[2])});
    }

    // Makes the object for one node and then those below it. A failure leaves the objects made so
    // far in place for BuildNodes to destroy.
    bool BuildNode(int index, Handle<Object> parent, int depth) {
        if (index < 0 || std::size_t(index) >= model.nodes.size() || nodes[std::size_t(index)] ||
            depth > 256) {
            error = "node " + std::to_string(index) + " is missing or listed twice";
            return false;
        }
        const auto &node = model.nodes[std::size_t(index)];
        auto object = Object::Create(node.name.empty() ? "node" + std::to_string(index) : node.name, parent);
        // Recorded before the children are visited, so that a loop such as 0 to 1 to 0 is caught
        // when it comes back to 0, and so that the clean-up finds this object.
        nodes[std::size_t(index)] = object;
        Pose(node, *object->transform());
        for (int child : node.children)
            if (!BuildNode(child, object, depth + 1)) return false;
        return true;
    }

    /// Checks the node tree from index (each node reached once) and prepares the meshes of
    /// its nodes, without making objects.
    bool Prepare(int index, int depth, std::vector<char> &seen) {
        // The same test as in BuildNode, with seen in place of the objects, which do not exist
        // here. The depth limit bounds the recursion for a long chain of nodes.
        if (index < 0 || std::size_t(index) >= model.nodes.size() || seen[std::size_t(index)] ||
            depth > 256) {
            error = "node " + std::to_string(index) + " is missing or listed twice";
            return false;
        }
        seen[std::size_t(index)] = 1;
        const auto &node = model.nodes[std::size_t(index)];
        if (!PrepareNodeMeshes(std::size_t(index))) return false;
        for (int child : node.children)
            if (!Prepare(child, depth + 1, seen)) return false;
        return true;
    }

    // Makes the meshes of one node, or finds them made. Both Prepare and AttachMeshes call it, so
    // a model that was checked first is not read again when built.
    bool PrepareNodeMeshes(std::size_t i) {
        cache.meshes.resize(model.nodes.size());
        const auto &node = model.nodes[i];
        if (node.mesh < 0) return true;
        if (std::size_t(node.mesh) >= model.meshes.size()) {
            error = "node " + std::to_string(i) + " names a missing mesh";
            return false;
        }
        const auto &src = model.meshes[std::size_t(node.mesh)];
        auto &made = cache.meshes[i];
        // A full row means that an earlier call finished. Rows are stored only whole, so a failed
        // call leaves nothing that looks finished.
        if (made.size() == src.primitives.size()) return true;
        std::vector<std::shared_ptr<Mesh>> meshes;
        for (std::size_t p = 0; p < src.primitives.size(); ++p) {
            // The first primitive takes the mesh's name and the later ones a number: "arm",
            // "arm_1", "arm_2".
            auto mesh = PrepareMesh(node, src.primitives[p], src.name + (p ? "_" + std::to_string(p) : ""));
            if (!mesh) return false;
            // Bind poses are there only when PrepareMesh found the node's skin, so the skin's
            // index has been checked by now.
            if (!mesh->bindposes.empty())
                for (int joint : model.skins[std::size_t(node.skin)].joints)
                    if (joint < 0 || std::size_t(joint) >= model.nodes.size()) {
                        error = "skin " + model.skins[std::size_t(node.skin)].name + ": a missing joint";
                        return false;
                    }
            meshes.push_back(std::move(mesh));
        }
        // Moved in after the last primitive has passed, which is what the size test above relies
        // on.
        made = std::move(meshes);
        return true;
    }

    /// True when the primitives of node i differ only in their base colour: each has a
    /// material, none a vertex colour, all the same texture and the same attributes. They
    /// then draw as one mesh whose vertices carry the colours, one draw a pass in place of
    /// one a primitive.
    bool ColoursOnly(std::size_t i) const {
        // Call only for a node whose mesh index has been checked, as PrepareNodeMeshes does.
        const auto &src = model.meshes[std::size_t(model.nodes[i].mesh)];
        // A single primitive is one draw already, so merging would gain nothing.
        if (src.primitives.size() < 2) return false;
        const auto &first = src.primitives.front();
        auto texture = [this](const tinygltf::Primitive &p) {
            return model.materials[std::size_t(p.material)].pbrMetallicRoughness.baseColorTexture.index;
        };
        auto has = [](const tinygltf::Primitive &p, const char *name) {
            return p.attributes.count(name) > 0;
        };
        for (const auto &p : src.primitives) {
            if (p.material < 0 || std::size_t(p.material) >= model.materials.size() || has(p, "COLOR_0"))
                return false;
            // The loop starts with the first primitive itself, so its material index has passed
            // the range test before another primitive is compared with it.
            if (first.material >= 0 && texture(p) != texture(first)) return false;
            // The merged arrays are joined end to end. If one primitive had normals and the next
            // had none, the merged normals would be fewer than the vertices and would no longer
            // line up with them.
            for (const char *name : {"NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"})
                if (has(p, name) != has(first, name)) return false;
        }
        return true;
    }

    /// The shader the materials of this build draw with.
    std::shared_ptr<Shader> BuildShader() const { return base ? base->shader() : Shader::Find(shader); }

    /// Node i's primitives as one mesh, each vertex coloured by its primitive's base colour.
    const std::shared_ptr<Mesh> &MergedMesh(std::size_t i) {
        // Every call resizes to the same node count, so only the first one can move the entries,
        // and the returned reference stays good through later calls.
        cache.merged.resize(model.nodes.size());
        std::shared_ptr<Mesh> &merged = cache.merged[i];
        if (merged) return merged;
        const auto &src = model.meshes[std::size_t(model.nodes[i].mesh)];
        const auto &parts = cache.meshes[i];
        auto mesh = std::make_shared<Mesh>();
        mesh->name = parts.front()->name;
        // The parts all come from one node and so from one skin; their bind poses are equal and
        // the bone indices need no shift.
        mesh->bindposes = parts.front()->bindposes;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const Mesh &part = *parts[p];
            const auto &f =
                model.materials[std::size_t(src.primitives[p].material)].pbrMetallicRoughness.baseColorFactor;
            const Color colour =
                f.size() == 4 ? Color{float(f[0]), float(f[1]), float(f[2]), float(f[3])} : Color::white();
            // Taken before the part's vertices go in. After a first part of 4 vertices the offset
            // is 4, and the second part's index 2 becomes 6.
            const auto offset = std::uint32_t(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), part.vertices.begin(), part.vertices.end());
            mesh->normals.insert(mesh->normals.end(), part.normals.begin(), part.normals.end());
            mesh->uv.insert(mesh->uv.end(), part.uv.begin(), part.uv.end());
            mesh->colors.insert(mesh->colors.end(), part.vertices.size(), colour);
            mesh->boneWeights.insert(mesh->boneWeights.end(), part.boneWeights.begin(),
                                     part.boneWeights.end());
            for (std::uint32_t index : part.triangles) mesh->triangles.push_back(index + offset);
        }
        // The arrays were filled by hand, so the bounds still have to be worked out from them.
        mesh->MarkChanged();
        return merged = std::move(mesh);
    }

    /// The material of a merged node: its first primitive's, with the colour left to the
    /// vertices.
    std::shared_ptr<Material> MergedMaterial(const tinygltf::Primitive &first) {
        const auto &src = model.materials[std::size_t(first.material)];
        auto material = NewMaterial();
        if (!material) return nullptr;
        material->set_name(src.name);
        // The vertices carry the colour already; the material's own would tint them a second time.
        // For this reason too the result is not stored among the materials, where a primitive
        // drawn separately would pick it up.
        material->color(Color::white());
        if (auto t = TextureAt(src.pbrMetallicRoughness.baseColorTexture.index)) material->mainTexture(t);
        return material;
    }

    // Runs after all nodes of the scene are built, as the joints of a skin are looked up among the
    // finished objects.
    bool AttachMeshes() {
        cache.meshes.resize(model.nodes.size());
        const std::shared_ptr<Shader> drawnWith = BuildShader();
        // Without a shader the merge is not tried.
        const bool vertexColours = drawnWith && TakesVertexColour(*drawnWith);
        for (std::size_t i = 0; i < model.nodes.size(); ++i) {
            const auto &node = model.nodes[i];
            // A null handle here is a node that the chosen scene does not reach; it gets no
            // renderer and its meshes are not read.
            if (node.mesh < 0 || !nodes[i]) continue;
            if (!PrepareNodeMeshes(i)) return false;
            const auto &src = model.meshes[std::size_t(node.mesh)];
            const auto &made = cache.meshes[i];
            if (vertexColours && ColoursOnly(i)) {
                if (!AttachMesh(node, MergedMesh(i), nodes[i], MergedMaterial(src.primitives.front())))
                    return false;
                continue;
            }
            for (std::size_t p = 0; p < src.primitives.size(); ++p) {
                const auto &prim = src.primitives[p];
                const std::shared_ptr<Mesh> &mesh = made[p];
                // The first primitive is drawn by the node's own object; each further one gets a
                // child object, which follows the node.
                Handle<Object> holder = p == 0 ? nodes[i] : Object::Create(mesh->name, nodes[i]);
                if (!AttachMesh(node, mesh, holder, MaterialAt(prim.material))) return false;
            }
        }
        return true;
    }

    /// A renderer of mesh with material on holder, skinned when the mesh has bind poses.
    bool AttachMesh(const tinygltf::Node &node, const std::shared_ptr<Mesh> &mesh, Handle<Object> holder,
                    std::shared_ptr<Material> material) {
        if (!material) {
            error = "no shader for its materials";
            return false;
        }
        // Bind poses, not the node's skin index, decide: a node may name a skin while its mesh has
        // no weights, and is then drawn rigid.
        if (!mesh->bindposes.empty()) return AttachSkin(node.skin, mesh, holder, std::move(material));
        auto renderer = holder->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->sharedMaterial(std::move(material));
        return true;
    }

    /// A primitive's mesh, checked; a skinned node's mesh carries its skin's bind poses.
    std::shared_ptr<Mesh> PrepareMesh(const tinygltf::Node &node, const tinygltf::Primitive &prim,
                                      const std::string &name) {
        auto mesh = BuildMesh(prim, name);
        if (!mesh) return nullptr;
        // A skin is of use only to a mesh with weights; otherwise the skin is ignored, even when
        // its index is wrong.
        if (node.skin >= 0 && !mesh->boneWeights.empty()) {
            if (std::size_t(node.skin) >= model.skins.size()) {
                error = "a missing skin";
                return nullptr;
            }
            const auto &skin = model.skins[std::size_t(node.skin)];
            AccessorReader ibm(model, skin.inverseBindMatrices);
            // Leaving the matrices out is allowed, as index -1. When they are named, they must be
            // readable and exactly one a joint.
            if (skin.inverseBindMatrices >= 0 && (!ibm.ok() || ibm.count() != skin.joints.size())) {
                error = "skin " + skin.name + ": unreadable inverse bind matrices";
                return nullptr;
            }
            // With no joints there would be no bind poses, and the mesh would be taken for a rigid
            // one while still carrying weights.
            if (skin.joints.empty()) {
                error = "skin " + skin.name + ": no joints";
                return nullptr;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                Mat4 bind;
                if (ibm.ok())
                    for (int k = 0; k < 16; ++k) bind.m[k] = ibm.Get(j, k);
                mesh->bindposes.push_back(bind);
            }
        } else {
            // Without bind poses the bone indices refer to nothing, so the weights go before the
            // mesh check.
            mesh->boneWeights.clear();
        }
        std::string why;
        // Comes after the bind poses are in, since the bone indices are checked too. Here the -1
        // of JointIndex and the out-of-range number of ReadIndex end the build.
        if (!mesh->Validate(why)) {
            error = "mesh " + mesh->name + ": " + why;
            return nullptr;
        }
        mesh->MarkChanged();
        return mesh;
    }

    // Adds a skinned renderer whose bones stand in the order of the skin's joints, the order in
    // which PrepareMesh added the bind poses. The vertices' bone indices count in that same order.
    bool AttachSkin(int skin_index, std::shared_ptr<Mesh> mesh, Handle<Object> holder,
                    std::shared_ptr<Material> material) {
        const auto &skin = model.skins[std::size_t(skin_index)];
        auto renderer = holder->AddComponent<SkinnedMeshRenderer>();
        for (int joint : skin.joints) {
            // A joint may be a proper node of the file and still lie outside the built scene, so
            // the object is tested as well as the index.
            if (joint < 0 || std::size_t(joint) >= nodes.size() || !nodes[std::size_t(joint)]) {
                error = "skin " + skin.name + ": a missing joint";
                return false;
            }
            renderer->bones.push_back(nodes[std::size_t(joint)]->transform());
        }
        // The root bone is optional: one that is absent or not built stays unset and is no error.
        if (skin.skeleton >= 0 && std::size_t(skin.skeleton) < nodes.size() &&
            nodes[std::size_t(skin.skeleton)])
            renderer->rootBone = nodes[std::size_t(skin.skeleton)]->transform();
        renderer->sharedMesh = mesh;
        renderer->sharedMaterial(material);
        return true;
    }
};

}  // namespace

/// A parsed model file and what its builds share.
struct ParsedModel {
    tinygltf::Model model;
    // Its lists are indexed by this model's nodes and images, so it must not be used with another
    // model.
    ModelCache cache;
    std::string error;  ///< Why the file cannot be built; empty when it can.
};

namespace {

/// Extensions whose data this reader reads: a file may require them.
constexpr std::string_view kReadExtensions[] = {"KHR_mesh_quantization"};

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 02 00 00 00 gives 2.
std::uint32_t LittleEndian32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

/// Why a file is a glTF that this reader cannot read (another version, or an extension it
/// requires that this reader lacks); empty when it may read it. Bytes that are no glTF at
/// all are left to the parser, which says what is wrong with them.
std::string RefusedFeature(const std::vector<std::uint8_t> &bytes, bool binary) {
    // Finds the JSON text: the whole input for a text file, the first chunk for a binary one.
    const std::uint8_t *text = bytes.data();
    std::size_t size = bytes.size();
    if (binary) {
        constexpr std::size_t kHeader = 20;               // magic, version, length, chunk length, type
        constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
        // The size is tested before any header field is read, and it also keeps size - kHeader
        // below from wrapping.
        if (size < kHeader || std::memcmp(text, "glTF", 4) != 0) return {};
        const std::uint32_t version = LittleEndian32(text + 4);
        if (version != 2)
            return "binary glTF version " + std::to_string(version) + " is not read, only glTF 2.x";
        const std::uint32_t length = LittleEndian32(text + 12);
        // A wrong first chunk, or one claiming more bytes than there are, is left for the parser
        // to report.
        if (LittleEndian32(text + 16) != kJsonChunk || length > size - kHeader) return {};
        text += kHeader;
        size = length;
    }
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    const auto doc = nlohmann::json::parse(text, text + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {};
    const auto asset = doc.find("asset");
    if (asset == doc.end() || !asset->is_object() || !asset->contains("version") ||
        !(*asset)["version"].is_string())
        return "no asset.version: not a glTF 2.x model";
    const std::string version = (*asset)["version"];
    // The prefix must include the dot: "2.1" passes and "20.0" does not.
    if (version.rfind("2.", 0) != 0) return "glTF " + version + " is not read, only glTF 2.x";
    // Asset version 2.1 may still be read as 2.0, but a file that says it needs at least 2.1 is
    // refused.
    if (auto least = asset->find("minVersion");
        least != asset->end() && least->is_string() && *least != "2.0")
        return "needs glTF " + least->get<std::string>() + " at least, and only glTF 2.0 is read";
    std::string missing;
    if (auto required = doc.find("extensionsRequired"); required != doc.end() && required->is_array())
        for (const auto &name : *required) {
            // An entry that is not a string is written out as JSON, so it lands in the message
            // where get would throw.
            const std::string text_name = name.is_string() ? name.get<std::string>() : name.dump();
            if (std::find(std::begin(kReadExtensions), std::end(kReadExtensions), text_name) !=
                std::end(kReadExtensions))
                continue;
            missing += (missing.empty() ? "" : ", ") + text_name;
        }
    if (!missing.empty()) return "needs the extension " + missing + ", which this reader does not read";
    return {};
}

/// Decodes a model's picture with its top row first, as glTF's texture coordinates count
/// rows, whatever any other picture was decoded with.
bool DecodeModelImage(tinygltf::Image *image, const int index, std::string *err, std::string *, int, int,
                      const unsigned char *bytes, int size, void *) {
    // Tested before bytes + size is formed for the copy.
    if (size <= 0) return false;
    const std::string name =
        "image " + std::to_string(index) + (image->name.empty() ? "" : " " + image->name);
    Image decoded = Image::Decode(std::vector<std::uint8_t>(bytes, bytes + size), name, true);
    if (decoded.empty()) {
        if (err) *err += name + " cannot be decoded\n";
        return false;
    }
    // These fields describe the decoded pixels, not the stored file, and TextureAt insists on four
    // channels of 8 bits.
    image->width = decoded.width;
    image->height = decoded.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.rgba);
    return true;
}

/// The files a model's buffers and pictures may name: those below its own folder, none
/// for a model without one (from a bundle, whose bytes come from outside).
struct FileScope {
    // Already canonical, since Allows compares it with canonical paths; empty allows nothing.
    std::filesystem::path folder;

    bool Allows(const std::string &path) const {
        if (folder.empty()) return false;
        std::error_code error;
        // Resolves links and ".." steps first, and works for a path that does not exist. With the
        // folder /m, the path /m/../x/a.bin becomes /x/a.bin, which is ../x/a.bin from the folder
        // and so refused. An empty relative path, as between two roots, is refused too.
        const auto target = std::filesystem::weakly_canonical(path, error);
        if (error) return false;
        const auto relative = target.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    }
    // Goes through the same test as Read, so a file outside the folder counts as absent.
    static bool Exists(const std::string &path, void *scope) {
        std::error_code error;
        return static_cast<FileScope *>(scope)->Allows(path) && std::filesystem::is_regular_file(path, error);
    }
    // Names are taken as they stand, with no home folder or variables filled in.
    static std::string Expand(const std::string &path, void *) { return path; }
    static bool Read(std::vector<unsigned char> *out, std::string *err, const std::string &path,
                     void *scope) {
        // The reason given unless the path is allowed; in that case ReadFile gets the string for
        // its own reason.
        std::string why = path + ": outside the model's folder";
        if (static_cast<FileScope *>(scope)->Allows(path))
            if (auto bytes = ReadFile(path, &why)) {
                *out = std::move(*bytes);
                return true;
            }
        if (err) *err += why + "\n";
        return false;
    }
    static bool Write(std::string *err, const std::string &, const std::vector<unsigned char> &, void *) {
        if (err) *err += "a model reader writes no file\n";
        return false;
    }
};

/// Parses a model's bytes; external buffers and pictures are looked for below folder
/// (none when it is empty).
std::shared_ptr<ParsedModel> ParseBytes(const std::vector<std::uint8_t> &bytes, bool binary,
                                        const std::string &folder = "") {
    // The result is never null; a failure is told by its error alone.
    auto parsed = std::make_shared<ParsedModel>();
    parsed->error = RefusedFeature(bytes, binary);
    if (!parsed->error.empty()) return parsed;
    // The loader is handed a pointer to this, so it is declared before the loader and lives
    // longer.
    FileScope scope;
    if (!folder.empty()) {
        std::error_code error;
        scope.folder = std::filesystem::weakly_canonical(folder, error);
        // A folder that cannot be resolved allows no files, just as when none was given.
        if (error) scope.folder.clear();
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&DecodeModelImage, nullptr);
    loader.SetFsCallbacks(
        {&FileScope::Exists, &FileScope::Expand, &FileScope::Read, &FileScope::Write, &scope});
    std::string err, warn;
    // The loader takes a 32-bit length. The size test comes first and stops the call, so the casts
    // below do not cut the size short.
    bool ok = bytes.size() < std::size_t(UINT32_MAX) &&
              (binary ? loader.LoadBinaryFromMemory(&parsed->model, &err, &warn, bytes.data(),
                                                    unsigned(bytes.size()), folder)
                      : loader.LoadASCIIFromString(&parsed->model, &err, &warn,
                                                   reinterpret_cast<const char *>(bytes.data()),
                                                   unsigned(bytes.size()), folder));
    // Some text is needed in each case, because an empty error means that the model can be built.
    if (!ok) parsed->error = err.empty() ? (warn.empty() ? "not a glTF model" : warn) : err;
    return parsed;
}

/// Builds the model's top nodes under `under`; on failure, destroys what it made and
/// returns false with the reason in `error`.
bool BuildNodes(ParsedModel &parsed, const std::string &path, Handle<Object> under,
                const std::string &shaderName, std::shared_ptr<Material> base, std::string &error) {
    tinygltf::Model &model = parsed.model;
    Builder b{model, path, shaderName, std::move(base), parsed.cache, {}, {}, {}};
    // Builder indexes these lists without growing them, so they get their full size here.
    b.nodes.resize(model.nodes.size());
    b.materials.resize(model.materials.size());
    // Keeps the textures that earlier builds made; only the first resize adds entries.
    parsed.cache.textures.resize(model.images.size());
    // A file that names no default scene gets its first one; a model without that scene has all
    // its nodes built.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    bool built = true;
    if (std::size_t(scene) < model.scenes.size()) {
        for (int n : model.scenes[std::size_t(scene)].nodes)
            if (!(built = b.BuildNode(n, under, 0))) break;
    } else {
        for (std::size_t n = 0; n < model.nodes.size() && built; ++n)
            if (!b.nodes[n]) built = b.BuildNode(int(n), under, 0);
    }
    if (built) built = b.AttachMeshes();
    if (built) return true;
    error = b.error;
    // Goes by the built nodes and not by the children of `under`, so that objects already there
    // before the build stay.
    for (const Handle<Object> &node : b.nodes)
        if (node && node->transform()->parent() == under->transform()) Object::DestroyImmediate(node);
    return false;
}

// Wraps the model in a root object named after the file, "crate" for models/crate.glb. A failure
// is logged and gives an empty handle, with the root destroyed.
Handle<Object> Build(ParsedModel &parsed, const std::string &path, Handle<Object> parent,
                     const std::string &shaderName) {
    if (!parsed.error.empty()) {
        LogError("Model: cannot load " + path + ": " + parsed.error);
        return {};
    }
    auto root = Object::Create(std::filesystem::path(path).stem().string(), parent);
    std::string error;
    if (!BuildNodes(parsed, path, root, shaderName, nullptr, error)) {
        LogError("Model: cannot load " + path + ": " + error);
        Object::DestroyImmediate(root);
        return {};
    }
    return root;
}

}  // namespace

Handle<Object> ModelLoader::Instantiate(const std::string &given, Handle<Object> parent,
                                        const std::string &shaderName) {
    // A script's model is read only where scripts may read; the buffers and pictures it
    // names then lie below its own folder.
    const std::string path = ConfinePath(given, FileAccess::Read, "eng.ModelLoader.Instantiate");
    std::string why;
    auto bytes = ReadFile(path, &why);
    if (!bytes) {
        LogError("Model: cannot load " + path + ": " + why);
        return {};
    }
    // The length test keeps size() - 4 from wrapping on a short path. Only the lower-case ending
    // counts as binary; any other file is read as JSON text.
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // The parser joins the folder and a buffer's name with a separator of its own.
    if (folder.empty()) folder = ".";
    // The parsed model is dropped on return, so two calls for one path read the file twice and
    // share no meshes.
    auto parsed = ParseBytes(*bytes, binary, folder);
    return Build(*parsed, path, parent, shaderName);
}

// ---------------------------------------------------------------------------------------
// ModelAsset

ModelAsset::ModelAsset(std::vector<std::uint8_t> bytes, std::string origin, bool binary)
    : bytes_(std::move(bytes)), origin_(std::move(origin)), binary_(binary) {}

ModelAsset::~ModelAsset() = default;

// Parsed on first need and kept, failed or not. No folder is passed, so buffers and pictures must
// come within the bytes.
ParsedModel &ModelAsset::Parsed() const {
    if (!parsed_) parsed_ = ParseBytes(bytes_, binary_);
    return *parsed_;
}

Handle<Object> ModelAsset::Instantiate(Handle<Object> parent, const std::string &shaderName) const {
    return Build(Parsed(), origin_, parent, shaderName);
}

// Prepares every mesh that a build would need, without making objects, and does so once; later
// calls return the stored answer.
bool ModelAsset::Check(std::string &why) const {
    ParsedModel &parsed = Parsed();
    if (parsed.error.empty() && !checked_) {
        checked_ = true;
        tinygltf::Model &model = parsed.model;
        // The shader name is only a filler: Prepare makes no material. It does not touch the node
        // and material lists either, so they stay empty.
        Builder b{model, origin_, "Standard", nullptr, parsed.cache, {}, {}, {}};
        std::vector<char> seen(model.nodes.size(), 0);
        int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        bool ok = true;
        if (std::size_t(scene) < model.scenes.size()) {
            for (int n : model.scenes[std::size_t(scene)].nodes)
                if (!(ok = b.Prepare(n, 0, seen))) break;
        } else {
            for (std::size_t n = 0; n < model.nodes.size() && ok; ++n)
                if (!seen[n]) ok = b.Prepare(int(n), 0, seen);
        }
        // BuildNodes would accept such a model and make nothing, so it is refused here.
        if (ok && model.nodes.empty()) {
            ok = false;
            b.error = "no nodes";
        }
        // Stored with the parsed model, so that a later Instantiate or BuildUnder fails with the
        // same reason.
        if (!ok) parsed.error = b.error;
    }
    why = parsed.error;
    return why.empty();
}

// Puts the top nodes straight under object, with no root of their own, and throws where
// Instantiate would log. With a null material, new ones are made from the "Standard" shader.
void ModelAsset::BuildUnder(Handle<Object> object, std::shared_ptr<Material> material) const {
    if (!object) throw Error(origin_ + ": no object to build the model under");
    ParsedModel &parsed = Parsed();
    // A copy, so that a failure of this one build is not stored as a fault of the model.
    std::string error = parsed.error;
    if (error.empty() && BuildNodes(parsed, origin_, object, "Standard", std::move(material), error)) return;
    throw Error(origin_ + ": " + error);
}

}  // namespace eng
