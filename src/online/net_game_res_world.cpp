// The handlers of world entry, the scene and the region broadcast, which come with the
// characters in a zone. Bound now so that the handler table is complete; each says so
// in the log until it is written.

#include "engine/core/error.h"
#include "online/net_game_res.h"

bool NET::GAME_RES::OnResRoleEnterWorld(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResRoleEnterWorld");
    return false;
}

bool NET::GAME_RES::OnResEnterScene(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResEnterScene");
    return false;
}

bool NET::GAME_RES::OnMsgRegionBroadCast(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnMsgRegionBroadCast");
    return false;
}

bool NET::GAME_RES::OnResTitleWear(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResTitleWear");
    return false;
}
