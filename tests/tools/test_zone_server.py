"""The local game server's zone, played by the small wire client of the login chain's test:
the enter-scene reply after the world's door, the broadcast of who is in view once the
loading is over, moves, gates, jumps and the view after a reconnect."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import test_game_server as chain  # noqa: E402
from test_game_server import message  # noqa: E402

import tcp_server  # noqa: E402
import zone  # noqa: E402

zone.install(tcp_server)


def parse(name, body):
    made = chain.MAKE(name)
    made.ParseFromString(body)
    return made


def expect(client, msg_id, skip_walks=True):
    """The next frame of that id; walker moves that come between are passed over."""
    while True:
        got, code, body = client.receive()
        if got == msg_id:
            return code, body
        if got == zone.MSG_REGION and skip_walks:
            region = parse("Message.MsgRegionBroadCast", body)
            if not region.EnterUnits and not region.RemoveList:
                continue
        raise AssertionError(f"expected {msg_id}, got {got}")


def broadcast(client):
    return parse("Message.MsgRegionBroadCast", expect(client, zone.MSG_REGION)[1])


def walker_ids(scene):
    return [w.instance_id for w in zone.Zone().walkers if w.scene == scene]


class ZoneTest(chain.GameServerTest):
    def enter(self, account, name):
        """A role through the world's door; the gate, the world reply and the scene reply."""
        reply = self.account_login(account)
        gate, wrapped, user = self.gate(reply)
        code, created = self.create_role(gate, reply.UserId, name)
        self.assertEqual(code, 0)
        guid = created.RoleBaseInfo.RoleGuid
        gate.send(11011, message("Message.ReqRoleEnterWorld", RoleGuid=guid))
        code, body = expect(gate, 11012)
        self.assertEqual(code, 0)
        entered = parse("Message.ResRoleEnterWorld", body)
        code, body = expect(gate, 11112)
        self.assertEqual(code, 0)
        return gate, wrapped, guid, entered, parse("Message.ResEnterScene", body)

    def stand(self, gate):
        """The end of the loading: the push registration, then the time request."""
        gate.send(11031, message("Message.ReqSetJPushRegistId", RegistId="device"))
        gate.send(1003, message("Message.ReqServerTime"))
        self.assertEqual(expect(gate, 1004)[0], 0, "the push registration has no reply")
        return broadcast(gate)

    def next_move(self, client, instance_id):
        while True:
            got, _, body = client.receive()
            if got != zone.MSG_REGION:
                continue
            region = parse("Message.MsgRegionBroadCast", body)
            if instance_id in region.MoveUnits:
                return region.MoveUnits[instance_id]


class EnterTheZone(ZoneTest):
    def test_a_role_enters_its_scene_after_the_world_reply_and_then_sees_who_is_there(self):
        gate, _, guid, entered, scene = self.enter("ada", "Ada")
        self.assertEqual(scene.SceneId, zone.START_SCENE)
        unit = scene.UnitInfo
        self.assertEqual((unit.UnitType, unit.RoleGuid, unit.Name), (1, guid, "Ada"))
        self.assertGreater(unit.MoveSpeed, 0)
        self.assertEqual((unit.Postion.X, unit.Postion.Y), zone.SCENES[zone.START_SCENE])
        self.assertEqual(unit.Model.BodyId, 7, "the role's look")

        view = self.stand(gate)
        self.assertEqual(sorted(u.UnitInfo.InstanceId for u in view.EnterUnits), walker_ids(1001))
        self.assertNotIn(unit.InstanceId, [u.UnitInfo.InstanceId for u in view.EnterUnits])
        # The walkers walk: a move of one of them comes within a few of their steps.
        while True:
            got, _, body = gate.receive()
            region = parse("Message.MsgRegionBroadCast", body)
            if got == zone.MSG_REGION and region.MoveUnits:
                break
        walker, move = next(iter(region.MoveUnits.items()))
        self.assertIn(walker, walker_ids(1001))
        self.assertGreater(move.Speed, 0)
        self.assertNotEqual((move.CurPos.X, move.CurPos.Y), (move.DestPos.X, move.DestPos.Y))

    def test_two_roles_see_each_other_move_and_leave_through_a_gate(self):
        first, _, _, _, first_scene = self.enter("ada", "Ada")
        self.stand(first)
        second, _, _, _, second_scene = self.enter("bo", "Bo")
        view = self.stand(second)
        self.assertIn(first_scene.UnitInfo.InstanceId, [u.UnitInfo.InstanceId for u in view.EnterUnits])
        arrived = broadcast(first)
        self.assertEqual([u.UnitInfo.Name for u in arrived.EnterUnits], ["Bo"])

        second.send(11121, message("Message.ReqRoleMove", x=3.0, y=1.0))
        moved = self.next_move(first, second_scene.UnitInfo.InstanceId)
        self.assertEqual((moved.CurPos.X, moved.DestPos.X, moved.DestPos.Y), (2.0, 3.0, 1.0))
        # A move that is no number is dropped.
        second.send(11121, message("Message.ReqRoleMove", x=float("nan"), y=1.0))

        second.send(11123, message("Message.ReqEnterPortalScene", NpcId=3))
        code, body = expect(second, 11112)
        self.assertEqual((code, parse("Message.ResEnterScene", body).SceneId), (0, 1002))
        left = broadcast(first)
        self.assertEqual(list(left.RemoveList), [second_scene.UnitInfo.InstanceId])
        # A gate of another scene leads nowhere: no reply.
        second.send(11123, message("Message.ReqEnterPortalScene", NpcId=3))
        view = self.stand(second)
        self.assertEqual(sorted(u.UnitInfo.InstanceId for u in view.EnterUnits), walker_ids(1002))

    def test_a_jump_is_confirmed_to_the_role_itself(self):
        gate, _, _, _, scene = self.enter("ada", "Ada")
        self.stand(gate)
        gate.send(11129, message("Message.ReqRoleTransferPos", x=5.0, y=3.0))
        move = self.next_move(gate, scene.UnitInfo.InstanceId)
        self.assertEqual((move.CurPos.X, move.CurPos.Y, move.DestPos.X, move.DestPos.Y), (5.0, 3.0, 5.0, 3.0))
        gate.send(11125, message("Message.ReqEnterCollectScene", CollectId=1))
        self.assertEqual(parse("Message.ResEnterScene", expect(gate, 11112)[1]).SceneId, 1001)

    def test_after_a_reconnect_the_next_broadcast_names_everyone_in_view(self):
        gate, wrapped, guid, entered, _ = self.enter("ada", "Ada")
        self.stand(gate)
        other, _, _, _, other_scene = self.enter("bo", "Bo")
        self.stand(other)
        gate.close()
        again = self.connect()
        again.take_key(self.public_key)
        request = message("Message.ReqReconnectLogin", Uid=guid, Token=entered.Token, AccountName="ada",
                          OldBlowFish=wrapped)
        code, _ = again.ask(11015, request, "Message.ResReconnectLogin")
        if code == 10016:  # the old link had not gone yet: it is closed now
            code, _ = again.ask(11015, request, "Message.ResReconnectLogin")
        self.assertEqual(code, 0)
        again.send(1003, message("Message.ReqServerTime"))
        self.assertEqual(expect(again, 1004)[0], 0)
        view = broadcast(again)
        self.assertEqual(sorted(u.UnitInfo.InstanceId for u in view.EnterUnits),
                         sorted(walker_ids(1001) + [other_scene.UnitInfo.InstanceId]))


class RestartInTheZone(ZoneTest):
    stored = True

    def units(self, view):
        return {u.UnitInfo.InstanceId: (u.UnitInfo.Name, u.UnitInfo.Postion.X, u.UnitInfo.Postion.Y)
                for u in view.EnterUnits}

    def test_a_role_in_the_zone_reconnects_after_a_restart_and_stands_where_it_stood(self):
        gate, wrapped, guid, entered, scene = self.enter("ada", "Ada")
        self.stand(gate)
        gate.send(11121, message("Message.ReqRoleMove", x=3.5, y=4.0))
        gate.send(1005, message("Message.ReqHeartbeat"))
        expect(gate, 1006)  # the move has been handled
        ada = scene.UnitInfo.InstanceId
        self.restart()

        again = self.connect()
        again.take_key(self.public_key)
        request = message("Message.ReqReconnectLogin", Uid=guid, Token=entered.Token, AccountName="ada",
                          OldBlowFish=wrapped)
        self.assertEqual(again.ask(11015, request, "Message.ResReconnectLogin")[0], 0)
        again.send(1003, message("Message.ReqServerTime"))
        self.assertEqual(expect(again, 1004)[0], 0)
        self.assertEqual(sorted(self.units(broadcast(again))), walker_ids(1001))

        # Another role that enters sees her where she stood, under her unit id of before.
        other, _, _, _, other_scene = self.enter("bo", "Bo")
        self.assertNotIn(other_scene.UnitInfo.InstanceId, walker_ids(1001) + [ada])
        self.assertEqual(self.units(self.stand(other))[ada], ("Ada", 3.5, 4.0))
        self.assertEqual([u.UnitInfo.Name for u in broadcast(again).EnterUnits], ["Bo"])
        # And she plays on: her next move starts there.
        again.send(11121, message("Message.ReqRoleMove", x=5.0, y=4.0))
        move = self.next_move(other, ada)
        self.assertEqual((move.CurPos.X, move.CurPos.Y, move.DestPos.X), (3.5, 4.0, 5.0))

    def test_after_a_restart_the_role_enters_the_world_where_it_last_stood(self):
        gate, _, _, _, _ = self.enter("ada", "Ada")
        self.stand(gate)
        gate.send(11123, message("Message.ReqEnterPortalScene", NpcId=3))
        self.assertEqual(parse("Message.ResEnterScene", expect(gate, 11112)[1]).SceneId, 1002)
        self.stand(gate)
        gate.send(11129, message("Message.ReqRoleTransferPos", x=4.0, y=1.5))
        gate.send(1005, message("Message.ReqHeartbeat"))
        expect(gate, 1006)  # the jump has been handled
        self.restart()

        reply = self.account_login("ada")
        gate, _, user = self.gate(reply)
        gate.send(11011, message("Message.ReqRoleEnterWorld", RoleGuid=user.RoleBase.RoleGuid))
        self.assertEqual(expect(gate, 11012)[0], 0)
        scene = parse("Message.ResEnterScene", expect(gate, 11112)[1])
        self.assertEqual((scene.SceneId, scene.UnitInfo.Postion.X, scene.UnitInfo.Postion.Y), (1002, 4.0, 1.5))


if __name__ == "__main__":
    unittest.main()
