// The battle messages' handlers and requests, which come with the battle play-back.
// Bound now so that the handler table and the request listeners are complete; each says
// so in the log until it is written.

#include "engine/core/error.h"
#include "online/net_game_req.h"
#include "online/net_game_res.h"

bool NET::GAME_RES::OnResEnterDungeon(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResEnterDungeon");
    return false;
}

bool NET::GAME_RES::OnResNextEnterDungeon(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResNextEnterDungeon");
    return false;
}

bool NET::GAME_RES::OnMsgMechanicalResEnterDungeon(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnMsgMechanicalResEnterDungeon");
    return false;
}

bool NET::GAME_RES::OnDungeonStateRefresh(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnDungeonStateRefresh");
    return false;
}

bool NET::GAME_RES::OnResBattleStart(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResBattleStart");
    return false;
}

bool NET::GAME_RES::OnResRoundBegin(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResRoundBegin");
    return false;
}

bool NET::GAME_RES::OnResOperationBegin(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResOperationBegin");
    return false;
}

bool NET::GAME_RES::OnResOperationBeginCheckEnd(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResOperationBeginCheckEnd");
    return false;
}

bool NET::GAME_RES::OnResRoundEnd(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResRoundEnd");
    return false;
}

bool NET::GAME_RES::OnResBattleVideo(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResBattleVideo");
    return false;
}

bool NET::GAME_RES::OnMsgCastSkillEnd(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnMsgCastSkillEnd");
    return false;
}

bool NET::GAME_RES::OnResSkipBattleUnitInfo(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResSkipBattleUnitInfo");
    return false;
}

bool NET::GAME_RES::OnResArenaCrossBattleVideo(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResArenaCrossBattleVideo");
    return false;
}

bool NET::GAME_RES::OnResClientActionEnd(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnResClientActionEnd");
    return false;
}

bool NET::GAME_RES::OnMsgCallMonsters(std::uint16_t, protocol::InputStream &) {
    eng::NotBuilt("NET.GAME_RES.OnMsgCallMonsters");
    return false;
}

void NET::GAME_REQ::ReqClientActionEnd(const eng::Value &) {
    eng::NotBuilt("NET.GAME_REQ.ReqClientActionEnd");
}

void NET::GAME_REQ::ReqBattleVideo(const eng::Value &) { eng::NotBuilt("NET.GAME_REQ.ReqBattleVideo"); }

void NET::GAME_REQ::ReqBattleVideoPlay(const eng::Value &) {
    eng::NotBuilt("NET.GAME_REQ.ReqBattleVideoPlay");
}

void NET::GAME_REQ::ReqArenaCrossBattleVideo(const eng::Value &) {
    eng::NotBuilt("NET.GAME_REQ.ReqArenaCrossBattleVideo");
}
