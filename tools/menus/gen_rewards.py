#!/usr/bin/env python3
"""Writes the reward panels' templates and animators: the crate menu (UI/CrateMenu), the prize
crate's wheel (UI/PrizePanel) and the free coin box (UI/RewardBox). gen_menus.py places them.
Run from the repository root: tools/menus/gen_rewards.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menus import (ROOT, SCALER, PANEL, SHADE, TEAL, GREEN, GOLD, GEM, WHITE, DIM, INK, rect, fill, obj, image,
                       text, call, button, label, push_button, gem_icon, dump)

PURPLE = "#C77DFFFF"
CRATE_COLORS = [WHITE, GEM, PURPLE]


def crate_menu():
    s = "CrateMenu/Opener/Stage"
    finish = lambda use: call(s, "FinishLootBox", use)
    crate = obj("Crate", rect((260, 220), (0, 20)), children=[
        obj("Bottom%d" % i, rect((240, 130), (0, -45)), [image(c, False)], active=False)
        for i, c in enumerate(CRATE_COLORS)] + [
        obj("Top%d" % i, rect((260, 70), (0, 55)), [image(c, False)], [image_child("Band", "#00000040")],
            active=False) for i, c in enumerate(CRATE_COLORS)])
    prize = obj("Prize", rect((0, 0), (0, 60)), [
        {"type": "Animation", "clips": "UI/CrateItem", "playAutomatically": False}], [
        obj("PrizeTrans", rect((0, 0))),
        # The stage shows the gems at scale 0.04, so the icon is drawn 25 times its size.
        obj("Gems", rect((0, 0)), children=[gem_icon("Icon", rect((2500, 2500))),
                                           label("Count", "+3", 1500, GEM, rect((5000, 2000), (0, -3500)),
                                                 bold=True)], active=False),
    ])
    buttons = lambda name, kids, active=False: obj(name, rect((600, 80), (0, -250)), children=kids, active=active)
    stage = obj("Stage", fill(), [
        {"type": "LootBox", "lootBoxAnim": s, "radialLightAnim": s + "/RadialLight", "prizeAnim": s + "/Prize",
         "radialLight": s + "/RadialLight", "playButtons": s + "/PlayButtons",
         "playButtons1stTime": s + "/PlayButtons1stTime", "acceptGemsButton": s + "/AcceptGems",
         "gems": s + "/Prize/Gems", "tryAgain": s + "/TryAgain", "rePlay": s + "/RePlay",
         "prizeTrans": s + "/Prize/PrizeTrans",
         "crateTops": [s + "/Crate/Top%d" % i for i in range(3)],
         "crateBottoms": [s + "/Crate/Bottom%d" % i for i in range(3)]},
        {"type": "Animation", "clips": "UI/LootBox", "playAutomatically": False}], [
        obj("Shade", fill(), [image(SHADE)]),
        obj("RadialLight", rect((420, 420), (0, 40)), [image("#FFE9A038", False),
            {"type": "Animation", "clips": "UI/RadialLight", "playAutomatically": False}], active=False),
        crate, prize,
        buttons("PlayButtons", [
            push_button("Equip", rect((220, 70), (-120, 0)), GREEN, "穿上", [finish(True)], 28, sub="EQUIP"),
            push_button("Close", rect((220, 70), (120, 0)), WHITE, "关闭", [finish(False)], 28, sub="CLOSE",
                        extra=[{"type": "BackButton", "priority": 6}])]),
        buttons("PlayButtons1stTime", [
            push_button("Equip", rect((260, 70)), GREEN, "穿上", [finish(True)], 28, sub="EQUIP")]),
        push_button("AcceptGems", rect((260, 70), (0, -250)), GREEN, "领取", [finish(True)], 28, sub="COLLECT",
                    active=False),
        push_button("TryAgain", rect((260, 60), (0, -170)), GOLD, "已拥有 · 再试一次", [call(s, "RestartLootbox")], 24,
                    active=False),
        obj("RePlay", rect((0, 0)), active=False),
    ])
    opener = obj("Opener", fill(), [{"type": "LootBoxMenuController", "lootBox": s}], [stage], active=False)
    return obj("CrateMenu", {"type": "RectTransform"}, [{"type": "Canvas", "sortingOrder": 8}, SCALER], [opener],
               comment="the crate menu: the locker and the prize crate open crates on its stage")


def image_child(name, color):
    return obj(name, fill(), [image(color, False)])


def prize_panel():
    p = "PrizePanel"
    segments = [obj("Segment%d" % i, rect((300, 300)), [image(c, False)], rotation=[0, 0, 120 * i + 45])
                for i, c in enumerate([WHITE, GEM, PURPLE])]
    return obj("PrizePanel", fill(), [
        {"type": "PrizePanel", "anim": p, "rayBlockers": [p + "/Blocker"]},
        {"type": "Animation", "clips": "UI/PrizeSpin", "playAutomatically": False}], [
        obj("Blocker", fill(), [image(SHADE)], [
            label("Title", "奖励箱 PRIZE CRATE", 36, GOLD, rect((600, 50), (0, 250)), bold=True),
            obj("Wheel", rect((300, 300), (0, 20)), children=segments),
            obj("Pointer", rect((30, 50), (0, 190)), [image(GOLD, False)]),
        ], active=False),
    ], comment="the prize crate's rarity wheel: 100 coins spin it, and it ends in a crate of the drawn rarity")


def reward_box():
    r = "RewardBox"
    return obj("RewardBox", rect((210, 140), (125, -150), (0, 1)), [
        {"type": "RewardBox", "anim": r + "/Box", "timeAnim": r + "/TimeButton", "availableAnim": r + "/Available",
         "coinAmount": r + "/CoinAmount", "availableText": r + "/Available", "timeButton": r + "/TimeButton",
         "prizeButton": r + "/PrizeButton", "timerText": r + "/TimeButton/Timer", "fillTimer": r + "/TimeButton/Fill",
         "coinPrizeText": r + "/CoinAmount"}], [
        obj("Box", rect((70, 60), (-70, 20)), [image(GOLD, False), {"type": "Animator", "controller": "UI/RewardBox"}],
            [obj("Lid", rect((80, 18), (0, 30)), [image("#E0A020FF", False)])]),
        obj("Available", rect((130, 30), (40, 35)), [
            text("免费金币!", 22, GOLD, bold=True), {"type": "Animator", "controller": "UI/RewardBoxAvailable"}],
            active=False),
        obj("CoinAmount", rect((120, 40), (-70, 70)), [
            text("", 28, GOLD, bold=True), {"type": "Animator", "controller": "UI/RewardBoxCoins"}]),
        obj("TimeButton", rect((200, 50), (0, -40)), [image("#FFFFFF30"), button(call(r, "CheckTime")),
                                                       {"type": "Animator", "controller": "UI/RewardBoxTime"}], [
            obj("Fill", fill(), [{"type": "Image", "color": "#FFC94080", "imageType": 3, "fillMethod": 0,
                                  "raycastTarget": False}]),
            label("Timer", "下一个宝箱", 20, WHITE, bold=True)], active=False),
        push_button("PrizeButton", rect((200, 50), (0, -40)), GREEN, "打开 OPEN", [call(r, "OpenBox")], 24,
                    active=False),
    ], comment="the free coin box of the start menu")


def clip(length, curves, events=()):
    c = {"length": length, "curves": curves}
    if events:
        c["events"] = list(events)
    return c


def scale(path, keys):
    out = []
    for axis in "xy":
        c = {"property": "localScale." + axis, "keys": keys}
        if path:
            c["path"] = path
        out.append(c)
    return out


def animators():
    spin = lambda turns: clip(2.4, [{"path": "Blocker/Wheel", "property": "localEulerAngles.z",
                                     "keys": [[0, 0], [2.0, turns], [2.4, turns]]}],
                              [{"time": 0.84, "function": "SpinStop"}, {"time": 1, "function": "DoPrizeCrate"}])
    pulse = {"length": 0.8, "loop": True, "curves": scale("", [[0, 1], [0.4, 1.12], [0.8, 1]])}
    still = {"length": 0.1, "curves": scale("", [[0, 1], [0.1, 1]])}
    ready_states = lambda opened: {
        "Idle": {"clip": "Still", "transitions": [{"to": "Ready", "when": [{"param": "Ready"}]},
                                                  {"to": "Open", "when": [{"param": "Open"}]}]},
        "Ready": {"clip": "Pulse", "transitions": [{"to": "Idle", "when": [{"param": "Ready", "is": False}]},
                                                   {"to": "Open", "when": [{"param": "Open"}]}]},
        "Open": {"clip": "Open", "transitions": [{"to": "Idle", "exitTime": 1}]}}
    ready = lambda comment, opened: {
        "comment": comment, "parameters": {"Ready": "bool", "Open": "trigger"},
        "clips": {"Still": still, "Pulse": pulse, "Open": clip(0.6, scale("", opened))},
        "layers": [{"name": "Base Layer", "default": "Idle", "states": ready_states(opened)}]}
    return {
        "UI/LootBox": {
            "comment": "The crate stage: the crate drops in, then opens; the opening reveals the prize.",
            "clips": {
                "CrateIn": clip(0.4, scale("Crate", [[0, 0], [0.3, 1.1], [0.4, 1]])),
                "CrateOpen": clip(1.2, scale("Crate", [[0, 1], [0.2, 0.92], [0.35, 1.08], [0.6, 1], [1.2, 1]]), [
                    {"time": 0.15, "function": "OpenLootBox"}, {"time": 0.5, "function": "GiveLoot"},
                    {"time": 1, "function": "ShowItemUIText"}])}},
        "UI/RadialLight": {
            "comment": "The light behind a new prize.",
            "clips": {"RadialLightIn": clip(0.4, scale("", [[0, 0], [0.4, 1]])),
                      "RadialLightOut": clip(0.3, scale("", [[0, 1], [0.3, 0]]))}},
        "UI/CrateItem": {
            "comment": "The prize rises out of the crate, and leaves when the crate menu closes.",
            "clips": {"CrateItem": clip(0.5, scale("", [[0, 0], [0.4, 1.15], [0.5, 1]])),
                      "CrateItemOut": clip(0.3, scale("", [[0, 1], [0.3, 0]]))}},
        "UI/PrizeSpin": {
            "comment": "The prize crate's wheel: one spin per rarity, each stopping on its segment, then the crate.",
            "clips": {"spinCommon": spin(-1485), "spinRare": spin(-1605), "spinEpic": spin(-1725)}},
        "UI/RewardBox": ready("The free coin box: pulses while Ready, pops on Open.", [[0, 1], [0.2, 1.3], [0.6, 0]]),
        "UI/RewardBoxAvailable": ready("The free coin box's caption: pulses while Ready, leaves on Open.",
                                       [[0, 1], [0.6, 0]]),
        "UI/RewardBoxCoins": {
            "comment": "The free coin box's coin amount: rises on Open.",
            "parameters": {"Open": "trigger"},
            "clips": {"Hidden": clip(0.1, scale("", [[0, 0], [0.1, 0]])),
                      "Rise": {"length": 2.5, "curves": scale("", [[0, 0], [0.3, 1.2], [0.5, 1], [2.2, 1], [2.5, 0]]) + [
                          {"property": "localPosition.y", "keys": [[0, 40], [2.5, 110]]}]}},
            "layers": [{"name": "Base Layer", "default": "Hidden", "states": {
                "Hidden": {"clip": "Hidden", "transitions": [{"to": "Rise", "when": [{"param": "Open"}]}]},
                "Rise": {"clip": "Rise", "transitions": [{"to": "Hidden", "exitTime": 1}]}}}]},
        "UI/RewardBoxTime": {
            "comment": "The free coin box's time button: a nudge on Check.",
            "parameters": {"Check": "trigger"},
            "clips": {"Still": still, "Nudge": clip(0.3, scale("", [[0, 1], [0.15, 1.1], [0.3, 1]]))},
            "layers": [{"name": "Base Layer", "default": "Still", "states": {
                "Still": {"clip": "Still", "transitions": [{"to": "Nudge", "when": [{"param": "Check"}]}]},
                "Nudge": {"clip": "Nudge", "transitions": [{"to": "Still", "exitTime": 1}]}}}]},
    }


def main():
    for path, data in {"UI/CrateMenu": crate_menu(), "UI/PrizePanel": prize_panel(), "UI/RewardBox": reward_box()}.items():
        with open(os.path.join(ROOT, "data/templates", path + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(data, 0) + "\n")
    for path, data in animators().items():
        with open(os.path.join(ROOT, "data/animators", path + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(data, 0) + "\n")


if __name__ == "__main__":
    main()
