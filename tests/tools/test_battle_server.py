"""The local game server's battle, played by a small client of the wire format: entry, the
steps answered one at a time, the hero's operation, the called wave right behind its cast,
the result, a skip, leaving, and the requests that do not belong to the battle."""
import gzip
import pathlib
import socket
import struct
import sys
import threading
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "sample" / "server"))
sys.path.insert(0, str(ROOT / "tests" / "tools"))

import battle  # noqa: E402
import tcp_server  # noqa: E402
from test_game_server import MAKE, Client, GameServerTest, message  # noqa: E402

battle.install(tcp_server.HANDLERS, tcp_server.Refused)

ACK = (12109, "Message.ReqClientActionEnd")


class BattleServerTest(GameServerTest):
    def setUp(self):
        super().setUp()
        reply = self.account_login()
        self.client, _, user = self.gate(reply)
        code, created = self.create_role(self.client, reply.UserId)
        self.assertEqual(code, 0)
        code, _ = self.client.ask(11011, message("Message.ReqRoleEnterWorld", RoleGuid=created.RoleBaseInfo.RoleGuid),
                                  "Message.ResRoleEnterWorld")
        self.assertEqual(code, 0)

    def read(self, name=None):
        msg_id, code, body = self.client.receive()
        if name is None:
            return msg_id, code, None
        parsed = MAKE(name)
        parsed.ParseFromString(body)
        return msg_id, code, parsed

    def ack(self):
        self.client.send(*ACK[:1], message(ACK[1]))

    def nothing_comes(self):
        self.client.sock.settimeout(0.3)
        try:
            with self.assertRaises(socket.timeout):
                self.client.receive()
        finally:
            self.client.sock.settimeout(10)

    def enter(self):
        self.client.send(12103, message("Message.ReqEnterDungeon", DungeonId=2001))
        msg_id, code, entry = self.read("Message.ResEnterDungeon")
        self.assertEqual((msg_id, code), (12104, 0))
        return entry


class LiveBattle(BattleServerTest):
    def setUp(self):
        super().setUp()
        self._hp = {}
        self._called = False

    def test_a_battle_goes_step_by_step_to_its_result_and_back_to_the_zone(self):
        entry = self.enter()
        self.assertEqual(entry.Dungeon.DungeonId, 2001)
        self.assertEqual([(u.InstanceId, u.UnitInfo.UnitType, u.TeamType, u.QueuePos) for u in entry.UnitList],
                         [(11, 2, 1, 1), (31, 3, 2, 0), (32, 3, 2, 0)])
        self.nothing_comes()

        self.ack()
        self.assertEqual(self.read()[0], 12202)
        self.ack()
        msg_id, _, begin = self.read("Message.MsgRoundBegin")
        self.assertEqual((msg_id, begin.Round), (12206, 1))
        self.ack()
        seen = []
        while True:
            msg_id, _, body = self.client.receive()
            seen.append(msg_id)
            if msg_id == 12204:
                break
            if msg_id == 12210:
                begin = MAKE("Message.MsgOperationBegin")
                begin.ParseFromString(body)
                if begin.CurOperationInstanceId == 11:
                    # One extra answer while the hero chooses changes nothing.
                    self.ack()
                    self.nothing_comes()
                    self.client.send(12107, message("Message.ReqBattleOperation", InstanceId=11, SkillId=100101,
                                                    TargetId=32 if 32 not in self.dead() else 31))
                continue
            if msg_id == 12200:
                cast = MAKE("Message.MsgCastSkillEnd")
                cast.ParseFromString(body)
                self.check_cast(cast)
                if self.pending_wave(cast):
                    self.assertEqual(self.client.receive()[0], 12134, "the wave comes before the answer")
                    seen.append(12134)
            if msg_id == 12208:
                end = MAKE("Message.MsgRoundEnd")
                end.ParseFromString(body)
                # A fallen unit has left the client's battle: the round end refreshes the living.
                self.assertTrue(end.UnitList)
                self.assertEqual([u.InstanceId for u in end.UnitList if u.Hp.Hp <= 0 or u.InstanceId in self.dead()],
                                 [])
            if msg_id in (12200, 12208, 12202, 12206):
                self.ack()
        self.assertIn(12134, seen)
        self.assertIn(12208, seen)
        self.assertGreater(self._poisoned, 0)
        stop = MAKE("Message.MsgBattleStop")
        stop.ParseFromString(body)
        self.assertEqual((stop.Result, stop.DungeonId), (1, 2001))
        # The video keeps the battle's messages as they came, the wave right behind its cast,
        # and none of the replies to the client's own requests.
        plain, ids, at = gzip.decompress(battle.VIDEOS[stop.VideoGuid]), [], 0
        while at < len(plain) - 6:
            length, msg_id = struct.unpack_from("<HI", plain, at)
            ids.append(msg_id)
            at += 6 + length
        self.assertEqual(ids, [12104, 12202, 12206] + [i for i in seen if i != 12108])
        self.assertEqual(ids[ids.index(12134) - 1], 12200)
        self.ack()  # late answers are ignored
        self.nothing_comes()

        self.client.send(12105, message("Message.ReqExitDungeon"))
        self.assertEqual(self.read()[0], 12106)
        msg_id, _, scene = self.read("Message.ResEnterScene")
        self.assertEqual(msg_id, 11112)

    def dead(self):
        return [unit for unit, hp in self._hp.items() if hp <= 0]

    def check_cast(self, cast):
        units = cast.CastSkills[0].UnitList
        caster = units[0]
        self.assertGreater(caster.CastSkill.SkillId, 0)
        self.assertEqual(list(caster.CastSkill.TargetId), [u.InstanceId for u in units[1:]])
        for target in units[1:]:
            self.assertTrue(target.HasField("Hp"), "every refresh carries absolute hp")
            self.assertEqual([d.EffectIndex for d in target.SkillDamages],
                             list(range(1, len(target.SkillDamages) + 1)))
            self._hp[target.InstanceId] = target.Hp.Hp
            # The hero's skills poison the targets that stand, with the damage's last moment;
            # the slimes leave nothing.
            poisons = [(b.Id, b.StackNum, b.DuringTime) for b in target.AddBuffList]
            expected = [(3, 1, 2)] if caster.InstanceId == 11 and target.Hp.Hp > 0 else []
            self.assertEqual(poisons, expected, f"buffs of {target.InstanceId}")
            self._poisoned = getattr(self, "_poisoned", 0) + len(poisons)

    def pending_wave(self, cast):
        if self._called:
            return False
        if any(hp <= 0 for unit, hp in self._hp.items() if unit in (31, 32)):
            self._called = True
            return True
        return False

    def test_the_hero_is_the_knight_of_the_commanders_sex(self):
        entry = self.enter()
        self.assertEqual(entry.UnitList[0].UnitInfo.Id, 3001)
        self.assertEqual(entry.UnitList[0].UnitInfo.Name, "Ada")
        # A female commander's role on another account fights as the female knight.
        reply = self.account_login("other")
        gate, _, _ = self.gate(reply)
        request = message("Message.ReqCreateRole", UserId=reply.UserId, RoleName="Bea", Sex=2)
        code, created = gate.ask(11009, request, "Message.ResCreateRole")
        self.assertEqual(code, 0)
        gate.ask(11011, message("Message.ReqRoleEnterWorld", RoleGuid=created.RoleBaseInfo.RoleGuid),
                 "Message.ResRoleEnterWorld")
        gate.send(12103, message("Message.ReqEnterDungeon", DungeonId=2001))
        _, _, body = gate.receive()
        entry = MAKE("Message.ResEnterDungeon")
        entry.ParseFromString(body)
        self.assertEqual((entry.UnitList[0].UnitInfo.Id, entry.UnitList[0].UnitInfo.Name), (3003, "Bea"))

    def play_out(self):
        """Answers every step of the entered battle, the hero casting its first skill at the
        first slime standing, to the result: (last round, hit points by unit, result)."""
        enemies, hp, round_ = list(self._slimes), {}, 0
        while True:
            msg_id, _, body = self.client.receive()
            if msg_id == 12204:
                stop = MAKE("Message.MsgBattleStop")
                stop.ParseFromString(body)
                return round_, hp, stop.Result
            if msg_id == 12210:
                begin = MAKE("Message.MsgOperationBegin")
                begin.ParseFromString(body)
                if begin.CurOperationInstanceId == 11:
                    target = next(u for u in enemies if hp.get(u, 1) > 0)
                    self.client.send(12107, message("Message.ReqBattleOperation", InstanceId=11,
                                                    SkillId=100101, TargetId=target))
                continue
            if msg_id == 12206:
                begin = MAKE("Message.MsgRoundBegin")
                begin.ParseFromString(body)
                round_ = begin.Round
                hp.update((u.InstanceId, u.Hp.Hp) for u in begin.UnitList)
            if msg_id == 12200:
                cast = MAKE("Message.MsgCastSkillEnd")
                cast.ParseFromString(body)
                hp.update((u.InstanceId, u.Hp.Hp) for u in cast.CastSkills[0].UnitList)
            if msg_id == 12134:
                call = MAKE("Message.MsgCallMonsters")
                call.ParseFromString(body)
                enemies += [u.InstanceId for u in call.UnitList]
                hp.update((u.InstanceId, u.UnitInfo.Hp.Hp) for u in call.UnitList)
                continue
            if msg_id in (12200, 12208, 12202, 12206):
                self.ack()

    def enter_and_list(self):
        entry = self.enter()
        return [u.InstanceId for u in entry.UnitList if u.TeamType == battle.DEFEND_TEAM]

    def test_a_skip_ends_the_battle_as_playing_it_out_would_and_late_answers_are_ignored(self):
        # The battle played to its end by the client, then the same battle skipped: at the
        # start, and in its second round.
        slimes = self.enter_and_list()
        self.ack()
        played_round, played_hp, played_result = self.play_out_from(slimes)
        self.assertGreater(played_round, 1, "the sample's battle lasts more than one round")
        self.assertLess(played_hp[11], 1200, "the slimes hit the hero")
        self.client.send(12105, message("Message.ReqExitDungeon"))
        self.read()
        self.read()

        for skip_in_round in (1, 2):
            with self.subTest(skip_in_round=skip_in_round):
                self.enter()
                self.ack()
                while True:
                    msg_id, _, body = self.client.receive()
                    if msg_id == 12206:
                        begin = MAKE("Message.MsgRoundBegin")
                        begin.ParseFromString(body)
                        if begin.Round == skip_in_round:
                            break
                    if msg_id == 12210:
                        begin = MAKE("Message.MsgOperationBegin")
                        begin.ParseFromString(body)
                        if begin.CurOperationInstanceId == 11:
                            self.client.send(12107, message("Message.ReqBattleOperation", InstanceId=11,
                                                            SkillId=100101, TargetId=slimes[0]))
                            continue
                    if msg_id in (12200, 12208, 12202, 12206):
                        self.ack()
                self.client.send(12115, message("Message.ReqSkipBattle"))
                self.assertEqual(self.read()[0], 12116)
                if skip_in_round < played_round:
                    msg_id, _, begin = self.read("Message.MsgRoundBegin")
                    self.assertEqual((msg_id, begin.Round), (12206, played_round),
                                     "the client hears the round the battle ended in")
                msg_id, _, hp = self.read("Message.MsgSkipBattleUnitInfos")
                self.assertEqual(msg_id, 12118)
                self.assertEqual(dict(hp.UnitsHp), played_hp, "every unit's last hit points")
                msg_id, _, stop = self.read("Message.MsgBattleStop")
                self.assertEqual((msg_id, stop.Result), (12204, played_result))
                self.ack()
                self.nothing_comes()
                self.client.send(12115, message("Message.ReqSkipBattle"))
                self.assertEqual(self.read()[1], battle.DUNGEON_CANNOT_SKIP)
                self.client.send(12105, message("Message.ReqExitDungeon"))
                self.read()
                self.read()

    def play_out_from(self, slimes):
        """play_out with the entry's slimes known."""
        self._slimes = slimes
        return self.play_out()

    def test_the_result_names_a_video_of_the_battle_that_downloads_in_pieces(self):
        self.enter()
        self.ack()
        self.read()
        self.client.send(12115, message("Message.ReqSkipBattle"))
        while True:
            msg_id, _, body = self.client.receive()
            if msg_id == 12204:
                break
        stop = MAKE("Message.MsgBattleStop")
        stop.ParseFromString(body)
        self.assertGreater(stop.VideoGuid, 0)

        self.client.send(12121, message("Message.ReqBattleVideo", VideoGuid=stop.VideoGuid + 1000))
        self.nothing_comes()
        self.client.send(12121, message("Message.ReqBattleVideo", VideoGuid=stop.VideoGuid))
        joined = b""
        while True:
            msg_id, _, piece = self.read("Message.ResBattleVideo")
            self.assertEqual(msg_id, 12122)
            self.assertLessEqual(len(piece.VideoBytes), battle.VIDEO_PIECE)
            joined += piece.VideoBytes
            if piece.IsEnd:
                break
        self.assertGreater(len(joined), 100)
        plain = gzip.decompress(joined)
        self.assertGreaterEqual(len(plain), 100)
        self.assertEqual(plain[-6:], bytes(6), "six zero bytes end the video")
        ids, at = [], 0
        while at < len(plain) - 6:
            length, msg_id = struct.unpack_from("<HI", plain, at)
            body = plain[at + 6:at + 6 + length]
            ids.append(msg_id)
            if msg_id == 12104:
                entry = MAKE("Message.ResEnterDungeon")
                entry.ParseFromString(body)
                self.assertEqual(entry.Dungeon.DungeonId, 2001)
                teams = {unit.InstanceId: unit.TeamType for unit in entry.UnitList}
            if msg_id == 12118:
                hp = MAKE("Message.MsgSkipBattleUnitInfos")
                hp.ParseFromString(body)
                fallen = {unit for unit, team in teams.items() if team == battle.DEFEND_TEAM}
                self.assertTrue(fallen)
                self.assertEqual({unit: hp.UnitsHp[unit] for unit in fallen}, dict.fromkeys(fallen, 0),
                                 "the replay fells the slimes the skip felled")
            at += 6 + length
        # The rounds the skip played out are in the video, the skip's hit points right before
        # the end; the skip's reply and the client's own round notice are not.
        self.assertEqual(ids[:3], [12104, 12202, 12206])
        self.assertEqual(ids[-2:], [12118, 12204])
        self.assertNotIn(12116, ids)
        self.assertIn(12134, ids)
        self.assertGreater(ids.count(12200), 2)
        self.assertEqual(ids.count(12206), ids.count(12208), "every played round begins and ends once")

        code, _ = self.client.ask(12123, message("Message.ReqBattleVideoPlay", State=True),
                                  "Message.ResBattleVideoPlay")
        self.assertEqual(code, 0)

    def test_video_pieces_split_at_the_piece_size_and_end_once(self):
        pieces = battle.video_pieces(bytes(battle.VIDEO_PIECE * 2 + 5))
        self.assertEqual([(len(chunk), last) for chunk, last in pieces],
                         [(battle.VIDEO_PIECE, False), (battle.VIDEO_PIECE, False), (5, True)])

    def test_requests_outside_the_battle_or_the_turn_are_refused(self):
        code, _ = self.client.ask(12107, message("Message.ReqBattleOperation", InstanceId=11, SkillId=100101),
                                  "Message.ResBattleOperation")
        self.assertEqual(code, battle.NOT_IN_DUNGEON)
        self.client.send(12103, message("Message.ReqEnterDungeon", DungeonId=9))
        self.assertEqual(self.read()[1], battle.DUNGEON_NOT_EXIST)
        self.enter()
        code, _ = self.client.ask(12107, message("Message.ReqBattleOperation", InstanceId=11, SkillId=100101),
                                  "Message.ResBattleOperation")
        self.assertEqual(code, battle.DUNGEON_ORDER_ERROR, "not the hero's turn yet")
        self.client.send(12103, message("Message.ReqEnterDungeon", DungeonId=2001))
        self.assertEqual(self.read()[1], battle.IN_DUNGEON)


class NotInWorld(GameServerTest):
    def test_a_dungeon_needs_a_role_in_the_world(self):
        reply = self.account_login()
        client, _, _ = self.gate(reply)
        client.send(12103, message("Message.ReqEnterDungeon", DungeonId=2001))
        self.assertEqual(client.receive()[1], battle.USER_NEED_LOGIN)


if __name__ == "__main__":
    unittest.main()
