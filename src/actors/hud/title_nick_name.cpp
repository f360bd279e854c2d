/*
 * Shows a character's nickname title from table rows: coloured text, outline, two background
 * halves and an optional effect. Init goes through ChangeTitle, which switches the title node and
 * calls ShowTitle for a nonzero id, and then UpdateGuild sets the node positions. ShowTitle can
 * still hide the node when the row is unknown or belongs to another channel.
 */
#include "actors/hud/title_nick_name.h"

#include <cstdint>
#include <vector>

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/records/actor_info.h"
#include "core/tables/data.h"
#include "core/util/game_util.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/sdk/sdk_util.h"
#include "ui/ui.h"

namespace {

// Empty parts are kept and the result has at least one part: "10,20,30,255" gives four, "10,,30"
// gives three with an empty middle, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

void Title_NickName::Awake() {
    auto root = transform();
    nameLabel = hud::ChildComponent<eng::TextMeshLabel>(root, "TitleNode/Text_Title");
    titleBgL = hud::ChildComponent<eng::UIImage>(root, "TitleNode/Image_TitleBgL");
    titleBgR = hud::ChildComponent<eng::UIImage>(root, "TitleNode/Image_TitleBgR");
    effNode = root->Find("EffNode");
    titleNode = root->Find("TitleNode");
    // Taken before anything moves the node, so it stays the template's position and serves as the
    // fixed base for UpdateGuild.
    if (titleNode) normalPos = titleNode->localPosition();
}

void Title_NickName::Init(eng::Handle<Actor> actor) {
    mActor = actor;
    // Without an actor or its record the id is 0, which hides the title.
    ChangeTitle(mActor && mActor->mInfo ? mActor->mInfo->titleId : 0);
    UpdateGuild();
}

void Title_NickName::ChangeTitle(std::int32_t id) {
    if (!titleNode) return;
    // The node is switched on before ShowTitle, which may switch it off again; the other order
    // would undo that.
    titleNode->object()->SetActive(id != 0);
    if (id != 0) ShowTitle(id);
}

void Title_NickName::UpdateGuild() {
    // Both nodes are set from normalPos rather than from where they stand, so repeated calls do
    // not add up: a base y of 10 gives 70 each time.
    for (const auto &node : {effNode, titleNode})
        if (node) node->localPosition(normalPos + eng::Vec3{0, 60, 0});
}

void Title_NickName::ShowTitle(std::int32_t id) {
    auto row = hud::Row("CommanderTitleClientConfig", id);
    if (!row) {
        // A title the tables do not know shows nothing rather than an empty frame.
        if (titleNode) titleNode->object()->SetActive(false);
        return;
    }
    std::string channel = row->GetString("ChannelId");
    // A row without a channel is shown everywhere; one with a channel must pass the channel check.
    if (!channel.empty() && !IsShowChannelTitle(channel)) {
        titleNode->object()->SetActive(false);
        return;
    }
    auto text = hud::Row("CommanderTitle_Text", id);
    // A title without a text row shows its id as the name.
    std::string name = text ? text->GetString("NameText") : std::to_string(id);
    if (nameLabel) {
        nameLabel->text(hud::RichColor(row->GetString("NameColor"), name));
        auto rgba = Split(row->GetString("OutLineColor"), ',');
        // A short colour cell leaves the outline as the template has it.
        if (rgba.size() >= 4)
            UI::ChangeTMPOutlineColor(nameLabel, OKTUtil::ToInt(rgba[0]), OKTUtil::ToInt(rgba[1]),
                                      OKTUtil::ToInt(rgba[2]), OKTUtil::ToInt(rgba[3]));
    }
    std::string atlas = row->GetString("Atlas"), icon = row->GetString("IconName");
    UI::UpdateSpriteImage(titleBgL, atlas, icon + "_L");
    UI::UpdateSpriteImage(titleBgR, atlas, icon + "_R");
    titleNode->localPosition({0, row->GetFloat("PositionY"), 0});
    titleNode->localScale({0.7f, 0.7f, 0.7f});
    // The previous title's effect goes before the new one is made, and the handle is cleared so
    // that a title without an effect keeps none.
    if (eff) eng::Object::Destroy(eff);
    eff = {};
    std::string effect = row->GetString("Effect");
    if (!effect.empty()) eff = UI::AddEffect(effNode, effect);
}

// Channels are compared only when the SDK asks to hide other channels' resources. In that case
// missing channel data counts as no match.
bool Title_NickName::IsShowChannelTitle(const std::string &channelId) {
    auto &sdk = SDKUtil::Inst();
    if (!sdk.CheckIsHideOtherChannelRes()) return true;
    auto channel = sdk.GetCurChannelData();
    return channel && channel->Name().value_or("") == channelId;
}
