#!/usr/bin/env python3
"""Writes the tutorial scene data/scenes/battleMapTutorial.json from the arena scene.

The tutorial plays on the arena of data/scenes/battleMap2.json: this copies that scene and
makes the tutorial's changes, so the two stay in step. Run it again after the arena changes:

    python3 tools/tutorial/gen_tutorial.py

Changes: the arena becomes a TutorialArena and the match controller a TutorialManager (same
object, so the prompts' controls name it "MatchManager"); a "Tutorial" object holds the start,
zone and loot-rectangle transforms in the plaza; the HUD gets the prompts (texts from the string
table rows tut_1...), the players counter starts hidden, and the SMG slot gets the animator
whose bool "Tutorial" pulses it during the SMG task.
"""
import copy
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ARENA = os.path.join(ROOT, "data", "scenes", "battleMap2.json")
OUT = os.path.join(ROOT, "data", "scenes", "battleMapTutorial.json")

START = [0, 0, 20]
ZONE = [0, 0, 25]
LOOT_ORIGIN, LOOT_RIGHT, LOOT_FORWARD = [-10, 0, 10], [10, 0, 10], [-10, 0, 40]


def rect(anchor_min, anchor_max, size, pos, pivot=None):
    r = {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max,
         "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        r["pivot"] = pivot
    return r


def label(name, text_id, size, pos, font=24):
    return {"name": name, "transform": rect([0.5, 0.5], [0.5, 0.5], size, pos),
            "components": [{"type": "Text", "text": "", "fontSize": font, "color": "#FFFFFF", "alignment": 4,
                            "horizontalOverflow": 0, "verticalOverflow": 1, "raycastTarget": False},
                           {"type": "LocalizedString", "id": text_id, "allCaps": False}]}


def button(step, text_id="tut_9"):
    return {"name": "Next", "transform": rect([0.5, 0], [0.5, 0], [200, 56], [0, 24], [0.5, 0]),
            "components": [{"type": "Image", "color": "#E0A030FF", "raycastTarget": True},
                           {"type": "Button", "onClick": [{"target": "MatchManager", "method": "AdvanceTutorial",
                                                           "arg": step}]}],
            "children": [{"name": "Label", "transform": rect([0, 0], [1, 1], [0, 0], [0, 0]),
                          "components": [{"type": "Text", "text": "", "fontSize": 24, "color": "#1A1A1A",
                                          "alignment": 4, "horizontalOverflow": 1, "verticalOverflow": 1,
                                          "raycastTarget": False},
                                         {"type": "LocalizedString", "id": text_id, "allCaps": False}]}]}


def panel(name, children, active=False, image=True):
    p = {"name": name, "transform": rect([0.5, 0.5], [0.5, 0.5], [720, 280], [0, 0]), "active": active,
         "children": children}
    if image:
        p["components"] = [{"type": "Image", "color": "#0E1A24E8", "raycastTarget": True}]
    return p


def prompt(name, text_id, step):
    return panel(name, [label("Text", text_id, [640, 150], [0, 40]), button(step)])


def prompts():
    page_a = panel("PageA", [label("Text", "tut_5", [640, 150], [0, 40]), button(9)], active=False)
    page_b = panel("PageB", [label("Text", "tut_6", [640, 150], [0, 40]), button(10, "tut_10")], active=False)
    frame = panel("Prompt5", [page_a, page_b], image=False)
    end = panel("Prompt6", [label("Text", "tut_7", [640, 60], [0, 90], 32),
                            dict(label("FirstTut", "tut_8", [640, 80], [0, 10]), active=False),
                            dict(label("OtherTut", "tut_11", [640, 80], [0, 10]), active=False),
                            button(12, "tut_10")])
    return {"name": "TutorialPrompts", "transform": rect([0, 0], [1, 1], [0, 0], [0, 0]),
            "children": [prompt("Prompt1", "tut_1", 1), prompt("Prompt2", "tut_2", 3),
                         prompt("Prompt3", "tut_3", 5), prompt("Prompt4", "tut_4", 7), frame, end]}


def find(children, name):
    for c in children:
        if c["name"] == name:
            return c
    raise KeyError(name)


def main():
    with open(ARENA, encoding="utf-8") as f:
        scene = json.load(f)
    scene = copy.deepcopy(scene)
    scene["name"] = "battleMapTutorial"
    objects = scene["objects"]
    for comp in find(objects, "Arena")["components"]:
        if comp["type"] == "Arena":
            comp["type"] = "TutorialArena"
    hud_path = "Hud/TutorialPrompts"
    for comp in find(objects, "MatchManager")["components"]:
        if comp["type"] == "MatchManager":
            comp["type"] = "TutorialManager"
            comp.update({
                "prompt1": hud_path + "/Prompt1", "prompt2": hud_path + "/Prompt2",
                "prompt3": hud_path + "/Prompt3", "prompt4": hud_path + "/Prompt4",
                "prompt5": hud_path + "/Prompt5", "prompt5_a": hud_path + "/Prompt5/PageA",
                "prompt5_b": hud_path + "/Prompt5/PageB", "prompt6": hud_path + "/Prompt6",
                "smgAnimator": "Hud/Gameplay/Slots/Smg", "playerCounter": "Hud/Gameplay/PlayersLeft",
                "startPosition": "Tutorial/Start", "zoneStartPosition": "Tutorial/ZoneStart",
                "lootOrigin": "Tutorial/LootOrigin", "lootForward": "Tutorial/LootForward",
                "lootRight": "Tutorial/LootRight",
                "firstTutObj": hud_path + "/Prompt6/FirstTut", "otherTutObj": hud_path + "/Prompt6/OtherTut",
            })
    at = objects.index(find(objects, "MatchManager")) + 1
    objects.insert(at, {"name": "Tutorial", "comment": "the player's start, the zone's first centre, the loot rectangle",
                        "children": [{"name": "Start", "position": START}, {"name": "ZoneStart", "position": ZONE},
                                     {"name": "LootOrigin", "position": LOOT_ORIGIN},
                                     {"name": "LootRight", "position": LOOT_RIGHT},
                                     {"name": "LootForward", "position": LOOT_FORWARD}]})
    hud = find(objects, "Hud")
    gameplay = find(hud["children"], "Gameplay")
    find(gameplay["children"], "PlayersLeft")["active"] = False
    smg = find(find(gameplay["children"], "Slots")["children"], "Smg")
    smg.setdefault("components", []).append({"type": "Animator", "controller": "HUD/TutorialSmg"})
    hud["children"].append(prompts())
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
