#!/usr/bin/env python3
"""Writes the arena scene data/scenes/battleMap2.json and its templates in data/templates/Arena/.

The map is 400 x 400 units around the origin (x right, z forward, y up). Ground tops lie at
height 0; a canal runs east-west across the south; buildings stand on plinths 0.5 high. Every
walkable surface carries a NavArea with its navigation area (outdoor: grass 4, snow 7, stone 8,
sand 11, marsh 12, dock 13; indoor: sand 5, metal 6, tile 9, wood 10, stone 14); everything
else blocks. The arena, its loot areas, door volumes, spawn pads and patrol loop carry their game
components; props still to come (SlidingDoor, RoofTrigger) are named and placed, with a
"comment" giving the values they will carry. Top-level objects of the scene that this file does
not make (the match controller, camera, controls, HUD...) are kept as they stand, after the
arena. The output is deterministic: run it again after editing this file.

    python3 tools/arena/gen_arena.py
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE = os.path.join(ROOT, "data", "scenes", "battleMap2.json")
TEMPLATES = os.path.join(ROOT, "data", "templates", "Arena")

HALF = 200.0
CANAL = (-60.0, -40.0)  # z range of the water
GAP = 3.0  # width of a doorway

AREA = {
    "grass": 4, "sandIndoor": 5, "metal": 6, "snow": 7, "stone": 8, "tile": 9,
    "wood": 10, "sand": 11, "marsh": 12, "dock": 13, "stoneIndoor": 14,
}
COLOR = {
    "grass": "#5E9E48", "sandIndoor": "#D8C48A", "metal": "#8C949C", "snow": "#EEF2F6",
    "stone": "#A8A39A", "tile": "#C9D6DA", "wood": "#9A6E44", "sand": "#E6D394",
    "marsh": "#566B3A", "dock": "#7B5A3A", "stoneIndoor": "#8F8A82",
    "water": "#2F6FA8", "bed": "#3B3A33", "wall": "#D9CBB0", "roof": "#9C3B2E",
    "door": "#5B4A3A", "crate": "#8A6A3F", "rock": "#7D7A74", "trunk": "#5A4128",
    "canopy": "#2F6B2A", "rail": "#4E3B28", "pad": "#E0E0E0",
}

# Outdoor ground: (name, x0, x1, z0, z1, surface). Edge to edge, never overlapping.
GROUND = [
    ("Marsh", -200, -60, -200, -60, "marsh"),
    ("Beach", -60, 60, -200, -60, "sand"),
    ("SouthField", 60, 200, -200, -60, "grass"),
    ("WestField", -200, -60, -40, 80, "grass"),
    ("Plaza", -60, 60, -40, 80, "stone"),
    ("EastField", 60, 200, -40, 80, "grass"),
    ("Snowfield", -200, -20, 80, 200, "snow"),
    ("Meadow", -20, 200, 80, 200, "grass"),
]

# Buildings: (name, centre x, centre z, width (x), depth (z), indoor surface, door side).
BUILDINGS = [
    ("Warehouse", 120, 20, 24, 16, "metal", "W"),
    ("Cafe", -25, 50, 14, 10, "tile", "S"),
    ("Cabin", -120, 150, 12, 10, "wood", "S"),
    ("Lodge", -60, 120, 16, 12, "wood", "E"),
    ("Chapel", 30, 10, 12, 18, "stoneIndoor", "W"),
    ("BeachHut", 0, -120, 10, 8, "sandIndoor", "N"),
    ("Boathouse", -130, -100, 14, 10, "tile", "N"),
    ("Barn", 130, -130, 20, 14, "wood", "W"),
    ("Depot", 60, 140, 18, 12, "metal", "S"),
    ("Bathhouse", -130, 20, 14, 12, "tile", "E"),
    ("Market", -30, -20, 12, 10, "sandIndoor", "N"),
]
INDOOR_LOOT = {
    "Warehouse": ("RARE", 4), "Chapel": ("RARE", 3), "Lodge": ("UNCOMMON", 3), "Depot": ("UNCOMMON", 3),
    "Barn": ("COMMON", 4), "Boathouse": ("COMMON", 3), "BeachHut": ("COMMON", 2), "Cafe": ("UNCOMMON", 2.5),
    "Bathhouse": ("COMMON", 3), "Cabin": ("UNCOMMON", 2.5), "Market": ("COMMON", 2.5),
}

# Bridges over the canal: (name, x0, x1); the broken one has a gap crossed by a link.
BRIDGES = [("WestBridge", -112, -104), ("EastBridge", 96, 104)]
BROKEN_BRIDGE = ("BrokenBridge", -4, 4, 3.0)
PIERS = ("Piers", 140, 146, 2.5)  # two piers reaching for each other, a jump apart
OUTCROP = {"x0": 140, "x1": 170, "z0": 120, "z1": 150, "top": 3.0, "ramp": (150, 156, 105)}

OUTDOOR_LOOT = [
    ((-160, -140), "COMMON", 10), ((-60, -150), "COMMON", 8), ((0, -90), "UNCOMMON", 6),
    ((80, -80), "COMMON", 10), ((160, -30), "COMMON", 8), ((120, 100), "UNCOMMON", 8),
    ((155, 135), "RARE", 6), ((0, 150), "COMMON", 10), ((-100, 180), "UNCOMMON", 8),
    ((-170, 60), "COMMON", 10), ((-80, 40), "COMMON", 8), ((0, 30), "UNCOMMON", 8),
]
SPAWNS = [
    (-170, -170), (-100, -180), (-20, -170), (40, -150), (100, -180), (180, -100), (180, 0),
    (100, 60), (170, 180), (90, 190), (20, 110), (-60, 180), (-170, 130), (-180, 40),
    (-90, -10), (10, 60),
]
WANDER = [
    (-150, -150), (-60, -110), (30, -90), (100, -95), (175, -20), (160, 60), (110, 110),
    (40, 175), (-40, 165), (-150, 185), (-180, 100), (-170, 0), (-80, -20), (-108, -80),
]


def r(v):
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def node(name, position=None, scale=None, rotation=None, layer=None, components=None, children=None,
         comment=None, tag=None, template=None):
    n = {}
    if template:
        n["template"] = template
    n["name"] = name
    if comment:
        n["comment"] = comment
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    if position is not None:
        n["position"] = r(position)
    if rotation is not None:
        n["rotation"] = r(rotation)
    if scale is not None:
        n["scale"] = r(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def renderer(mesh, color):
    return {"type": "MeshRenderer", "mesh": mesh, "color": COLOR[color]}


def nav_area(surface=None, walkable=True):
    c = {"type": "NavArea"}
    if surface is not None:
        c["area"] = AREA[surface]
    if not walkable:
        c["walkable"] = False
    return c


def box(name, center, size, color, surface=None, layer=None, visible=True, rotation=None, extra=None):
    comps = [{"type": "BoxCollider"}]
    if visible:
        comps.append(renderer("box", color))
    if surface:
        comps.append(nav_area(surface))
    comps += extra or []
    return node(name, center, size, rotation, layer, comps)


def ramp(name, center, size, yaw, surface):
    comps = [{"type": "MeshCollider", "primitive": "ramp"}, renderer("ramp", surface), nav_area(surface)]
    return node(name, center, size, [0, yaw, 0], None, comps)


def cylinder(name, center, radius, height, color, layer="Obstacles"):
    comps = [{"type": "MeshCollider", "primitive": "cylinder"}, renderer("cylinder", color)]
    return node(name, center, [radius * 2, height, radius * 2], None, layer, comps)


def ground():
    kids = []
    for name, x0, x1, z0, z1, surface in GROUND:
        kids.append(box(name, [(x0 + x1) / 2, -2, (z0 + z1) / 2], [x1 - x0, 4, z1 - z0], surface, surface))
    return node("Ground", children=kids)


def water():
    z0, z1 = CANAL
    bed = node("CanalBed", [0, -4, (z0 + z1) / 2], [2 * HALF, 2, z1 - z0], components=[
        {"type": "BoxCollider"}, renderer("box", "bed"), nav_area(walkable=False)])
    surface = node("Canal", [0, -1.8, (z0 + z1) / 2], [2 * HALF, 2.4, z1 - z0], layer="Water", components=[
        {"type": "BoxCollider", "isTrigger": True}, renderer("box", "water")])
    return node("Water", children=[bed, surface])


def deck(name, x0, x1, z0, z1, rails=True):
    kids = [box("Deck", [(x0 + x1) / 2, -0.25, (z0 + z1) / 2], [x1 - x0, 0.5, z1 - z0], "dock", "dock")]
    if rails:
        for side, x in (("RailWest", x0 + 0.15), ("RailEast", x1 - 0.15)):
            kids.append(box(side, [x, 0.55, (z0 + z1) / 2], [0.3, 1.1, z1 - z0], "rail", layer="Obstacles"))
    return node(name, children=kids)


def link(name, start, end, bidirectional, comment):
    comps = [{"type": "OffMeshLink", "startTransform": f"Links/{name}/Start", "endTransform": f"Links/{name}/End",
              "biDirectional": bidirectional, "area": 2}]
    return node(name, components=comps, comment=comment,
                children=[node("Start", start), node("End", end)])


def crossings():
    z0, z1 = CANAL
    kids = [deck(name, x0, x1, z0, z1) for name, x0, x1 in BRIDGES]
    name, x0, x1, gap = BROKEN_BRIDGE
    mid = (z0 + z1) / 2
    kids.append(node(name, children=[deck("SouthHalf", x0, x1, z0, mid - gap / 2),
                                     deck("NorthHalf", x0, x1, mid + gap / 2, z1)]))
    name, x0, x1, gap = PIERS
    kids.append(node(name, children=[deck("SouthPier", x0, x1, z0, mid - gap / 2, rails=False),
                                     deck("NorthPier", x0, x1, mid + gap / 2, z1, rails=False)]))
    return node("Bridges", children=kids)


def links():
    z0, z1 = CANAL
    mid = (z0 + z1) / 2
    b = BROKEN_BRIDGE
    p = PIERS
    o = OUTCROP
    ox = (o["ramp"][0] + o["ramp"][1]) / 2 + 2
    return node("Links", children=[
        link("BrokenBridge", [0, 0, mid - b[3] / 2 - 1.1], [0, 0, mid + b[3] / 2 + 1.1], True,
             "jump over the broken bridge's gap"),
        link("PierJump", [(p[1] + p[2]) / 2, 0, mid - p[3] / 2 - 1.1], [(p[1] + p[2]) / 2, 0, mid + p[3] / 2 + 1.1],
             True, "jump between the two piers"),
        link("OutcropDrop", [ox, o["top"], o["z1"] - 1.4], [ox, 0, o["z1"] + 2.5], False,
             "drop from the outcrop's north edge to the meadow, one way"),
    ])


def outcrop():
    o = OUTCROP
    top = o["top"]
    plat = box("Platform", [(o["x0"] + o["x1"]) / 2, (top - 1) / 2, (o["z0"] + o["z1"]) / 2],
               [o["x1"] - o["x0"], top + 1, o["z1"] - o["z0"]], "stone", "stone")
    rx0, rx1, rz0 = o["ramp"]
    length = o["z0"] - rz0
    up = ramp("Ramp", [(rx0 + rx1) / 2, top / 2, rz0 + length / 2], [rx1 - rx0, top, length], 0, "stone")
    return node("Outcrop", children=[plat, up])


OUT = {"N": (0, 1), "S": (0, -1), "E": (1, 0), "W": (-1, 0)}
YAW_IN = {"S": 0, "N": 180, "W": 90, "E": -90}  # turns a ramp so that it rises toward the door


def building(name, cx, cz, w, d, surface, door):
    t, height, base = 0.4, 4.0, 0.5
    wy = base + height / 2
    ox, oz = OUT[door]
    kids = [node("Floor", [cx, 0, cz], [w, 1, d], components=[
        {"type": "BoxCollider"}, renderer("box", surface), nav_area(surface)])]
    walls = {
        "N": ([cx, wy, cz + d / 2 - t / 2], [w, height, t], "x"),
        "S": ([cx, wy, cz - d / 2 + t / 2], [w, height, t], "x"),
        "E": ([cx + w / 2 - t / 2, wy, cz], [t, height, d - 2 * t], "z"),
        "W": ([cx - w / 2 + t / 2, wy, cz], [t, height, d - 2 * t], "z"),
    }
    for side, (c, s, axis) in walls.items():
        if side != door:
            kids.append(box("Wall" + side, c, s, "wall", layer="Obstacles"))
            continue
        # The door's wall in two pieces either side of the doorway.
        length = s[0] if axis == "x" else s[2]
        piece = (length - GAP) / 2
        for label, sign in (("A", -1), ("B", 1)):
            off = sign * (GAP / 2 + piece / 2)
            pc = [c[0] + off, c[1], c[2]] if axis == "x" else [c[0], c[1], c[2] + off]
            ps = [piece, s[1], s[2]] if axis == "x" else [s[0], s[1], piece]
            kids.append(box("Wall" + side + label, pc, ps, "wall", layer="Obstacles"))
    door_centre = [cx + ox * (w / 2 - t / 2), base, cz + oz * (d / 2 - t / 2)]
    outer = [cx + ox * w / 2, 0, cz + oz * d / 2]
    leaf_size = [GAP / 2, 3, 0.15] if ox == 0 else [0.15, 3, GAP / 2]
    leaves = []
    for label, sign in (("Left", -1), ("Right", 1)):
        along = sign * GAP / 4
        lp = [along, 1.5, 0] if ox == 0 else [0, 1.5, along]
        leaves.append(node(label, lp, leaf_size, components=[
            {"type": "BoxCollider"}, renderer("box", "door"),
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False}]))
    kids.append(node("Door", door_centre, children=leaves,
                     comment="SlidingDoor: rightDoor=Right, leftDoor=Left, moveAmount=1.4, moveTime=0.4, "
                             "triggerRadius=3, triggerMask=Players"))
    kids.append(ramp("DoorRamp", [outer[0] + ox * 1.0, 0.25, outer[2] + oz * 1.0],
                     [GAP + 2, 0.5, 2], YAW_IN[door], surface))
    vol_size = [GAP + 3, 3, 3] if ox == 0 else [3, 3, GAP + 3]
    kids.append(node("DoorVolume", [outer[0] + ox * 1.5, 1.5, outer[2] + oz * 1.5], layer="NavDoor",
                     components=[{"type": "BoxCollider", "isTrigger": True, "size": vol_size},
                                 {"type": "NavDoor", "startTransform": f"Buildings/{name}/DoorVolume/Start"}],
                     children=[node("Start", [ox * 5, -1.5, oz * 5])]))
    kids.append(node("Roof", [cx, base + height + 0.15, cz], [w + 0.6, 0.3, d + 0.6], layer="Roof",
                     components=[{"type": "BoxCollider"}, renderer("box", "roof")],
                     comment="RoofSelect switches its collider off at start"))
    kids.append(node("RoofTrigger", [cx, wy, cz], components=[
        {"type": "BoxCollider", "isTrigger": True, "size": r([w - 2 * t, height, d - 2 * t])}],
        comment="RoofTrigger: roofPanels=[Roof]"))
    if w >= 14:
        kids.append(box("Crate", [cx - w / 4, base + 0.75, cz + d / 4], [1.5, 1.5, 1.5], "crate", layer="Obstacles"))
    return node(name, children=kids)


def buildings():
    return node("Buildings", children=[building(*b) for b in BUILDINGS])


def door_start(b):
    name, cx, cz, w, d, surface, door = b
    ox, oz = OUT[door]
    return (cx + ox * (w / 2 + 6.5), cz + oz * (d / 2 + 6.5))


def blocked(x, z, margin):
    """Whether (x, z) lies within `margin` of anything an obstacle must keep away from."""
    if abs(x) > HALF - 5 - margin or abs(z) > HALF - 5 - margin:
        return True
    if CANAL[0] - 4 - margin < z < CANAL[1] + 4 + margin:
        return True
    for b in BUILDINGS:
        _, cx, cz, w, d, _, _ = b
        if abs(x - cx) < w / 2 + 6 + margin and abs(z - cz) < d / 2 + 6 + margin:
            return True
    o = OUTCROP
    if o["x0"] - 6 - margin < x < o["x1"] + 6 + margin and o["ramp"][2] - 6 - margin < z < o["z1"] + 8 + margin:
        return True
    return False


def reserved_points():
    pts = [p for p, _, _ in OUTDOOR_LOOT] + SPAWNS + WANDER
    pts += [door_start(b) for b in BUILDINGS]
    pts += [(0.0, 0.0)]  # the map's centre, target of the reachability check
    return pts


def surface_at(x, z):
    for _, x0, x1, z0, z1, surface in GROUND:
        if x0 <= x < x1 and z0 <= z < z1:
            return surface
    return None


def obstacles():
    rng = random.Random(20240611)
    reserved = reserved_points()
    placed = []
    kids = []
    counts = {}
    tries = 0
    while len(placed) < 72 and tries < 20000:
        tries += 1
        x = rng.uniform(-HALF, HALF)
        z = rng.uniform(-HALF, HALF)
        surface = surface_at(x, z)
        if surface is None or blocked(x, z, 0):
            continue
        if any(math.hypot(x - px, z - pz) < 7 for px, pz in reserved):
            continue
        if any(math.hypot(x - px, z - pz) < pr + 4 for px, pz, pr in placed):
            continue
        if surface in ("grass", "snow"):
            kind = rng.choice(["Tree", "Tree", "Rock", "LowWall"])
        elif surface in ("marsh", "sand"):
            kind = rng.choice(["Rock", "Rock", "Crate"])
        else:
            kind = rng.choice(["Crate", "Crate", "LowWall", "Rock"])
        counts[kind] = counts.get(kind, 0) + 1
        name = f"{kind}{counts[kind]:02d}"
        if kind == "Tree":
            kids.append(node(name, [x, 0, z], template="Arena/Tree"))
            placed.append((x, z, 1.0))
        elif kind == "Rock":
            rad = rng.uniform(1.5, 3.0)
            h = rng.uniform(2.0, 4.0)
            kids.append(node(name, [x, h / 2, z], [rad * 2, h, rad * 2], template="Arena/Rock"))
            placed.append((x, z, rad))
        elif kind == "Crate":
            yaw = rng.choice([0, 15, 30, 45, 60, 75])
            kids.append(node(name, [x, 1, z], rotation=[0, yaw, 0], template="Arena/Crate"))
            placed.append((x, z, 1.5))
        else:
            yaw = rng.choice([0, 90])
            kids.append(node(name, [x, 0.6, z], rotation=[0, yaw, 0], template="Arena/LowWall"))
            placed.append((x, z, 3.2))
    return node("Obstacles", children=kids)


def markers():
    return node("Markers", children=[
        node("Origin", [-HALF, 0, -HALF], comment="normalised map point (0, 0)"),
        node("Right", [HALF, 0, -HALF], comment="normalised map point (1, 0)"),
        node("Forward", [-HALF, 0, HALF], comment="normalised map point (0, 1)"),
    ])


RARITY = {"COMMON": 0, "UNCOMMON": 1, "RARE": 2}


def loot_area(rarity, radius):
    return {"type": "LootArea", "rarity": RARITY[rarity], "radius": radius}


def loot_area_count():
    return len(OUTDOOR_LOOT) + len(BUILDINGS)


def loot_areas():
    kids = []
    i = 0
    for (x, z), rarity, radius in OUTDOOR_LOOT:
        i += 1
        y = OUTCROP["top"] if OUTCROP["x0"] < x < OUTCROP["x1"] and OUTCROP["z0"] < z < OUTCROP["z1"] else 0
        kids.append(node(f"Loot{i:02d}", [x, y, z], components=[loot_area(rarity, radius)]))
    for b in BUILDINGS:
        name, cx, cz = b[0], b[1], b[2]
        rarity, radius = INDOOR_LOOT[name]
        i += 1
        kids.append(node(f"Loot{i:02d}", [cx, 0.5, cz], components=[loot_area(rarity, radius)], comment=f"in {name}"))
    return node("LootAreas", children=kids)


def spawn_points():
    kids = []
    for i, (x, z) in enumerate(SPAWNS, 1):
        kids.append(node(f"Spawn{i:02d}", [x, 0, z], rotation=[0, (i * 137) % 360, 0], template="Arena/SpawnPad"))
    return node("SpawnPoints", children=kids)


def wander_loop():
    kids = [node(f"Node{i:02d}", [x, 0, z]) for i, (x, z) in enumerate(WANDER, 1)]
    loop = {"type": "AIWanderLoop", "nodes": [f"WanderLoop/Node{i:02d}" for i in range(1, len(WANDER) + 1)]}
    return node("WanderLoop", children=kids, components=[loop], comment="a closed loop, in node order")


def templates():
    return {
        "Crate": node("Crate", layer="Obstacles", scale=[2, 2, 2],
                      components=[{"type": "BoxCollider"}, renderer("box", "crate")]),
        "Rock": node("Rock", layer="Obstacles", components=[
            {"type": "MeshCollider", "primitive": "cylinder"}, renderer("cylinder", "rock")]),
        "LowWall": node("LowWall", layer="Obstacles", scale=[6, 1.2, 0.6],
                        components=[{"type": "BoxCollider"}, renderer("box", "wall")]),
        "Tree": node("Tree", children=[
            node("Trunk", [0, 2.5, 0], [0.7, 5, 0.7], layer="Obstacles", components=[
                {"type": "MeshCollider", "primitive": "cylinder"}, renderer("cylinder", "trunk")]),
            node("Canopy", [0, 5.5, 0], [4, 3, 4], components=[renderer("sphere", "canopy")]),
        ]),
        "SpawnPad": node("SpawnPad", components=[{"type": "SpawnPoint", "randomRotation": True}],
                         comment="the pad hides at start", children=[node("Pad", [0, 0.03, 0], [2, 0.05, 2], components=[renderer("cylinder", "pad")])]),
    }


def scene():
    arena = node("Arena", components=[
        {"type": "NetworkView", "viewId": 1},
        {"type": "Arena", "defaultSurface": 1, "clearColor": "#87B5D6", "aiWanderLoop": "WanderLoop",
         "origin": "Markers/Origin", "right": "Markers/Right", "forward": "Markers/Forward",
         "lootAreas": [f"LootAreas/Loot{i:02d}" for i in range(1, loot_area_count() + 1)]},
    ])
    made = [markers(), ground(), water(), crossings(), links(), outcrop(), buildings(),
            obstacles(), spawn_points(), loot_areas(), wander_loop()]
    names = {"Arena"} | {n["name"] for n in made}
    return {"name": "battleMap2", "objects": [arena] + kept_objects(names) + made}


def kept_objects(made_names):
    """The scene's own top-level objects that this file does not make, in their order."""
    if not os.path.exists(SCENE):
        return []
    with open(SCENE, encoding="utf-8") as f:
        old = json.load(f)
    return [o for o in old.get("objects", []) if o.get("name") not in made_names]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write(SCENE, scene())
    for name, t in templates().items():
        write(os.path.join(TEMPLATES, name + ".json"), t)


if __name__ == "__main__":
    main()
