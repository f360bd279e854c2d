/*
 * Answers animation lookups by row id or by model and animation name. A name lookup turns the pair
 * into a row id through the index and passes it to the id lookup, which tries the shared record
 * map before it asks the loader.
 */
#include "actors/timeline/anim_dic.h"

#include "actors/engines/data_wrapper.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"

namespace Engine {

namespace {
constexpr const char *kTable = "Animation";
constexpr std::int32_t kMissingRow = -1;
}  // namespace

void AnimDic::Init() {
    // A filled index counts as built. If the table was not there yet, the index is still empty and
    // the next name lookup tries again.
    if (!name2Id.empty()) return;
    auto table = DataProperty::DataListManager::Inst().GetDataList(kTable);
    if (!table) return;
    for (auto &[id, row] : table->GetEnumerator()) {
        if (!row) continue;
        std::string model = row->GetString("model_name");
        if (model.empty()) continue;
        auto &byAnim = name2Id[model];
        std::string anim = row->GetString("anim");
        auto [at, added] = byAnim.emplace(anim, id);
        if (!added)
            BrenicLog::LogUtil::ErrorFormat("AnimDic", "Init",
                                            "Animation 重复的动画：{0} {1} id:{2} 保留 id:{3}",
                                            {model, anim, id, at->second});
    }
}

std::shared_ptr<AnimInfo> AnimDic::GetAnimInfo(const std::string &name, const std::string &key) {
    // The first loading builds the index; a lookup before it builds it on the spot.
    Init();
    auto model = name2Id.find(name);
    if (model == name2Id.end()) return nullptr;
    auto anim = model->second.find(key);
    // An unlisted animation takes the id path too, as id -1, so the loader gets to report it.
    return GetAnimInfo(anim == model->second.end() ? kMissingRow : anim->second);
}

std::shared_ptr<AnimInfo> AnimDic::GetAnimInfo(std::int32_t id) {
    auto found = Dic.find(id);
    if (found != Dic.end()) return found->second;
    return DataWrapper::LoadAnimData(Dic, kTable, id);
}

}  // namespace Engine
