#!/usr/bin/env python3
"""Gives the arena's doors and roofs their components in data/scenes/battleMap2.json.

Each building's Door gets a SlidingDoor, its Roof a RoofSelect and its RoofTrigger a
RoofTrigger over that roof. The leaves slide along the door's local x, so a door in an east or
west wall is turned a quarter about y with its leaves laid along that axis (the same place in
the world). The door's right leaf, seen from outside, is the one that opens toward local -x.
Run after tools/arena/gen_arena.py; running it again changes nothing.

    python3 tools/arena/add_props.py
"""
import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE = os.path.join(ROOT, "data", "scenes", "battleMap2.json")

DOOR = {"triggerMask": ["Players"], "triggerRadius": 3, "moveAmount": 1.4, "moveTime": 0.4}


def has(node, kind):
    return any(c.get("type") == kind for c in node.get("components", []))


def add(node, component):
    if not has(node, component["type"]):
        node.setdefault("components", []).append(component)


def child(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    return None


def lay_leaves_along_x(door):
    if door.get("rotation"):
        return
    leaves = [child(door, "Left"), child(door, "Right")]
    if not all(leaves) or all(abs(l["position"][2]) < 1e-6 for l in leaves):
        return
    door["rotation"] = [0, 90, 0]
    for leaf in leaves:
        x, y, z = leaf["position"]
        sx, sy, sz = leaf["scale"]
        # A quarter turn about y sends local x to world -z.
        leaf["position"] = [-z, y, x]
        leaf["scale"] = [sz, sy, sx]


def building(b):
    base = "Buildings/" + b["name"]
    door = child(b, "Door")
    if door:
        lay_leaves_along_x(door)
        left, right = child(door, "Left"), child(door, "Right")
        if left and right:
            opens_negative = left if left["position"][0] < right["position"][0] else right
            other = right if opens_negative is left else left
            add(door, dict({"type": "SlidingDoor",
                            "rightDoor": base + "/Door/" + opens_negative["name"],
                            "leftDoor": base + "/Door/" + other["name"]}, **DOOR))
    roof = child(b, "Roof")
    if roof:
        add(roof, {"type": "RoofSelect"})
    trigger = child(b, "RoofTrigger")
    if trigger and roof:
        add(trigger, {"type": "RoofTrigger", "roofPanels": [base + "/Roof"]})


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    for top in scene["objects"]:
        if top["name"] == "Buildings":
            for b in top.get("children", []):
                building(b)
    text = json.dumps(scene, indent=1, ensure_ascii=False)
    # Network views are written on one line in this scene; keep them so.
    text = re.sub(r'\{\s*"type": "NetworkView",\s*"viewId": (\d+)\s*\}', r'{"type": "NetworkView", "viewId": \1}', text)
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()
