"""Writes the sample's low-poly character models as glTF 2.0 text from a few numbers, so no
model file is kept in the tree.

A model is a set of boxes. Boxes of one colour share a primitive, so each colour is one
material (its base colour); the client's template names the material they copy. A figure
is skinned: each box follows one joint of a small skeleton whose node names are the ones
the sample's clips animate ("Bip001", its limbs and the "Dummy_*" nodes). A prop is one
rigid node. Front is -z, up is +y, one unit a metre: a character turned to yaw 0 faces the
zone camera, as the facing angles expect (down is 0). The shapes below are written with the
front at +z and turned half a circle about +y when written, so left and right stay the
character's own; the same arguments give the same bytes.
"""
import base64
import json
import struct

# Corners of a unit box and its faces, each face counter-clockwise seen from outside, with
# its outward normal.
_FACES = (
    ((0, 0, 1), ((0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1))),
    ((0, 0, -1), ((1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0))),
    ((1, 0, 0), ((1, 0, 1), (1, 0, 0), (1, 1, 0), (1, 1, 1))),
    ((-1, 0, 0), ((0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0))),
    ((0, 1, 0), ((0, 1, 1), (1, 1, 1), (1, 1, 0), (0, 1, 0))),
    ((0, -1, 0), ((0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1))),
)


class Box:
    """An axis-aligned box from `low` to `high` in the model's space, of one colour (RGB
    0-255), following joint `joint` of a skinned model."""

    def __init__(self, low, high, color, joint=0):
        self.low = [float(v) for v in low]
        self.high = [float(v) for v in high]
        self.color = tuple(int(c) for c in color)
        self.joint = joint
        if any(a >= b for a, b in zip(self.low, self.high)):
            raise ValueError(f"box {low} to {high} is empty")

    def faces(self):
        for normal, corners in _FACES:
            yield _turned(normal), [_turned([self.low[i] if c[i] == 0 else self.high[i] for i in range(3)])
                                    for c in corners]


def _turned(v):
    """The point or direction turned half a circle about +y: the front moves from +z to -z. A
    turn keeps each face's winding, so faces stay counter-clockwise seen from outside."""
    x, y, z = v
    return [-x + 0.0, y, -z + 0.0]


def centred(centre, size, color, joint=0):
    """A box of `size` around `centre`."""
    low = [c - s / 2 for c, s in zip(centre, size)]
    high = [c + s / 2 for c, s in zip(centre, size)]
    return Box(low, high, color, joint)


class Writer:
    """Collects buffer views and accessors into one inline buffer."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, count, kind, component, **extra):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<" + fmt * (len(values)), *values)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        accessor.update(extra)
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, UBYTE, USHORT = 5126, 5121, 5123


def _round(v):
    return round(v, 5)


def build_gltf(name, boxes, joints=None, loose=()):
    """The glTF text of one model named `name`. Without `joints` the boxes form one rigid
    node `name`. With joints, a list of (name, parent index or -1, local position), the
    node `name` carries a mesh skinned to them and the joint tree sits beside it; joint
    positions are relative to their parent, the first joint's to the model's origin. The
    first joint is the skeleton's one root. `loose` lists (name, position) of empty nodes
    at the model's top, outside the skin: what hangs on them follows no joint."""
    writer = Writer()
    colors = []
    for box in boxes:
        if box.color not in colors:
            colors.append(box.color)
    primitives = []
    for material, color in enumerate(colors):
        positions, normals, indices, joint_ids, weights = [], [], [], [], []
        for box in (b for b in boxes if b.color == color):
            for normal, corners in box.faces():
                first = len(positions) // 3
                for corner in corners:
                    positions += [_round(v) for v in corner]
                    normals += normal
                    joint_ids += [box.joint, 0, 0, 0]
                    weights += [1.0, 0.0, 0.0, 0.0]
                indices += [first, first + 1, first + 2, first, first + 2, first + 3]
        count = len(positions) // 3
        low = [min(positions[i::3]) for i in range(3)]
        high = [max(positions[i::3]) for i in range(3)]
        attributes = {
            "POSITION": writer.add("f", positions, count, "VEC3", FLOAT, min=low, max=high),
            "NORMAL": writer.add("f", normals, count, "VEC3", FLOAT),
        }
        if joints:
            attributes["JOINTS_0"] = writer.add("B", joint_ids, count, "VEC4", UBYTE)
            attributes["WEIGHTS_0"] = writer.add("f", weights, count, "VEC4", FLOAT)
        primitives.append({
            "attributes": attributes,
            "indices": writer.add("H", indices, len(indices), "SCALAR", USHORT),
            "material": material,
        })
    materials = [{
        "name": f"{name}_{i}",
        "pbrMetallicRoughness": {"baseColorFactor": [_round(c / 255) for c in color] + [1.0],
                                 "metallicFactor": 0.0},
    } for i, color in enumerate(colors)]

    nodes = [{"name": name, "mesh": 0}]
    top = [0]
    skins = []
    if joints:
        first = len(nodes)
        world = []
        for index, (joint, parent, local) in enumerate(joints):
            if parent >= index:
                raise ValueError(f"joint {joint} comes before its parent")
            if (parent < 0) != (index == 0):
                raise ValueError(f"joint {joint}: the skeleton has one root, the first joint")
            local = _turned(local)
            base = world[parent] if parent >= 0 else (0.0, 0.0, 0.0)
            world.append(tuple(b + v for b, v in zip(base, local)))
            node = {"name": joint, "translation": [_round(v) for v in local]}
            nodes.append(node)
            if parent >= 0:
                nodes[first + parent].setdefault("children", []).append(first + index)
            else:
                top.append(first + index)
        # Bind poses: the skeleton stands unturned, so each is the move back from its joint.
        matrices = []
        for x, y, z in world:
            matrices += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, _round(-x), _round(-y), _round(-z), 1]
        bind = writer.add("f", [float(v) for v in matrices], len(joints), "MAT4", FLOAT)
        skins.append({"name": name, "joints": list(range(first, first + len(joints))),
                      "inverseBindMatrices": bind, "skeleton": first})
        nodes[0]["skin"] = 0
    for node_name, position in loose:
        top.append(len(nodes))
        nodes.append({"name": node_name, "translation": [_round(v) for v in _turned(position)]})
    for box in boxes:
        if joints and not 0 <= box.joint < len(joints):
            raise ValueError(f"a box follows joint {box.joint}, which {name} lacks")
    doc = {
        "asset": {"version": "2.0", "generator": "sample model generator"},
        "scene": 0,
        "scenes": [{"nodes": top}],
        "nodes": nodes,
        "meshes": [{"name": name, "primitives": primitives}],
        "materials": materials,
        "buffers": [{"byteLength": len(writer.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(writer.data)).decode()}],
        "bufferViews": writer.views,
        "accessors": writer.accessors,
    }
    if skins:
        doc["skins"] = skins
    return (json.dumps(doc, indent=1, sort_keys=False) + "\n").encode()


def _rgb(args, key, default):
    return tuple(args.get("colors", {}).get(key, default))


# The player skeleton: the pelvis "Bip001" 0.9 above the feet, the nodes that weapons,
# back pieces and hits hang on, and the limbs.
def _figure(name, args):
    hand = float(args.get("hand", 0.3))
    skirt = bool(args.get("skirt", False))
    long_hair = bool(args.get("longHair", False))
    skin = _rgb(args, "skin", (240, 200, 160))
    body = _rgb(args, "body", (60, 110, 220))
    legs = _rgb(args, "legs", (90, 60, 40))
    hair = _rgb(args, "hair", (70, 40, 20))
    shoes = _rgb(args, "shoes", (40, 30, 30))
    eyes = (20, 20, 30)
    joints = [
        ("Bip001", -1, (0, 0.9, 0)),                      # 0
        ("Bip001 Head", 0, (0, 0.6, 0)),                  # 1
        ("Bip001 L Thigh", 0, (-0.1, -0.05, 0)),          # 2
        ("Bip001 R Thigh", 0, (0.1, -0.05, 0)),           # 3
        ("Bip001 L UpperArm", 0, (-0.27, 0.52, 0)),       # 4
        ("Bip001 R UpperArm", 0, (0.27, 0.52, 0)),        # 5
        ("Dummy_Weapon_R", 0, (hand, 0.1, 0)),            # 6
        ("Dummy_Weapon_L", 0, (-hand, 0.1, 0)),           # 7
        ("Dummy_Back", 0, (0, 0.4, -0.2)),                # 8
        ("Dummy_Hit", 0, (0, 0.3, 0.1)),                  # 9
    ]
    # The mount stands on the ground under the figure, whatever the pelvis does: a node
    # beside the skeleton, not one of its joints.
    loose = [("Dummy_Mount", (0, 0, 0))]
    boxes = [
        # Torso and hips follow the pelvis.
        Box((-0.2, 0.85, -0.12), (0.2, 1.45, 0.12), body, 0),
        # Head, face and hair.
        Box((-0.16, 1.47, -0.15), (0.16, 1.79, 0.15), skin, 1),
        Box((-0.1, 1.6, 0.15), (-0.04, 1.67, 0.17), eyes, 1),
        Box((0.04, 1.6, 0.15), (0.1, 1.67, 0.17), eyes, 1),
        Box((-0.18, 1.74, -0.17), (0.18, 1.86, 0.17), hair, 1),
        # Arms: the sleeves follow their shoulders, the bare forearms with the hands the
        # weapon nodes, so a held weapon swings with its hand.
        Box((-0.35, 1.2, -0.07), (-0.21, 1.44, 0.07), body, 4),
        Box((0.21, 1.2, -0.07), (0.35, 1.44, 0.07), body, 5),
        centred((-hand, 1.06, 0), (0.12, 0.28, 0.12), skin, 7),
        centred((hand, 1.06, 0), (0.12, 0.28, 0.12), skin, 6),
        # Legs with their shoes.
        Box((-0.19, 0.08, -0.08), (-0.02, 0.86, 0.08), legs, 2),
        Box((0.02, 0.08, -0.08), (0.19, 0.86, 0.08), legs, 3),
        Box((-0.2, 0.0, -0.09), (-0.01, 0.08, 0.14), shoes, 2),
        Box((0.01, 0.0, -0.09), (0.2, 0.08, 0.14), shoes, 3),
    ]
    if skirt:
        boxes.append(Box((-0.25, 0.55, -0.16), (0.25, 0.9, 0.16), body, 0))
    if long_hair:
        boxes.append(Box((-0.18, 1.3, -0.2), (0.18, 1.78, -0.13), hair, 1))
    return build_gltf(name, boxes, joints, loose)


def _slime(name, args):
    """A stepped green dome on the pelvis node, so every clip that lifts "Bip001" bounces it."""
    body = _rgb(args, "body", (70, 200, 90))
    light = _rgb(args, "light", (150, 240, 150))
    eyes = (20, 40, 20)
    joints = [
        ("Bip001", -1, (0, 0.9, 0)),
        ("Dummy_Weapon_R", 0, (0.4, 0.1, 0)),
        ("Dummy_Weapon_L", 0, (-0.4, 0.1, 0)),
        ("Dummy_Back", 0, (0, 0.4, -0.2)),
        ("Dummy_Hit", 0, (0, 0.3, 0.1)),
    ]
    boxes = [
        Box((-0.5, 0.0, -0.45), (0.5, 0.3, 0.45), body, 0),
        Box((-0.42, 0.3, -0.38), (0.42, 0.55, 0.38), body, 0),
        Box((-0.3, 0.55, -0.28), (0.3, 0.72, 0.28), body, 0),
        Box((-0.15, 0.72, -0.14), (0.15, 0.8, 0.14), light, 0),
        Box((-0.2, 0.38, 0.38), (-0.08, 0.5, 0.4), eyes, 0),
        Box((0.08, 0.38, 0.38), (0.2, 0.5, 0.4), eyes, 0),
    ]
    return build_gltf(name, boxes, joints)


# Rigid pieces: each list holds (low, high, colour key, default colour).
_PROPS = {
    # Held in the right hand, the blade up.
    "sword": [((-0.03, 0.1, -0.015), (0.03, 0.85, 0.015), "blade", (210, 215, 225)),
              ((-0.1, 0.06, -0.03), (0.1, 0.1, 0.03), "guard", (230, 180, 40)),
              ((-0.025, -0.1, -0.025), (0.025, 0.06, 0.025), "grip", (110, 60, 30))],
    # Held in the left hand, its face outward.
    "shield": [((-0.1, -0.25, -0.2), (-0.03, 0.25, 0.2), "face", (200, 40, 40)),
               ((-0.13, -0.06, -0.06), (-0.1, 0.06, 0.06), "boss", (230, 180, 40))],
    # Hangs from the back node down to the knees; the back piece's offset puts it 0.1 behind
    # the node, so it reaches forward to the shoulders.
    "cape": [((-0.24, -0.6, 0.12), (0.24, 0.08, 0.16), "cloth", (130, 50, 170)),
             ((-0.26, 0.02, 0.11), (0.26, 0.1, 0.2), "collar", (230, 180, 40))],
    # Stands on the mount node at the rider's feet, its saddle under the rider's seat; its
    # barrel is narrow, so that a rider's legs, spread in the riding clips, hang outside it.
    "horse": [((-0.15, 0.45, -0.55), (0.15, 0.9, 0.75), "coat", (140, 90, 50)),
              ((-0.1, 0.75, 0.7), (0.1, 1.25, 0.95), "coat", (140, 90, 50)),
              ((-0.09, 1.1, 0.9), (0.09, 1.25, 1.15), "coat", (140, 90, 50)),
              ((-0.03, 0.85, 0.65), (0.03, 1.3, 0.7), "mane", (40, 25, 15)),
              ((-0.04, 0.55, -0.7), (0.04, 0.85, -0.55), "mane", (40, 25, 15)),
              ((-0.14, 0.0, 0.5), (-0.04, 0.45, 0.62), "coat", (140, 90, 50)),
              ((0.04, 0.0, 0.5), (0.14, 0.45, 0.62), "coat", (140, 90, 50)),
              ((-0.14, 0.0, -0.45), (-0.04, 0.45, -0.33), "coat", (140, 90, 50)),
              ((0.04, 0.0, -0.45), (0.14, 0.45, -0.33), "coat", (140, 90, 50)),
              ((-0.17, 0.9, -0.25), (0.17, 0.95, 0.2), "saddle", (170, 30, 30))],
    # A gate between two zones: two stone posts, a wooden lintel and a glowing threshold.
    "gate": [((-0.9, 0.0, -0.15), (-0.65, 1.6, 0.15), "stone", (140, 135, 125)),
             ((0.65, 0.0, -0.15), (0.9, 1.6, 0.15), "stone", (140, 135, 125)),
             ((-1.05, 1.6, -0.2), (1.05, 1.85, 0.2), "wood", (120, 80, 40)),
             ((-0.65, 0.0, -0.05), (0.65, 0.04, 0.05), "glow", (120, 200, 255))],
    # Sits on the ground beside its owner.
    "cat": [((-0.12, 0.1, -0.2), (0.12, 0.3, 0.2), "fur", (240, 150, 40)),
            ((-0.1, 0.22, 0.16), (0.1, 0.42, 0.34), "fur", (240, 150, 40)),
            ((-0.09, 0.42, 0.2), (-0.03, 0.5, 0.26), "fur", (240, 150, 40)),
            ((0.03, 0.42, 0.2), (0.09, 0.5, 0.26), "fur", (240, 150, 40)),
            ((-0.07, 0.32, 0.34), (-0.02, 0.37, 0.35), "eyes", (30, 80, 30)),
            ((0.02, 0.32, 0.34), (0.07, 0.37, 0.35), "eyes", (30, 80, 30)),
            ((-0.025, 0.25, -0.45), (0.025, 0.3, -0.2), "fur", (240, 150, 40)),
            ((-0.1, 0.0, 0.1), (-0.04, 0.1, 0.16), "paws", (250, 240, 230)),
            ((0.04, 0.0, 0.1), (0.1, 0.1, 0.16), "paws", (250, 240, 230)),
            ((-0.1, 0.0, -0.16), (-0.04, 0.1, -0.1), "paws", (250, 240, 230)),
            ((0.04, 0.0, -0.16), (0.1, 0.1, -0.1), "paws", (250, 240, 230))],
}


def _prop(kind):
    def make(name, args):
        return build_gltf(name, [Box(low, high, _rgb(args, key, color)) for low, high, key, color in _PROPS[kind]])
    return make


MODELS = {"figure": _figure, "slime": _slime}
MODELS.update({kind: _prop(kind) for kind in _PROPS})


def model_gltf(kind, name, args=None):
    """The glTF text of one model; the same arguments give the same bytes."""
    if kind not in MODELS:
        raise ValueError(f"no model named {kind!r}")
    return MODELS[kind](name, args or {})


def model_items(recipe):
    """Every generated model item of a recipe's bundles."""
    for bundle in recipe.get("bundles", []):
        for item in bundle.get("items", []):
            if "model" in item:
                yield item


def main():
    import argparse
    import pathlib

    parser = argparse.ArgumentParser(description="Writes the models a content folder's recipe generates, "
                                     "each as OUT/<res>.gltf.")
    parser.add_argument("content", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    options = parser.parse_args()
    recipe = json.loads((options.content / "pack.json").read_text(encoding="utf-8"))
    for item in model_items(recipe):
        res = pathlib.PurePosixPath(item["res"])
        if res.is_absolute() or ".." in res.parts:
            raise SystemExit(f"model {res}: not a relative path")
        target = options.out / (str(res) + ".gltf")
        target.parent.mkdir(parents=True, exist_ok=True)
        data = model_gltf(item["model"], item["name"], item.get("args"))
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)


if __name__ == "__main__":
    main()
