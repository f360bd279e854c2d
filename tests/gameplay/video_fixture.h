#pragma once
// A battle video's replay as the frameworks run it, on the battle fixture: videos written
// record by record, downloaded in pieces and read to their end, and frames in which the
// local battle server answers what the replay sent before the frame delivers what it wrote.
// The replay tests and the replay benchmark share it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/video/battle_play_back_manager.h"
#include "battle/video/local_server.h"
#include "core/events/event_manager.h"
#include "gameplay/battle_fixture.h"
#include "net/net_fixture.h"
#include "resources/zip_helper.h"

namespace videotest {

using Battle::BattlePlayBackManager;
using Battle::LocalServer;
using CustomEventSystem::EventManager;
using net_test::EventCounter;

/// A video's bytes: records of (u16 length, u32 id, body), little-endian.
class VideoWriter {
public:
    template <class T>
    VideoWriter &Add(std::uint32_t id, const T &msg) {
        return Raw(id, protocol::ToBytes(msg));
    }
    VideoWriter &Raw(std::uint32_t id, const std::string &body) {
        const std::uint8_t header[6] = {std::uint8_t(body.size()), std::uint8_t(body.size() >> 8),
                                        std::uint8_t(id),          std::uint8_t(id >> 8),
                                        std::uint8_t(id >> 16),    std::uint8_t(id >> 24)};
        bytes.insert(bytes.end(), header, header + 6);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    std::vector<std::uint8_t> Gzip() const {
        return Brenic::Core::Common::Helper::ZipHelper::GZipCompress(bytes);
    }
    std::vector<std::uint8_t> bytes;
};

/// The cast end of one skill with one hit on one target, which it leaves at `hp`.
inline Message::MsgCastSkillEnd OneHit(std::int32_t casterId, std::int32_t skillId, std::int32_t targetId,
                                       std::int64_t value, std::int64_t hp, std::int32_t round) {
    Message::MsgCastSkillEnd end;
    end.CurOperationInstanceId(casterId);
    end.Round(round);
    auto &cast = end.CastSkills().Add();
    auto &caster = cast.UnitList().Add();
    caster.InstanceId(casterId);
    auto skill = std::make_unique<Message::Model::SkillInfo>();
    skill->SkillId(skillId);
    skill->TargetId() = {targetId};
    caster.CastSkill(std::move(skill));
    auto &target = cast.UnitList().Add();
    target.InstanceId(targetId);
    auto left = std::make_unique<Message::Model::HPInfo>();
    left->Hp(hp);
    left->HpMax(1000);
    target.Hp(std::move(left));
    auto &damage = target.SkillDamages().Add();
    damage.Value(value);
    damage.SkillId(skillId);
    damage.EffectIndex(1);
    damage.HitType(1);
    return end;
}

class VideoTest : public battletest::BattleTest {
protected:
    eng::Handle<Battle::BattlePlayBackManager> video;

    void SetUp() override {
        BattleTest::SetUp();
        video = BattlePlayBackManager::Inst();
        ASSERT_TRUE(video);
        std::filesystem::remove_all(video->videoSavePath);
    }
    void TearDown() override {
        if (video) video->StopVideo();
        LocalServer::Inst().SetLocalServerStart(false);
        BattleTest::TearDown();
    }
    /// Frames as the frameworks run them while a replay plays: the local server answers
    /// what was sent, then the frame delivers what it wrote.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (LocalServer::Inst().IsStart()) LocalServer::Inst().Process();
            Step();
        }
    }
    /// The script's answer to a finished step.
    void Ack(int frames = 3) {
        EventManager::Dispatch("REQ_CLIENT_ACTION_END");
        Run(frames);
    }
    /// Downloads the video in two pieces under the name and reads it to its end.
    void Download(const std::string &name, const VideoWriter &writer) {
        EventCounter loaded("VIDEO_LOADING_FINISH");
        video->ReadVideoFileByFileName(name);
        auto gz = writer.Gzip();
        std::string bytes(gz.begin(), gz.end());
        video->OnResBattleVideo(false, bytes.substr(0, bytes.size() / 2));
        video->OnResBattleVideo(true, bytes.substr(bytes.size() / 2));
        Run(3);
        ASSERT_EQ(loaded.count(), 1);
    }
};

}  // namespace videotest
