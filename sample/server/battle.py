"""The local game server's battle: one small scripted battle for a role in the world.

The role's hero fights two slimes in dungeon 2001; when the first slime falls a third one is
called in. The server resolves every step and keeps exactly one step outstanding: it sends
the next step only when the client has answered the last one with its client-action-end
request (12109), or, at the hero's turn, with its operation request (12107). Late or extra
answers are ignored. A skip plays the rest of the battle out at once, with the hero using its
first skill on the first enemy standing, and tells the client only its end: the last round,
every unit's last hit points and the result; leaving puts the role back into the
zone it came from.

Every battle is recorded as it is sent: the messages a replay plays, each as (u16 body
length, u32 id, body), little-endian, then six zero bytes, gzipped. The result names the
video by its guid; the client downloads it in pieces (12121 > 12122) and tells the server
when its replay starts and stops (12123 > 12124).

install(handlers, refused, zone) adds the battle's requests to the game server's handler
table; with the zone module, entering takes the role out of its scene for the others and
leaving puts it back there.
"""

import gzip
import itertools
import struct

RES_ENTER_SCENE = 11112
REQ_RECONNECT = 11015
REQ_CREATE_DUNGEON, RES_CREATE_DUNGEON = 12101, 12102
REQ_ENTER_DUNGEON, RES_ENTER_DUNGEON = 12103, 12104
REQ_EXIT_DUNGEON, RES_EXIT_DUNGEON = 12105, 12106
REQ_OPERATION, RES_OPERATION = 12107, 12108
REQ_ACTION_END, RES_ACTION_END = 12109, 12110
REQ_SKIP, RES_SKIP = 12115, 12116
MSG_SKIP_HP = 12118
MSG_CALL_MONSTERS = 12134
MSG_CAST_END, MSG_BATTLE_START, MSG_BATTLE_STOP = 12200, 12202, 12204
MSG_ROUND_BEGIN, MSG_ROUND_END, MSG_OPERATION_BEGIN = 12206, 12208, 12210
REQ_VIDEO, RES_VIDEO = 12121, 12122
REQ_VIDEO_PLAY, RES_VIDEO_PLAY = 12123, 12124
MSG_VIDEO_INFO, RES_TACTICAL_SKILL, MSG_BATTLE_RECORD, MSG_CHECK_END = 12120, 12126, 12212, 12230
# The messages a video keeps, in play order: a call of monsters right behind the cast that
# brought it, a skip's hit points right before the end they settle, as they were sent.
# Replies to the client's own requests are never recorded.
RECORDED = {RES_ENTER_DUNGEON, MSG_BATTLE_START, MSG_ROUND_BEGIN, MSG_OPERATION_BEGIN, MSG_CHECK_END,
            MSG_CAST_END, MSG_CALL_MONSTERS, MSG_ROUND_END, RES_TACTICAL_SKILL, MSG_BATTLE_STOP,
            MSG_BATTLE_RECORD, MSG_SKIP_HP}
VIDEO_PIECE = 8000
FIRST_VIDEO_GUID = 9001

# Result codes of the protocol's ErrorCode enumeration.
USER_NEED_LOGIN, IN_DUNGEON, DUNGEON_NOT_EXIST = 10013, 10019, 10020
DUNGEON_ORDER_ERROR, CUR_SKILL_CAN_NOT_CAST, NOT_IN_DUNGEON = 10024, 10026, 10027
DUNGEON_CANNOT_SKIP = 10030

DUNGEON_ID = 2001
ZONE_SCENE_ID = 1
STATE_OPEN = 1
ATTACK_TEAM, DEFEND_TEAM = 1, 2
WIN, LOSE = 1, 2
HERO, MONSTER = 2, 3
# The hero card the role fights with, by the commander's sex (the sample's HeroCardClient
# rows: the knight and the female knight), so the role fights in its own figure.
KNIGHT_CARDS = {1: 3001, 2: 3003}

# Skill id: (hit moments, damage per moment, largest number of targets).
SKILLS = {100101: (1, 350, 1), 100102: (3, 90, 3)}
SLIME_SKILL, SLIME_DAMAGE = 100101, 120
# The hero's skills leave a poison on the targets that stand (the sample's BuffConfig row),
# for two rounds.
HERO_SKILL_BUFF, BUFF_ROUNDS = 3, 2
# The most steps a skip plays out: far more than the sample's battle takes.
SKIP_STEPS = 1000


class Unit:
    def __init__(self, instance_id, unit_type, base_id, team, hp, skills, queue_pos=0, dm_id=0, name=""):
        self.instance_id, self.unit_type, self.base_id, self.team = instance_id, unit_type, base_id, team
        self.hp = self.hp_max = hp
        self.skills, self.queue_pos, self.dm_id, self.name = skills, queue_pos, dm_id, name

    @property
    def alive(self):
        return self.hp > 0


def sample_units(role):
    card = KNIGHT_CARDS.get(role.CommanderSex, KNIGHT_CARDS[1])
    return [Unit(11, HERO, card, ATTACK_TEAM, 1200, [100101, 100102], queue_pos=1, name=role.RoleName),
            Unit(31, MONSTER, 4001, DEFEND_TEAM, 600, [SLIME_SKILL], dm_id=300101, name="史莱姆"),
            Unit(32, MONSTER, 4001, DEFEND_TEAM, 400, [SLIME_SKILL], dm_id=300102, name="史莱姆")]


def called_units():
    return [Unit(33, MONSTER, 4001, DEFEND_TEAM, 300, [SLIME_SKILL], dm_id=300104, name="史莱姆")]


class Battle:
    """One running battle of one role; it follows the role to a new connection after a
    reconnect."""

    def __init__(self, link, role):
        self.link, self.role = link, role
        self.units = sample_units(role)
        self.round = 0
        self.turns = []
        self.acting = None
        self.expect = None  # "ack", "operation" or None once the battle has stopped
        self.next_step = None
        self.called = False
        self.result = None
        self.video = bytearray()
        self.last = None  # the last message sent: the step the client may still wait for
        self.quiet = False  # while a skip plays the battle out: recorded, not sent

    # ---- Messages ----

    def make(self, name):
        return self.link.server.make(name)

    def send(self, msg_id, message):
        body = message.SerializeToString()
        self.record(msg_id, body)
        if self.quiet:
            return
        self.last = (msg_id, body)
        self.link.send(msg_id, body)

    def resume(self, link):
        """The role's new connection: the step sent last goes out again there, as the old
        connection may have lost it."""
        self.link = link
        if self.expect is not None and self.last is not None:
            link.send(*self.last)

    def record(self, msg_id, body):
        if msg_id in RECORDED:
            self.video += struct.pack("<HI", len(body), msg_id) + body

    def battle_info(self, message, unit):
        message.InstanceId, message.TeamType, message.QueuePos = unit.instance_id, unit.team, unit.queue_pos
        message.SkillList.extend(unit.skills)
        message.Mana.ManaExp = 0
        message.Order.Round, message.Order.OrderNum = max(self.round, 1), self.units.index(unit) + 1
        info = message.UnitInfo
        info.InstanceId, info.UnitType, info.Id, info.Name, info.DMId = (
            unit.instance_id, unit.unit_type, unit.base_id, unit.name, unit.dm_id)
        if unit.unit_type == HERO:
            info.RoleGuid = self.role.RoleGuid
        info.Hp.Hp, info.Hp.HpMax = unit.hp, unit.hp_max

    def refresh(self, message, unit):
        """A unit refresh: every refresh carries the absolute hit points."""
        message.InstanceId = unit.instance_id
        message.Hp.Hp, message.Hp.HpMax = unit.hp, unit.hp_max

    def living(self, team):
        return [u for u in self.units if u.team == team and u.alive]

    # ---- The steps ----

    def enter(self):
        reply = self.make("Message.ResEnterDungeon")
        reply.Dungeon.DungeonId, reply.Dungeon.Round, reply.Dungeon.State = DUNGEON_ID, 1, STATE_OPEN
        reply.TeamType = ATTACK_TEAM
        for unit in self.units:
            self.battle_info(reply.UnitList.add(), unit)
        self.wait_ack(self.battle_start)
        body = reply.SerializeToString()
        self.record(RES_ENTER_DUNGEON, body)
        return RES_ENTER_DUNGEON, body

    def wait_ack(self, step):
        self.expect, self.next_step = "ack", step

    def on_ack(self):
        if self.expect != "ack":
            return
        step, self.next_step = self.next_step, None
        self.expect = None
        step()

    def battle_start(self):
        message = self.make("Message.MsgBattleStart")
        for unit in self.units:
            self.refresh(message.UnitList.add(), unit)
        self.send(MSG_BATTLE_START, message)
        self.wait_ack(self.round_begin)

    def round_begin(self):
        self.round += 1
        self.turns = [u for u in self.units if u.alive]
        message = self.make("Message.MsgRoundBegin")
        message.Round = self.round
        for unit in self.turns:
            self.refresh(message.UnitList.add(), unit)
        self.send(MSG_ROUND_BEGIN, message)
        self.wait_ack(self.next_turn)

    def next_turn(self):
        while self.turns and not self.turns[0].alive:
            self.turns.pop(0)
        if not self.turns or self.over():
            return self.round_end()
        self.acting = self.turns.pop(0)
        begin = self.make("Message.MsgOperationBegin")
        begin.CurOperationInstanceId = self.acting.instance_id
        self.refresh(begin.RefreshInfo, self.acting)
        self.send(MSG_OPERATION_BEGIN, begin)
        if self.acting.team == ATTACK_TEAM:
            # The player picks skill and target; the hero's answer is the operation request.
            self.expect = "operation"
            return
        targets = self.living(ATTACK_TEAM)[:1]
        self.cast(self.acting, SLIME_SKILL, targets, moments=1, damage=SLIME_DAMAGE)

    def on_operation(self, request):
        if self.expect != "operation" or request.InstanceId != self.acting.instance_id:
            raise Refusal(DUNGEON_ORDER_ERROR)
        if request.SkillId not in self.acting.skills or request.SkillId not in SKILLS:
            raise Refusal(CUR_SKILL_CAN_NOT_CAST)
        moments, damage, count = SKILLS[request.SkillId]
        enemies = self.living(DEFEND_TEAM)
        chosen = [u for u in enemies if u.instance_id == request.TargetId]
        others = [u for u in enemies if u not in chosen]
        targets = (chosen + others)[:count]
        reply = self.make("Message.ResBattleOperation")
        reply.InstanceId, reply.SkillId = request.InstanceId, request.SkillId
        self.expect = None
        if not self.quiet:
            self.link.send(RES_OPERATION, reply.SerializeToString())
        self.cast(self.acting, request.SkillId, targets, moments, damage, buff=HERO_SKILL_BUFF)

    def cast(self, caster, skill_id, targets, moments, damage, buff=None):
        message = self.make("Message.MsgCastSkillEnd")
        message.CurOperationInstanceId, message.Round = caster.instance_id, self.round
        record = message.CastSkills.add()
        own = record.UnitList.add()
        self.refresh(own, caster)
        own.CastSkill.SkillId = skill_id
        own.CastSkill.TargetId.extend(t.instance_id for t in targets)
        for target in targets:
            entry = record.UnitList.add()
            for moment in range(1, moments + 1):
                hit = min(damage, target.hp)
                target.hp -= hit
                dealt = entry.SkillDamages.add()
                dealt.Value, dealt.CasterId, dealt.SkillId = hit, caster.instance_id, skill_id
                dealt.EffectIndex, dealt.HitType, dealt.DamageType = moment, 1, 1
            if buff is not None and target.alive:
                added = entry.AddBuffList.add()
                added.Id, added.StackNum, added.DuringTime = buff, 1, BUFF_ROUNDS
            self.refresh(entry, target)
        self.send(MSG_CAST_END, message)
        if not self.called and any(not u.alive for u in self.units if u.team == DEFEND_TEAM):
            # A new wave comes right behind the cast, before the client has answered it.
            self.called = True
            wave = called_units()
            self.units.extend(wave)
            call = self.make("Message.MsgCallMonsters")
            call.CurEnemyRound = 2
            for unit in wave:
                self.battle_info(call.UnitList.add(), unit)
            self.send(MSG_CALL_MONSTERS, call)
        self.wait_ack(self.next_turn)

    def over(self):
        return not self.living(ATTACK_TEAM) or not self.living(DEFEND_TEAM)

    def round_end(self):
        message = self.make("Message.MsgRoundEnd")
        # Only the living: a fallen unit has left the client's battle once its death played.
        for unit in self.units:
            if unit.alive:
                self.refresh(message.UnitList.add(), unit)
        self.send(MSG_ROUND_END, message)
        self.wait_ack(self.finish if self.over() else self.round_begin)

    def finish(self):
        self.result = WIN if self.living(ATTACK_TEAM) else LOSE
        stop = self.make("Message.MsgBattleStop")
        guid = next(VIDEO_GUIDS)
        stop.Result, stop.DungeonId, stop.VideoGuid = self.result, DUNGEON_ID, guid
        body = stop.SerializeToString()
        self.record(MSG_BATTLE_STOP, body)
        # The video is there before the result that names it goes out.
        VIDEOS[guid] = gzip.compress(bytes(self.video) + bytes(6))
        self.last = (MSG_BATTLE_STOP, body)
        self.link.send(MSG_BATTLE_STOP, body)
        self.expect = None

    def skip(self):
        """Plays the rest of the battle out without the client, recording it for the video,
        then sends the skip's reply, the round the battle ended in (when it is a later one
        than the client has seen), every unit's last hit points and the result."""
        seen_round = self.round
        self.quiet = True
        try:
            for _ in range(SKIP_STEPS):
                if self.expect == "ack" and self.next_step == self.finish:
                    break
                if self.expect == "operation":
                    skill = self.acting.skills[0]
                    target = self.living(DEFEND_TEAM)[0]
                    request = self.make("Message.ReqBattleOperation")
                    request.InstanceId, request.SkillId, request.TargetId = (
                        self.acting.instance_id, skill, target.instance_id)
                    self.on_operation(request)
                elif self.expect == "ack":
                    self.on_ack()
                else:
                    break
        finally:
            self.quiet = False
        self.link.send(RES_SKIP, b"")
        if self.round > seen_round:
            # Not recorded: the video holds the played-out rounds themselves.
            begin = self.make("Message.MsgRoundBegin")
            begin.Round = self.round
            for unit in self.units:
                if unit.alive:
                    self.refresh(begin.UnitList.add(), unit)
            body = begin.SerializeToString()
            self.last = (MSG_ROUND_BEGIN, body)
            self.link.send(MSG_ROUND_BEGIN, body)
        hp = self.make("Message.MsgSkipBattleUnitInfos")
        for unit in self.units:
            hp.UnitsHp[unit.instance_id] = unit.hp
        self.send(MSG_SKIP_HP, hp)
        self.finish()


# The recorded battles of this run, gzipped, by video guid.
VIDEOS = {}
VIDEO_GUIDS = itertools.count(FIRST_VIDEO_GUID)


def video_pieces(video):
    """The pieces of one download: at most VIDEO_PIECE bytes each, the last one ends it."""
    chunks = [video[i:i + VIDEO_PIECE] for i in range(0, len(video), VIDEO_PIECE)] or [b""]
    return [(chunk, i == len(chunks) - 1) for i, chunk in enumerate(chunks)]


class Refusal(Exception):
    def __init__(self, code):
        super().__init__(code)
        self.code = code


def install(handlers, refused, zone=None):
    """Adds the battle's requests; refused(code) makes the server's refusal exception."""

    def guarded(handler):
        def run(link, body):
            try:
                return handler(link, body)
            except Refusal as refusal:
                raise refused(refusal.code) from None
        return run

    def presence(link):
        if link.presence is None:
            raise Refusal(USER_NEED_LOGIN)
        return link.presence

    def on_create(link, body):
        request = link.parse("Message.ReqCreateDungeon", body)
        presence(link)
        if request.DungeonId != DUNGEON_ID:
            raise Refusal(DUNGEON_NOT_EXIST)
        reply = link.server.make("Message.ResCreateDungeon")
        reply.DungeonId = DUNGEON_ID
        return RES_CREATE_DUNGEON, reply.SerializeToString()

    def on_enter(link, body):
        request = link.parse("Message.ReqEnterDungeon", body)
        role = presence(link).role
        if request.DungeonId != DUNGEON_ID:
            raise Refusal(DUNGEON_NOT_EXIST)
        current = battle_of(link)
        if current is not None and current.result is None:
            raise Refusal(IN_DUNGEON)
        if zone is not None and hasattr(link.presence, "instance_id"):
            zone.leave_scene(link, link.presence)
        link.presence.battle = Battle(link, role)
        return link.presence.battle.enter()

    def battle_of(link):
        """The battle of the connection's role, answering on this connection."""
        battle = getattr(link.presence, "battle", None) if link.presence is not None else None
        if battle is not None:
            battle.link = link
        return battle

    def running(link):
        battle = battle_of(link)
        if battle is None:
            raise Refusal(NOT_IN_DUNGEON)
        return battle

    def on_ack(link, body):
        battle = battle_of(link)
        if battle is not None:
            battle.on_ack()
        return None

    def on_operation(link, body):
        running(link).on_operation(link.parse("Message.ReqBattleOperation", body))
        return None

    def on_skip(link, body):
        battle = running(link)
        if battle.result is not None:
            raise Refusal(DUNGEON_CANNOT_SKIP)
        battle.skip()
        return None

    def on_exit(link, body):
        battle = running(link)
        link.presence.battle = None
        reply = link.server.make("Message.ResExitDungeon")
        reply.DungeonId, reply.ChangeScene = DUNGEON_ID, True
        link.send(RES_EXIT_DUNGEON, reply.SerializeToString())
        if zone is not None and link.presence is not None and hasattr(link.presence, "instance_id"):
            return zone.enter_scene_reply(link, link.presence)
        scene = link.server.make("Message.ResEnterScene")
        scene.SceneId = ZONE_SCENE_ID
        unit = scene.UnitInfo
        unit.InstanceId, unit.UnitType, unit.RoleGuid, unit.Name = 1, 1, battle.role.RoleGuid, battle.role.RoleName
        return RES_ENTER_SCENE, scene.SerializeToString()

    def on_video(link, body):
        request = link.parse("Message.ReqBattleVideo", body)
        presence(link)
        video = VIDEOS.get(request.VideoGuid)
        if video is None:
            # An unknown video: nothing comes, and the client's download watch gives up.
            return None
        for chunk, last in video_pieces(video):
            piece = link.server.make("Message.ResBattleVideo")
            piece.IsEnd, piece.VideoBytes = last, chunk
            link.send(RES_VIDEO, piece.SerializeToString())
        return None

    def on_video_play(link, body):
        request = link.parse("Message.ReqBattleVideoPlay", body)
        presence(link)
        link.replaying = request.State
        if request.State and zone is not None and hasattr(link.presence, "instance_id"):
            # A replay pushes no zone news: the role leaves its scene for the others until
            # the client asks to enter it again.
            zone.leave_scene(link, link.presence)
        return RES_VIDEO_PLAY, link.server.make("Message.ResBattleVideoPlay").SerializeToString()

    def wrap_reconnect(original):
        def on_reconnect(link, body):
            reply = original(link, body)
            battle = battle_of(link)
            if reply is None or battle is None or battle.result is not None:
                return reply
            # The reconnect's reply first, then the battle goes on where it was.
            link.send(*reply)
            battle.resume(link)
            return None
        return on_reconnect

    if REQ_RECONNECT in handlers:
        reply_id, original = handlers[REQ_RECONNECT]
        handlers[REQ_RECONNECT] = (reply_id, wrap_reconnect(original))
    handlers.update({
        REQ_VIDEO: (RES_VIDEO, guarded(on_video)),
        REQ_VIDEO_PLAY: (RES_VIDEO_PLAY, guarded(on_video_play)),
        REQ_CREATE_DUNGEON: (RES_CREATE_DUNGEON, guarded(on_create)),
        REQ_ENTER_DUNGEON: (RES_ENTER_DUNGEON, guarded(on_enter)),
        REQ_ACTION_END: (RES_ACTION_END, guarded(on_ack)),
        REQ_OPERATION: (RES_OPERATION, guarded(on_operation)),
        REQ_SKIP: (RES_SKIP, guarded(on_skip)),
        REQ_EXIT_DUNGEON: (RES_EXIT_DUNGEON, guarded(on_exit)),
    })
