#pragma once
/// What every character kind does alike to load the pieces of a body from the "Model"
/// table: where a piece's template, clip list and materials lie, the clip list under an
/// override of a base controller, the weapon's renderer, the head pieces sorted by view
/// and the pet's offset. The zone and battle characters and the panel previews call these.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vector.h"

namespace eng {
class AnimatorOverrideController;
class Object;
class Renderer;
class Transform;
}  // namespace eng
namespace DataProperty {
class Data;
}
class AnimClipPath;

namespace ActorPieces {

/// "Character/{folder}/{base}/{base}": a model's template; its clip list adds "_AnimationList".
std::string TemplatePath(const std::string &folder, const std::string &base);
/// The template of a Model row ("model_path", "base_model"), made with its transform reset;
/// none when it is missing. path, when given, receives the template's path.
eng::Handle<eng::Object> CreatePiece(const std::shared_ptr<DataProperty::Data> &row,
                                     std::string *path = nullptr);
/// The folder and base name of a model's clip list: its BindAnimation's when it carries one,
/// else those given.
void ClipListNames(const eng::Handle<eng::Object> &obj, std::string &folder, std::string &base);
/// The clip list of a body, kept under parent: by the names of its model's BindAnimation,
/// else the row's "model_path" and row name, the first of the lists (a suffix of the
/// template path) that exists; none without.
eng::Handle<AnimClipPath> LoadBodyClipList(const std::shared_ptr<DataProperty::Data> &row,
                                           const eng::Handle<eng::Object> &model,
                                           const eng::Handle<eng::Transform> &parent,
                                           std::initializer_list<const char *> lists);
/// Puts the list's clips into the override by their names.
void AddClips(eng::AnimatorOverrideController &over, const eng::Handle<AnimClipPath> &clips);
/// A new override of "Character/BaseAnimator/{controller}" with the list's clips by name.
std::shared_ptr<eng::AnimatorOverrideController> OverrideController(const std::string &controller,
                                                                    const eng::Handle<AnimClipPath> &clips);
/// A hair piece's controller: the hero base controller with the hair's clips, and "astd"
/// standing in for "stdR" and "stdF" when the list has no "stdR".
std::shared_ptr<eng::AnimatorOverrideController> HairController(const eng::Handle<AnimClipPath> &clips);
/// "Character/{folder}/{base}/Materials/{name}", to which a kind adds its suffix.
std::string MaterialPath(const std::string &folder, const std::string &base, const std::string &name);
/// Gives the renderer the material at path; false (and no change) when there is none.
bool ReplaceMaterial(const eng::Handle<eng::Renderer> &renderer, const std::string &path);
/// A weapon's renderer: that of its child named like the model, else its own.
eng::Handle<eng::Renderer> WeaponRenderer(const eng::Handle<eng::Object> &obj, const std::string &base);

/// The head, hair and mask pieces of a look by the view they show, from the suffix of
/// their base model names ("_bei" back, "_you" side, "_zheng" front).
struct HeadPieces {
    std::vector<std::string> back, side, front;
    void Add(const std::string &baseModel);
};

/// Three numbers of "x,y,z"; missing ones are 0, unreadable ones are logged and 0.
eng::Vec3 ReadVector3(const std::string &text);
/// A pet's place under its hero: the "PetPosOffset" of the hero's card (or of the card that
/// a monster names) plus that of the pet's "PetModel" row.
eng::Vec3 PetOffset(std::int32_t baseId, std::int32_t petId);

}  // namespace ActorPieces
