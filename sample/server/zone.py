"""The local game server's zone: what a role does from entering the world to standing in a
scene beside other players.

After the enter-world reply the server puts the role into its scene unasked (the
enter-scene reply). The client loads without talking, registers for pushes at the end of
its preloading and asks the server time once its loading panel has finished; from then on
the role stands in the scene: it hears who else is there (a few walkers who stroll about,
and the other connected roles of that scene), reports its own moves, passes gates and
collectables into other scenes and jumps to points of its scene. After a reconnect the next
region broadcast names everyone in view again. Where a role stands is written to the
world's store at every move, so a role enters the world again where it last stood, also
after a restart of the server.

install(tcp_server) adds these requests to the TCP side's handler table; the walkers walk
on a thread of their own once a role stands in a scene."""
import math
import threading

REQ_TIME, RES_TIME = 1003, 1004
REQ_ENTER_WORLD, RES_ENTER_WORLD = 11011, 11012
REQ_RECONNECT, RES_RECONNECT = 11015, 11016
REQ_PUSH_REGISTER = 11031
REQ_ENTER_SCENE, RES_ENTER_SCENE = 11111, 11112
REQ_MOVE, MSG_REGION = 11121, 11122
REQ_PORTAL, REQ_COLLECT, REQ_TRANSFER = 11123, 11125, 11129

UNIT_PLAYER = 1
FIRST_INSTANCE_ID = 1001
SPEED = 2.0  # map units a second
WALK_SECONDS = 1.5

# Scenes of the sample (SceneConfig rows) with the walkable cell a role starts on.
SCENES = {1001: (2.0, 1.0), 1002: (2.0, 1.0)}
START_SCENE = 1001
# Gate NPCs by id (the sample's NPCConfig rows): the scene they stand in, and the scene
# they lead to.
GATES = {3: (1001, 1002), 5: (1002, 1001)}
# Collectables by id: the scene they grow in.
COLLECTABLES = {1: 1001}
# The walkers of each scene: name, guid, the corner points they walk between and their body
# (table BodyModel: 1 a man on foot, 5 a man on his horse).
WALKERS = {
    1001: [("Bram", 2 ** 40 + 1, [(1.0, 8.0), (9.0, 8.0)], 5),
           ("Cora", 2 ** 40 + 2, [(1.0, 2.0), (1.0, 8.0)], 1)],
    1002: [("Dov", 2 ** 40 + 3, [(1.0, 1.0), (6.0, 1.0)], 1)],
}


class Walker:
    """Another player who walks back and forth between two points."""

    def __init__(self, instance_id, scene, name, guid, points, body):
        self.instance_id, self.scene, self.name, self.guid = instance_id, scene, name, guid
        self.points, self.body = points, body
        self.leg = 0
        self.pos = points[0]

    def step(self):
        """The next leg: from where it stands to the next point."""
        start = self.pos
        self.leg = (self.leg + 1) % len(self.points)
        self.pos = self.points[self.leg]
        return start, self.pos


class Zone:
    """Who stands where: the roles in the world by guid, and the walkers."""

    def __init__(self, taken=()):
        """`taken`: unit ids that roles restored from the store still hold."""
        self.next_instance_id = FIRST_INSTANCE_ID
        self.walkers = []
        for scene, walkers in WALKERS.items():
            for name, guid, points, body in walkers:
                self.walkers.append(Walker(self.take_id(), scene, name, guid, points, body))
        self.next_instance_id = max([self.next_instance_id, *(i + 1 for i in taken)])
        self.ticker = None

    def take_id(self):
        instance_id = self.next_instance_id
        self.next_instance_id += 1
        return instance_id


def zone_of(server):
    if not hasattr(server, "zone"):
        taken = [p.instance_id for p in server.world.presences.values() if hasattr(p, "instance_id")]
        server.zone = Zone(taken)
    return server.zone


def ensure_state(world, presence, zone):
    """The presence's place in the zone: its unit id, scene, position and view state. A role
    starts where it last stood, or on its first scene's start cell."""
    if not hasattr(presence, "instance_id"):
        presence.instance_id = zone.take_id()
        scene, pos = world.places.get(presence.role.RoleGuid, (START_SCENE, SCENES[START_SCENE]))
        if scene not in SCENES:
            scene, pos = START_SCENE, SCENES[START_SCENE]
        presence.scene, presence.pos = scene, pos
        presence.standing = False  # loaded and told who else is there
        presence.loading = False  # between an enter-scene reply and the next time request
        world.keep_session(presence)


def unit_of(link, presence):
    unit = link.server.make("Message.Model.UnitInfo")
    role = presence.role
    unit.InstanceId, unit.UnitType, unit.Id = presence.instance_id, UNIT_PLAYER, 1
    unit.RoleGuid, unit.Name, unit.LvNum = role.RoleGuid, role.RoleName, role.LvNum
    unit.Model.CopyFrom(role.ModelInfo)
    unit.Postion.X, unit.Postion.Y = presence.pos
    unit.MoveSpeed, unit.ServerId, unit.Sex = SPEED, 1, role.Sex
    return unit


def walker_unit(link, walker):
    unit = link.server.make("Message.Model.UnitInfo")
    unit.InstanceId, unit.UnitType, unit.Id = walker.instance_id, UNIT_PLAYER, 1
    unit.RoleGuid, unit.Name, unit.LvNum = walker.guid, walker.name, 5
    unit.Model.BodyId, unit.Model.HairId = walker.body, 1
    unit.Postion.X, unit.Postion.Y = walker.pos
    unit.MoveSpeed, unit.ServerId = SPEED, 1
    return unit


def enter_scene_reply(link, presence):
    reply = link.server.make("Message.ResEnterScene")
    reply.SceneId = presence.scene
    reply.UnitInfo.CopyFrom(unit_of(link, presence))
    presence.standing = False
    presence.loading = True
    return RES_ENTER_SCENE, reply.SerializeToString()


def others_in_scene(link, presence):
    """The other roles standing in the presence's scene, with their links."""
    for other in link.server.world.presences.values():
        if other is presence or not hasattr(other, "instance_id"):
            continue
        if other.scene == presence.scene and other.standing and other.link is not None:
            yield other


def view_broadcast(link, presence):
    """Everyone in view of the presence: the scene's walkers and the other roles."""
    message = link.server.make("Message.MsgRegionBroadCast")
    for walker in zone_of(link.server).walkers:
        if walker.scene == presence.scene:
            message.EnterUnits.add().UnitInfo.CopyFrom(walker_unit(link, walker))
    for other in others_in_scene(link, presence):
        message.EnterUnits.add().UnitInfo.CopyFrom(unit_of(link, other))
    return message


def tell_others(link, presence, fill):
    """Sends each other role of the scene a broadcast that `fill` writes."""
    for other in list(others_in_scene(link, presence)):
        message = link.server.make("Message.MsgRegionBroadCast")
        fill(message)
        other.link.send(MSG_REGION, message.SerializeToString())


def leave_scene(link, presence):
    tell_others(link, presence, lambda message: message.RemoveList.append(presence.instance_id))
    presence.standing = False


def stand(link, presence):
    """The loading is over: the role hears who is there, and the others hear of it."""
    presence.loading = False
    presence.standing = True
    link.send(MSG_REGION, view_broadcast(link, presence).SerializeToString())
    unit = unit_of(link, presence)
    tell_others(link, presence, lambda message: message.EnterUnits.add().UnitInfo.CopyFrom(unit))
    start_ticker(link.server)


def move_to_scene(link, presence, scene):
    leave_scene(link, presence)
    presence.scene = scene
    presence.pos = SCENES[scene]
    link.server.world.keep_place(presence)
    return enter_scene_reply(link, presence)


def write_move(message, instance_id, start, dest):
    """A move of the unit from `start` to `dest` in a region broadcast."""
    move = message.MoveUnits[instance_id]
    move.Speed = SPEED
    move.CurPos.X, move.CurPos.Y = start
    move.DestPos.X, move.DestPos.Y = dest


def finite(*values):
    return all(math.isfinite(v) for v in values)


# ---- Handlers: each runs under the world's lock ----

def wrap_enter_world(original):
    def on_enter_world(link, body):
        reply = original(link, body)
        presence = link.presence
        ensure_state(link.server.world, presence, zone_of(link.server))
        # The enter-scene reply must follow the enter-world reply.
        link.send(*reply)
        link.send(*enter_scene_reply(link, presence))
        return None
    return on_enter_world


def wrap_reconnect(original):
    def on_reconnect(link, body):
        reply = original(link, body)
        presence = link.presence
        if presence is not None and hasattr(presence, "instance_id") and presence.standing:
            # The time request after the reconnect brings everyone in view again.
            presence.standing = False
            presence.loading = True
        return reply
    return on_reconnect


def wrap_time(original):
    def on_time(link, body):
        reply = original(link, body)
        presence = link.presence
        if presence is None or not getattr(presence, "loading", False):
            return reply
        link.send(*reply)
        stand(link, presence)
        return None
    return on_time


def on_push_register(link, body):
    link.parse("Message.ReqSetJPushRegistId", body)
    return None


def in_scene(link):
    presence = link.presence
    if presence is None or not hasattr(presence, "instance_id"):
        return None
    return presence


def on_enter_scene(link, body):
    request = link.parse("Message.ReqEnterScene", body)
    presence = in_scene(link)
    if presence is None or request.SceneId not in SCENES:
        return None
    return move_to_scene(link, presence, request.SceneId)


def on_move(link, body):
    request = link.parse("Message.ReqRoleMove", body)
    presence = in_scene(link)
    if presence is None or not presence.standing or not finite(request.x, request.y):
        return None
    start, presence.pos = presence.pos, (request.x, request.y)
    link.server.world.keep_place(presence)
    tell_others(link, presence, lambda message: write_move(message, presence.instance_id, start, presence.pos))
    return None


def on_portal(link, body):
    request = link.parse("Message.ReqEnterPortalScene", body)
    presence = in_scene(link)
    gate = GATES.get(request.NpcId)
    if presence is None or gate is None or gate[0] != presence.scene:
        return None
    return move_to_scene(link, presence, gate[1])


def on_collect(link, body):
    request = link.parse("Message.ReqEnterCollectScene", body)
    presence = in_scene(link)
    scene = COLLECTABLES.get(request.CollectId)
    if presence is None or scene is None:
        return None
    return move_to_scene(link, presence, scene)


def on_transfer(link, body):
    request = link.parse("Message.ReqRoleTransferPos", body)
    presence = in_scene(link)
    if presence is None or not presence.standing or not finite(request.x, request.y):
        return None
    presence.pos = (request.x, request.y)
    link.server.world.keep_place(presence)

    def fill(message):
        write_move(message, presence.instance_id, presence.pos, presence.pos)
    # The role's own link hears of the jump too: that confirms the transfer.
    message = link.server.make("Message.MsgRegionBroadCast")
    fill(message)
    link.send(MSG_REGION, message.SerializeToString())
    tell_others(link, presence, fill)
    return None


# ---- The walkers ----

def start_ticker(server):
    zone = zone_of(server)
    if zone.ticker is not None:
        return
    stop = threading.Event()
    zone.ticker = stop
    threading.Thread(target=walk, args=(server, stop), daemon=True).start()


def walk(server, stop):
    while not stop.wait(WALK_SECONDS):
        with server.world.lock:
            for walker in zone_of(server).walkers:
                start, dest = walker.step()
                for presence in list(server.world.presences.values()):
                    if not getattr(presence, "standing", False) or presence.link is None:
                        continue
                    if presence.scene != walker.scene:
                        continue
                    message = server.make("Message.MsgRegionBroadCast")
                    write_move(message, walker.instance_id, start, dest)
                    presence.link.send(MSG_REGION, message.SerializeToString())


def install(tcp_server):
    """Adds the zone's requests to the TCP side's handler table."""
    handlers = tcp_server.HANDLERS
    handlers[REQ_ENTER_WORLD] = (RES_ENTER_WORLD, wrap_enter_world(handlers[REQ_ENTER_WORLD][1]))
    handlers[REQ_RECONNECT] = (RES_RECONNECT, wrap_reconnect(handlers[REQ_RECONNECT][1]))
    handlers[REQ_TIME] = (RES_TIME, wrap_time(handlers[REQ_TIME][1]))
    handlers[REQ_PUSH_REGISTER] = (REQ_PUSH_REGISTER + 1, on_push_register)
    handlers[REQ_ENTER_SCENE] = (RES_ENTER_SCENE, on_enter_scene)
    handlers[REQ_MOVE] = (MSG_REGION, on_move)
    handlers[REQ_PORTAL] = (RES_ENTER_SCENE, on_portal)
    handlers[REQ_COLLECT] = (RES_ENTER_SCENE, on_collect)
    handlers[REQ_TRANSFER] = (MSG_REGION, on_transfer)
