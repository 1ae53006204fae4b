#!/usr/bin/env python3
"""Writes the menus of the first scene (data/scenes/Main.json) and their animators and icon
templates. The menu objects form one block just before "DemoAutoplay"; the rest of the scene is
left as it stands (the results screen, "MatchOverMenu", is placed after it from its template).
Laid out on a 1280x720 reference with anchors, so 4:3 and 21:9 keep every control on screen. Run from the repository root: tools/menus/gen_menus.py"""
import json
import os

import charlists

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENE = os.path.join(ROOT, "data/scenes/Main.json")

NAVY, PANEL, SHADE = "#0E1A2BFF", "#13243AF2", "#000000A8"
TEAL, GREEN, GOLD, GEM, RED, ORANGE = "#35FAD8FF", "#3DDC84FF", "#FFC940FF", "#5AD2FFFF", "#FF4D4DFF", "#FF9A3DFF"
WHITE, DIM, INK = "#FFFFFFFF", "#FFFFFFB3", "#0E1A2BFF"
SCALER = {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}


def rect(size=(0, 0), pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    r = {"type": "RectTransform"}
    amax = amax or amin
    if tuple(amin) != (0.5, 0.5) or tuple(amax) != (0.5, 0.5):
        r["anchorMin"], r["anchorMax"] = list(amin), list(amax)
    if tuple(pivot) != (0.5, 0.5):
        r["pivot"] = list(pivot)
    r["sizeDelta"] = list(size)
    if tuple(pos) != (0, 0):
        r["anchoredPosition"] = list(pos)
    return r


def fill():
    return rect(amin=(0, 0), amax=(1, 1))


def obj(name, transform, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["transform"] = transform
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def image(color, raycast=True):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size, color=WHITE, align=4, bold=False):
    c = {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        c["fontStyle"] = 1
    return c


def call(target, method, arg=None, component=None):
    c = {"target": target, "method": method}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def button(*calls):
    return {"type": "Button", "onClick": list(calls)}


def label(name, s, size, color=WHITE, transform=None, align=4, bold=False, active=True):
    return obj(name, transform or fill(), [text(s, size, color, align, bold)], active=active)


def push_button(name, transform, color, caption, calls, size=30, ink=INK, sub=None, extra=(), children=(), active=True):
    kids = [label("Label", caption, size, ink, rect(amin=(0, 0.28 if sub else 0), amax=(1, 1)), bold=True)]
    if sub:
        kids.append(label("Sub", sub, 16, ink, rect(amin=(0, 0), amax=(1, 0.38))))
    return obj(name, transform, [image(color), button(*calls)] + list(extra), kids + list(children), active=active)


def canvas_root(name, order, components=(), children=(), active=True):
    return obj(name, {"type": "RectTransform"}, [{"type": "Canvas", "sortingOrder": order}, SCALER] + list(components),
               children, active=active)


def shade():
    return obj("Shade", fill(), [image(SHADE)])


def gem_icon(name, transform):
    t = dict(transform)
    return obj(name, t, [image(GEM, False)], rotation=[0, 0, 45])


# The menu stage behind every menu.
def menu_arena():
    stripes = [obj("Stripe%d" % i, rect((2200, 70 + 30 * i), (-300 + 260 * i, -120 + 90 * i)),
                   [image("#FFFFFF%02X" % (8 + 4 * i), False)], rotation=[0, 0, 18]) for i in range(4)]
    return canvas_root("MenuArena", -10, [{"type": "MenuArena"}], [
        obj("Sky", fill(), [image(NAVY, False)]),
        obj("Glow", rect(amin=(0, 0), amax=(1, 0.45)), [image("#1E3A5C80", False)]),
    ] + stripes + [
        obj("Ground", rect(amin=(0, 0), amax=(1, 0.16)), [image("#0A1220FF", False)]),
    ])


def intro():
    return canvas_root("Intro", 50, [
        {"type": "Animation", "clips": "UI/Intro", "clip": "Default Take", "playAutomatically": False},
        {"type": "qo_LoadSceneOnAnimComplete"},
    ], [obj("Curtain", fill(), [image(NAVY, False)], children=[
        label("Logo", "MARROWFELL", 96, WHITE, bold=True)])])


def outreach_links(parent):
    # Inline, not a template: its buttons call the outreach services on the menus' root.
    import outreach_menus
    return outreach_menus.outreach_links(parent)


def start_menu():
    p = "Menus/StartMenu/Content"
    start = "Menus/StartMenu"
    trophies = [obj("Trophy%d" % i, rect((26, 26), (-119 + 34 * i, -298), (0.5, 1)), [image(GOLD, False)])
                for i in range(8)]
    col = lambda y: rect((340, 64), (70, y), (0, 0.5), pivot=(0, 0.5))
    outfits, outfit_sets = charlists.outfit_sets(p + "/Renwu")
    figure = obj("Renwu", rect((300, 300), (-250, -10), (1, 0.5)), [outfits], children=[
        obj("Stand", rect((240, 20), (0, -140)), [image("#FFFFFF22", False)]),
        obj("Legs", rect((96, 90), (0, -85)), [image("#2E3B55FF", False)]),
        obj("Body", rect((130, 110), (0, 15)), [image("#3D8BFFFF", False)]),
        obj("Head", rect((70, 70), (0, 108)), [image("#F2C9A0FF", False)]),
        outfit_sets,
        push_button("OutfitButton", rect((200, 54), (0, -185)), TEAL, "服装 OUTFIT", [call(start, "OpenCloth")], 24),
    ])
    cloth = obj("ClothPanel", rect((360, 420), (-250, 0), (1, 0.5)), [image(PANEL)], [
        label("Title", "选择服装", 30, WHITE, rect((340, 50), (0, 170)), bold=True),
    ] + charlists.outfit_buttons(start) + [
        push_button("Affirm", rect((130, 54), (-75, -170)), GREEN, "确定", [call(start, "Affirm")], 26),
        push_button("Back", rect((130, 54), (75, -170)), WHITE, "返回", [call(start, "Back")], 26,
                    extra=[{"type": "BackButton", "priority": 2}]),
    ], active=False)
    badge = obj("SpendBadge", rect((40, 40), (-6, -6), (1, 1), pivot=(0.5, 0.5)), [image(RED, False)], [
        label("Count", "1", 24, WHITE, bold=True)], active=False)
    content = obj("Content", fill(), [{"type": "ShowMenuArena"}], children=[
        obj("TitleBlock", rect((900, 150), (0, -78), (0.5, 1), pivot=(0.5, 1)),
            [{"type": "Animator", "controller": "UI/TitleLoad"}, {"type": "TitleAnim", "startMenu": start,
             "alertWindow": "Windows/AlertWindow", "updateWindow": "Windows/UpdateWindow"}],
            [label("Title", "MARROWFELL", 92, WHITE, rect((640, 110), (0, 20)), bold=True),
             label("Tagline", "最后一人站立", 24, TEAL, rect((900, 36), (0, -58)))]),
        label("Rank", "", 26, GOLD, rect((300, 40), (0, -262), (0.5, 1))),
        obj("Trophies", rect((0, 0), (0, 0), (0.5, 1)), children=trophies),
        obj("Buttons", fill(), [{"type": "Animator", "controller": "UI/MenuReset"}], [
            push_button("PlayButton", rect((340, 100), (70, 40), (0, 0.5), pivot=(0, 0.5)), GREEN, "开始游戏",
                        [call("PerkPrompt", "TryShowPerk", False)], 40, sub="PLAY"),
            push_button("LockerButton", col(-50), TEAL, "储物柜", [call(p + "/Buttons/LockerButton", "OnClick")], 30,
                        sub="LOCKER", extra=[{"type": "MenuSwitchButton", "menuType": 1}], children=[badge]),
            push_button("TutorialButton", col(-122), WHITE, "教程", [call(p + "/Buttons/TutorialButton", "OnClick")], 30,
                        sub="TUTORIAL", extra=[{"type": "MenuSwitchButton", "menuType": 4}]),
            push_button("RecordsButton", col(-194), WHITE, "战绩", [call("Windows/RecordsPanel", "SetActive", True)],
                        30, sub="RECORDS"),
        ]),
        obj("TutorialHint", rect((300, 64), (430, -50), (0, 0.5), pivot=(0, 0.5)), [image(GOLD, False)], [
            label("Text", "◀ 打开储物柜升级!", 24, INK, bold=True)], active=False),
        push_button("FreeGemsButton", rect((200, 54), (-250, 230), (1, 0.5)), GEM, "免费宝石",
                    [call("Windows/WatchAgain", "Toggle")], 24, active=False),
        push_button("SettingsButton", rect((150, 54), (20, -20), (0, 1), pivot=(0, 1)), WHITE, "设置",
                    [call("Settings", "Toggle")], 26),
        figure, cloth,
        {"template": "UI/RewardBox", "name": "RewardBox", "components": [{"type": "RewardBox", "startMenuUI": start}]},
        label("GlobalRank", "", 18, DIM, rect((360, 30), (-16, 14), (1, 0), pivot=(1, 0)), align=8),
        outreach_links(p), {"template": "UI/TipsTicker", "name": "TipsTicker"},
        obj("Footer", rect((388, 34), (-16, 50), (1, 0), pivot=(1, 0)), children=[
            push_button(n, rect((94, 34), (-388 + 98 * i, 0), (1, 0.5), pivot=(0, 0.5)), "#FFFFFF30", c,
                        [call(start, m)], 18, ink=WHITE)
            for i, (n, c, m) in enumerate([("MoreGames", "更多游戏", "MoreGame"), ("Service", "客服", "KeFu"),
                                           ("Privacy", "隐私", "YinSi"), ("Quit", "退出", "Quit")])]),
    ])
    return obj("StartMenu", fill(), [{
        "type": "MenuStart", "menuType": 0, "menuObj": p,
        "renwu": p + "/Renwu", "clothPanel": p + "/ClothPanel",
        "onlineToggleAnim": "Settings/SettingsBG/MainFrame/Online/Knob",
        "soundToggleAnim": "Settings/SettingsBG/MainFrame/Sound/Knob",
        "aimAssistToggleAnim": "Settings/SettingsBG/MainFrame/AimAssist/Knob",
        "inviteToggleAnim": "Settings/SettingsBG/MainFrame/Invites/Knob",
        "titleAnim": p + "/TitleBlock", "menuAnim": p + "/Buttons",
        "freeGemsButton": p + "/FreeGemsButton", "highestRankText": p + "/GlobalRank",
        "tutorialCharButton": p + "/TutorialHint", "spendNotification": p + "/Buttons/LockerButton/SpendBadge",
        "notificationCount": p + "/Buttons/LockerButton/SpendBadge/Count", "upgrader": "Menus/LockerMenu/Content/Upgrades",
        "rank": p + "/Rank", "trophyIcons": [p + "/Trophies/Trophy%d" % i for i in range(8)],
        "rewardBox": p + "/RewardBox",
    }], [content])


UPGRADES = [("speed", "速度", "SPEED", "Speed"), ("armor", "护甲", "ARMOR", "Armor"),
            ("ammo", "弹药", "AMMO", "Ammo"), ("coins", "金币", "COINS", "Coin")]


def locker_menu():
    p = "Menus/LockerMenu/Content"
    up = p + "/Upgrades"
    rows, panels, fields = [], [], {}
    for i, (key, zh, en, op) in enumerate(UPGRADES):
        y = 150 - 100 * i
        stars = [obj("Slot%d" % s, rect((28, 28), (140 + 34 * s, 0), (0, 0.5)), [image("#FFFFFF26", False)],
                     [obj("Star", fill(), [image(GOLD, False)])]) for s in range(5)]
        marker = "coinMultEnabled" if key == "coins" else key + "Enabled"
        rows.append(obj(en.title(), rect((500, 84), (0, y)), [image("#FFFFFF14", False)], [
            label("Name", zh, 28, WHITE, rect((120, 40), (70, 12), (0, 0.5)), bold=True),
            label("En", en, 14, DIM, rect((120, 20), (70, -20), (0, 0.5))),
            obj("Stars", fill(), children=stars),
            push_button("Info", rect((44, 44), (318, 0), (0, 0.5)), "#FFFFFF40", "?", [call(up, "Open%sPanel" % (
                "Coins" if key == "coins" else en.title()))], 24, ink=WHITE),
            obj("Buy", rect((140, 60), (-10, 0), (1, 0.5), pivot=(1, 0.5)),
                [image(GREEN), button(call(up, "Upgrade%sPressed" % op))], [
                    label("Label", "升级", 24, INK, rect(amin=(0, 0), amax=(0.55, 1)), bold=True),
                    gem_icon("Gem", rect((14, 14), (12, 0))),
                    label("Cost", "", 22, INK, rect(amin=(0.6, 0), amax=(1, 1)), align=3, bold=True)]),
            obj("Affordable", rect((14, 14), (-10, 28), (1, 0.5)), [image(GREEN, False)]),
        ]))
        panel_stars = [obj("Slot%d" % s, rect((40, 40), (-100 + 50 * s, 10)), [image("#FFFFFF26", False)],
                           [obj("Star", fill(), [image(GOLD, False)])]) for s in range(5)]
        panels.append(obj(en.title() + "Panel", fill(), [image(SHADE)], [
            obj("Card", rect((520, 300)), [image(PANEL)], [
                label("Title", zh + " " + en, 34, WHITE, rect((480, 50), (0, 100)), bold=True),
                obj("Stars", fill(), children=panel_stars),
                label("Note", "每级提升效果, 最高 5 级", 22, DIM, rect((480, 40), (0, -50))),
                push_button("Close", rect((160, 54), (0, -110)), WHITE, "关闭",
                            [call(up + "/" + en.title() + "Panel", "SetActive", False)], 24),
            ])], active=False))
        row = up + "/" + en.title()
        fields[key + "Stars1"] = [row + "/Stars/Slot%d/Star" % s for s in range(5)]
        fields[key + "Stars2"] = [up + "/" + en.title() + "Panel/Card/Stars/Slot%d/Star" % s for s in range(5)]
        fields[key + "Cost"] = row + "/Buy/Cost"
        fields[key + "Button"] = row + "/Buy"
        fields[marker] = row + "/Affordable"
        fields[key + "Panel"] = up + "/" + en.title() + "Panel"
    upgrades = obj("Upgrades", rect((520, 440), (20, -40), (0, 0.5), pivot=(0, 0.5)), [
        dict({"type": "UpgradeBar", "price": [3, 5, 8, 12, 20], "gemsText": up + "/Gems/Count"}, **fields)],
        [label("Header", "永久升级 UPGRADES", 26, TEAL, rect((500, 40), (0, 205)), bold=True),
         obj("Gems", rect((120, 36), (-10, 205), (1, 0.5), pivot=(1, 0.5)), children=[
             gem_icon("Icon", rect((18, 18), (-90, 0), (1, 0.5))),
             label("Count", "0", 24, GEM, rect((70, 36), (-40, 0), (1, 0.5)), align=5)])] + rows + panels)
    crates = []
    for i, (zh, en, color, price) in enumerate([("普通箱", "COMMON", WHITE, "免费"), ("稀有箱", "UNCOMMON", GEM, "5"),
                                                 ("史诗箱", "RARE", "#C77DFFFF", "15")]):
        crates.append(push_button(en.title() + "Crate", rect((150, 190), (-170 + 170 * i, 60)), color, zh,
                                  [call("Menus/LockerMenu", "BuyLootBox", i)], 28, sub=en + "  ·  " + price,
                                  children=[obj("Disabled", fill(), [image("#000000A0")], active=False)] if i else []))
    crates.append(obj("PrizeCrate", rect((500, 90), (0, -140)), [image(GOLD), button(call(p + "/PrizePanel", "OpenPrizeCrate"))], [
        label("Label", "奖励箱 PRIZE CRATE", 28, INK, rect(amin=(0, 0.45), amax=(1, 1)), bold=True),
        obj("DisabledPrize", fill(), [image("#000000A0")], [
            label("Why", "需要 100 金币", 22, WHITE, rect(amin=(0, 0), amax=(1, 0.45)))])]))
    c = p + "/Crates/"
    right = obj("Crates", rect((520, 440), (-20, -40), (1, 0.5), pivot=(1, 0.5)), [{
        "type": "PremiumPrizePanel", "blueButton": c + "UncommonCrate", "blueDisabled": c + "UncommonCrate/Disabled",
        "purpleButton": c + "RareCrate", "purpleDisabled": c + "RareCrate/Disabled"}], children=[
        label("Header", "战利品箱 CRATES", 26, TEAL, rect((500, 40), (0, 205)), bold=True)] + crates + [
        push_button("VideoButton", rect((260, 54), (0, -220)), GEM, "看视频得金币", [], 22, active=False)])
    content = obj("Content", fill(), [{"type": "ShowMenuArena"}], children=[
        label("Title", "储物柜 LOCKER", 44, WHITE, rect((600, 60), (0, -40), (0.5, 1), pivot=(0.5, 1)), bold=True),
        push_button("BackButton", rect((150, 54), (20, -20), (0, 1), pivot=(0, 1)), WHITE, "返回",
                    [call(p + "/BackButton", "OnClick")], 26,
                    extra=[{"type": "MenuSwitchButton", "menuType": 0}, {"type": "BackButton", "priority": 1}]),
        upgrades, right,
        push_button("WardrobeButton", rect((240, 56), (0, 30), (0.5, 0), pivot=(0.5, 0)), TEAL, "衣柜",
                    [call("Wardrobe/WardrobeCanvas", "SetActive", True), call("Wardrobe/Stand/FigureCamera", "SetActive", True)],
                    26, sub="WARDROBE"),
        charlists.character_button(rect((240, 56), (260, 30), (0.5, 0), pivot=(0.5, 0))),
        {"template": "UI/PrizePanel", "name": "PrizePanel", "components": [{"type": "PrizePanel", "lootBox": "CrateMenu/Opener"}]},
        obj("TutorialUpgrades", fill(), [image(SHADE)], [obj("Card", rect((520, 240)), [image(PANEL)], [
            label("Text", "用宝石升级你的能力!", 30, GOLD, rect((480, 80), (0, 40)), bold=True),
            push_button("Ok", rect((160, 54), (0, -70)), GREEN, "好的",
                        [call(p + "/TutorialUpgrades", "SetActive", False)], 24)])], active=False),
    ])
    content["active"] = False
    return obj("LockerMenu", fill(), [{
        "type": "MenuCharacter", "menuType": 1, "menuObj": p, "lootBox": "CrateMenu/Opener",
        "vidButton": p + "/Crates/VideoButton", "tutorialUpgrades": p + "/TutorialUpgrades",
        "DisabledPrize": p + "/Crates/PrizeCrate/DisabledPrize"}], [content])


def plain_menu(name, cls, menu_type, title, note, back=None):
    p = "Menus/%s/Content" % name
    kids = [label("Title", title, 44, WHITE, rect((800, 60), (0, -60), (0.5, 1), pivot=(0.5, 1)), bold=True)]
    if note:
        kids.append(label("Note", note, 26, DIM, rect((800, 80), (0, 40))))
    if back:
        caption, leave = back
        kids.append(push_button("SwitchButton", rect((260, 70), (0, -120)), GREEN, caption,
                                [call(p + "/SwitchButton", "OnClick")], 30,
                                extra=[{"type": "MenuSwitchButton", "menuType": 0, "leaveMatch": leave},
                                       {"type": "BackButton", "priority": 1}]))
    return obj(name, fill(), [{"type": cls, "menuType": menu_type, "menuObj": p}],
               [obj("Content", fill(), [image("#0E1A2BE0")] if menu_type == 3 else [], kids, active=False)])


# The table-top setup. Its camera and frame live in a world-space view of their own (the frame's
# world position is the arena's offset); the camera is switched on only while the menu is open.
def ar_setup_menu():
    name = "ArSetupMenu"
    menu = plain_menu(name, "MenuArSetup", 5, "", None, ("返回", False))
    p = "Menus/%s/Content" % name
    menu["components"][0].update({
        "arSetupCamera": "ArSetupView/ArSetupCamera", "planePrefab": "Prefabs/ArPlane",
        "arFrameTransform": "ArSetupView/ArFrame", "warningMessage": p + "/Warning",
        "bodyParent": "ArSetupView/ArFrame/BodyParent"})
    warning = label("Warning", "没有找到平面，请对准桌面慢慢移动", 30, ORANGE, rect((900, 60), (0, 120), (0.5, 0)),
                    bold=True, active=False)
    menu["children"][0]["children"] = [warning] + menu["children"][0]["children"]
    return menu


def ar_setup_view():
    return {"name": "ArSetupView", "components": [{"type": "DontDestroy"}], "children": [
        {"name": "ArSetupCamera", "active": False, "components": [
            {"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1], "cullingMask": ["AR"],
             "nearClipPlane": 0.01, "farClipPlane": 20, "depth": 5}]},
        {"name": "ArFrame", "active": False, "position": [0, 0, 1], "layer": "AR", "children": [
            {"name": "BodyParent", "scale": [0.1, 0.1, 0.1], "layer": "AR"}]}]}


def tutorial_menu():
    menu = plain_menu("TutorialMenu", "MenuLevelSelectSP", 4, "教程 TUTORIAL", "学习移动、射击和拾取装备", ("返回", False))
    menu["children"][0]["children"].append({"template": "UI/TutorialOffer", "name": "TutorialOffer"})
    return menu


def menus():
    return canvas_root("Menus", 5, [{"type": "MenusManager", "menuLight": "MenuLight", "menus": [
        "Menus/StartMenu", "Menus/LockerMenu", "Menus/JoinMenu", "MatchOverMenu", "Menus/TutorialMenu",
        "Menus/ArSetupMenu"]}], [
        start_menu(), locker_menu(),
        plain_menu("JoinMenu", "MenuJoin", 2, "", None),
        tutorial_menu(),
        ar_setup_menu(),
        {"template": "UI/OutreachServices", "name": "OutreachServices"},
    ])


def currency():
    bar = "CurrencyUI/Bar"
    origins = [(0, 0), (0, 120), (-200, -80), (-360, 80), (-360, 0), (-360, -80)]
    return canvas_root("CurrencyUI", 7, [{
        "type": "CurrencyUI", "coinsText": bar + "/Coins/Count", "gemsText": bar + "/Gems/Count", "canvas": bar,
        "coinDingerObj": "UI/CoinDinger", "gemDingerObj": "UI/GemDinger",
        "coinDingerTarget": bar + "/Coins/Icon", "gemDingerTarget": bar + "/Gems/Icon",
        "dingerOrigin": ["CurrencyUI/Origins/Origin%d" % i for i in range(6)],
        "lootPanelButton": bar + "/LootPanelButton", "anim": bar}], [
        obj("Bar", rect((360, 56), (-20, -20), (1, 1), pivot=(1, 1)), [
            image(PANEL, False), {"type": "Animation", "clips": "UI/CurrencyBar", "clip": "SlideIn"}], [
            obj("Coins", rect((150, 56), (10, 0), (0, 0.5), pivot=(0, 0.5)), children=[
                obj("Icon", rect((30, 30), (22, 0), (0, 0.5)), [image(GOLD, False)]),
                label("Count", "0", 28, GOLD, rect((100, 44), (48, 0), (0, 0.5), pivot=(0, 0.5)), align=3, bold=True)]),
            obj("Gems", rect((130, 56), (165, 0), (0, 0.5), pivot=(0, 0.5)), children=[
                gem_icon("Icon", rect((24, 24), (20, 0), (0, 0.5))),
                label("Count", "0", 28, GEM, rect((90, 44), (44, 0), (0, 0.5), pivot=(0, 0.5)), align=3, bold=True)]),
            push_button("LootPanelButton", rect((44, 44), (-8, 0), (1, 0.5), pivot=(1, 0.5)), GREEN, "+",
                        [call(bar + "/LootPanelButton", "OnClick")], 30,
                        extra=[{"type": "MenuSwitchButton", "menuType": 1}]),
        ]),
        obj("Origins", fill(), children=[obj("Origin%d" % i, rect((0, 0), o)) for i, o in enumerate(origins)]),
    ])


def perk_prompt():
    p = "PerkPrompt/BonusPrompt"
    card = p + "/Card"
    return canvas_root("PerkPrompt", 20, [{
        "type": "PerkPrompt", "bonusPrompt": p, "bonusPrompt_centerTransform": card + "/Center",
        "bonusPrompt_weaponParentTransform": card + "/WeaponParent", "bonusPrompt_scalerTransform": card + "/Scaler",
        "bonusPrompt_leftLimit": card + "/LeftLimit", "bonusPrompt_rightLimit": card + "/RightLimit",
        "bonusPrompt_bottomLimit": card + "/BottomLimit", "bonusPrompt_topLimit": card + "/TopLimit",
        "deathMenu": "MatchOverMenu", "menuSwitchButton": "PerkPrompt/JoinSwitch",
        "currencyCanvas": "CurrencyUI/Bar"}], [
        obj("BonusPrompt", fill(), children=[shade(), obj("Card", rect((600, 380)), [image(PANEL)], [
            label("Title", "开局奖励", 44, GOLD, rect((560, 60), (0, 140)), bold=True),
            label("Sub", "START BONUS", 18, DIM, rect((560, 24), (0, 100))),
            obj("Gun", rect((260, 70), (0, 30)), [image("#FFFFFF18", False)], [
                label("Text", "随机奖励枪", 30, WHITE, bold=True)]),
            label("Note", "花 1 颗宝石, 下一局带着它开始!", 24, DIM, rect((560, 40), (0, -40))),
            obj("Center", rect((0, 0), (0, 30))), obj("WeaponParent", rect((0, 0), (0, 30))),
            obj("Scaler", rect((0, 0), (0, 30))), obj("LeftLimit", rect((0, 0), (-130, 30))),
            obj("RightLimit", rect((0, 0), (130, 30))), obj("BottomLimit", rect((0, 0), (0, -5))),
            obj("TopLimit", rect((0, 0), (0, 65))),
            push_button("BuyButton", rect((240, 70), (-130, -125)), GREEN, "1 宝石 领取", [call("PerkPrompt", "PressedGems")],
                        28, children=[gem_icon("Gem", rect((18, 18), (-96, 0)))]),
            push_button("SkipButton", rect((240, 70), (130, -125)), WHITE, "不用了", [call("PerkPrompt", "StartGame")], 28,
                        extra=[{"type": "BackButton", "priority": 8}]),
        ])], active=False),
        obj("JoinSwitch", rect(), [{"type": "MenuSwitchButton", "menuType": 2}]),
    ])


def difficulty_panel():
    # The panel's own template, drawn on a canvas of its own above the menus.
    return {"template": "UI/DifficultyPanel", "name": "DifficultyPanel", "components": [
        {"type": "Canvas", "sortingOrder": 20}, SCALER, {"type": "DifficultySelect", "deathMenu": "MatchOverMenu"}]}


def settings():
    p = "Settings/SettingsBG"
    start = "Menus/StartMenu"
    toggles = [("Sound", "声音", "ToggleSound"), ("AimAssist", "辅助瞄准", "ToggleAimAssist"),
               ("Invites", "游戏邀请", "ToggleInvites"), ("Online", "离线模式", "ToggleOnline")]
    rows = [obj(n, rect((460, 60), (0, 110 - 70 * i)), [button(call(start, m))], [
        label("Name", zh, 28, WHITE, rect((260, 50), (20, 0), (0, 0.5), pivot=(0, 0.5)), align=3),
        obj("Track", rect((100, 40), (-20, 0), (1, 0.5), pivot=(1, 0.5)), [image("#FFFFFF30", False)]),
        obj("Knob", rect((44, 44), (-42, 0), (1, 0.5)), [image(TEAL, False),
            {"type": "Animation", "clips": "UI/SettingsToggle", "playAutomatically": False}]),
    ]) for i, (n, zh, m) in enumerate(toggles)]
    page = lambda name, title, body: obj(name, rect((560, 420)), [image(PANEL)], [
        label("Title", title, 36, WHITE, rect((520, 50), (0, 160)), bold=True),
        label("Body", body, 24, DIM, rect((500, 220), (0, 10))),
        push_button("Back", rect((160, 54), (0, -160)), WHITE, "返回", [call("Settings", "Dismiss")], 24)], active=False)
    return canvas_root("Settings", 15, [{
        "type": "SettingsMenu", "settingsBG": p, "info": p + "/Info", "help": p + "/Help", "mainFrame": p + "/MainFrame",
        "soundToggleAnim": p + "/MainFrame/Sound/Knob", "aimAssistToggleAnim": p + "/MainFrame/AimAssist/Knob",
        "inviteToggleAnim": p + "/MainFrame/Invites/Knob"}], [
        obj("SettingsBG", fill(), children=[shade(), obj("MainFrame", rect((560, 460)), [image(PANEL)], [
            label("Title", "设置 SETTINGS", 36, WHITE, rect((520, 50), (0, 190)), bold=True)] + rows + [
            push_button("InfoButton", rect((150, 50), (-170, -160)), "#FFFFFF40", "关于", [
                call(p + "/Info", "SetActive", True), call(p + "/MainFrame", "SetActive", False)], 24, ink=WHITE),
            push_button("HelpButton", rect((150, 50), (0, -160)), "#FFFFFF40", "帮助", [
                call(p + "/Help", "SetActive", True), call(p + "/MainFrame", "SetActive", False)], 24, ink=WHITE),
            push_button("Close", rect((150, 50), (170, -160)), WHITE, "关闭", [call("Settings", "Dismiss")], 24,
                        extra=[{"type": "BackButton", "priority": 3}])]),
            page("Info", "关于", "MARROWFELL\n最后一人站立的大逃杀"),
            page("Help", "帮助", "WASD 移动, 鼠标拖动瞄准\n拾取武器和护甲, 留在安全区内")], active=False)])


def windows():
    r = "Windows/RecordsPanel"
    tiers = ["青铜", "白银", "黄金", "铂金", "钻石", "大师", "宗师", "传奇"]
    card = r + "/Card"
    big = [obj("Trophy%d" % i, rect((120, 120), (-170, 40)), [image(GOLD, False)], [
        label("Tier", tiers[i], 26, INK, bold=True)], active=False) for i in range(8)]
    small = [obj("Icon%d" % i, rect((24, 24), (-98 + 28 * i, -150)), [image(GOLD, False)], active=False) for i in range(8)]
    xp = [obj("Xp%d" % i, rect((28, 28), (-230, -30)), [image(GOLD, False)], active=False) for i in range(8)]
    msg = lambda name, comp, title: obj(name, fill(), [comp, {"type": "CanvasGroup"}], [obj("Window", fill(), children=[shade(), obj(
        "Card", rect((560, 300)), [image(PANEL)], ([label("Title", "", 32, WHITE, rect((520, 50), (0, 100)), bold=True)]
                                                   if title else []) + [
            label("Text", "", 26, WHITE, rect((500, 140), (0, 10))),
            push_button("Ok", rect((160, 54), (0, -105)), GREEN, "好的", [call("Windows/%s/Window" % name, "SetActive", False)],
                        26, extra=[{"type": "BackButton", "priority": 9}])])], active=False)])
    alert = msg("AlertWindow", {"type": "AlertWindow", "window": "Windows/AlertWindow/Window",
                                "text": "Windows/AlertWindow/Window/Card/Text",
                                "titleText": "Windows/AlertWindow/Window/Card/Title"}, True)
    confirm = msg("ConfirmationWindow", {"type": "ConfirmationWindow", "window": "Windows/ConfirmationWindow/Window",
                                         "text": "Windows/ConfirmationWindow/Window/Card/Text"}, False)
    return canvas_root("Windows", 30, [], [
        obj("RecordsPanel", fill(), [{
            "type": "BestScoresUI", "trophies": [card + "/Trophies/Trophy%d" % i for i in range(8)],
            "trophyIcons": [card + "/Icons/Icon%d" % i for i in range(8)],
            "xpTrophiesIcons": [card + "/Xp/Xp%d" % i for i in range(8)], "curXPText": card + "/XpText",
            "killsFill": card + "/XpBar/Fill", "highScore": card + "/HighScore", "rank": card + "/Rank"}], [
            shade(), obj("Card", rect((640, 440)), [image(PANEL)], [
                label("Title", "战绩 RECORDS", 36, WHITE, rect((600, 50), (0, 180)), bold=True),
                obj("Trophies", fill(), children=big),
                label("HighScore", "", 30, GOLD, rect((340, 44), (110, 80)), bold=True),
                label("Rank", "", 26, WHITE, rect((340, 40), (110, 30))),
                obj("Xp", fill(), children=xp),
                obj("XpBar", rect((400, 26), (10, -30)), [image("#FFFFFF25", False)], [
                    obj("Fill", fill(), [{"type": "Image", "color": GOLD, "imageType": 3, "fillMethod": 0,
                                          "raycastTarget": False}])]),
                label("XpText", "", 22, DIM, rect((400, 30), (10, -64))),
                obj("Icons", fill(), children=small),
                push_button("Close", rect((150, 50), (0, -190)), WHITE, "关闭", [call(r, "SetActive", False)], 24,
                            extra=[{"type": "BackButton", "priority": 4}])])], active=False),
        alert, confirm, watch_again(),
        obj("UpdateWindow", fill(), [{"type": "CanvasGroup"}]),
    ])


def watch_again():
    w = "Windows/WatchAgain"
    card = w + "/BG/Card"
    frames = [obj("Frame%d" % i, rect((60, 60), (-80 + 80 * i, 40)), [image(GEM, False)], active=False) for i in range(3)]
    return obj("WatchAgain", fill(), [{
        "type": "WatchAgainMenu", "watchAgainBG": w + "/BG", "frames": [card + "/Frames/Frame%d" % i for i in range(3)],
        "frameEarned": card + "/Earned", "closeButton": card + "/Close", "priceText": card + "/Price",
        "freeGemsButtons": ["Menus/StartMenu/Content/FreeGemsButton"]}], [
        obj("BG", fill(), children=[shade(), obj("Card", rect((520, 340)), [image(PANEL)], [
            label("Title", "看视频得宝石", 34, WHITE, rect((480, 50), (0, 130)), bold=True),
            obj("Frames", fill(), children=frames),
            label("Earned", "+1 宝石", 26, GEM, rect((200, 36), (-60, -30)), bold=True, active=False),
            label("Price", "0", 30, GEM, rect((100, 36), (80, -30)), bold=True),
            push_button("Accept", rect((160, 54), (-90, -120)), GREEN, "领取", [call(w, "AcceptRewardedGems")], 24),
            push_button("Close", rect((160, 54), (90, -120)), WHITE, "关闭", [call(w, "Dismiss")], 24,
                        extra=[{"type": "BackButton", "priority": 7}])])], active=False)])


def objects():
    return [menu_arena(), {"name": "MenuLight"}, {"name": "ArCameraManager", "components": [
                {"type": "ArCameraManager", "enabled": False}]}, ar_setup_view(),
            menus(), currency(), {"template": "UI/CrateMenu", "name": "CrateMenu"}, perk_prompt(),
            difficulty_panel(), charlists.placement(), settings(), windows(), {"template": "UI/Wardrobe"},
            intro(), portraits(), {"template": "UI/PromoButton", "name": "PromoButton"}]


def portraits():
    # The portraits' own template, linked here to the results screen that shows and shares the picture.
    c = "MatchOverMenu/Content/"
    return {"template": "UI/Portraits", "components": [{
        "type": "HighScoreSnapshot", "snapshotRenderers": [c + "Portrait"], "mmo": "MatchOverMenu",
        "rankText": c + "Portrait/Rank", "shareButton": c + "PictureButton"}]}


def animators():
    slide = lambda x0: {"length": 0.35, "curves": [{"property": "localPosition.x", "keys": [[0, x0, 0, 0], [0.35, 0, 0, 0]]}]}
    return {
        "UI/TitleLoad": {
            "comment": "The start screen's title: drops in on TitleLoad and tells the start screen at its end.",
            "parameters": {"TitleLoad": "trigger"},
            "clips": {
                "Idle": {"length": 0.1, "curves": []},
                "Load": {"length": 0.6, "curves": [
                    {"property": "localScale.x", "keys": [[0, 1.6], [0.45, 0.95], [0.6, 1]]},
                    {"property": "localScale.y", "keys": [[0, 1.6], [0.45, 0.95], [0.6, 1]]}],
                    "events": [{"time": 0.2, "function": "ShotgunBang"}, {"time": 1, "function": "DoStartStuff"}]}},
            "layers": [{"name": "Base Layer", "default": "TitleIdle", "states": {
                "TitleIdle": {"clip": "Idle", "transitions": [{"to": "TitleLoad", "when": [{"param": "TitleLoad"}]}]},
                "TitleLoad": {"clip": "Load", "transitions": [{"to": "TitleShown", "exitTime": 1}]},
                "TitleShown": {"clip": "Idle", "transitions": [{"to": "TitleLoad", "when": [{"param": "TitleLoad"}]}]}}}]},
        "UI/MenuReset": {
            "comment": "The start screen's buttons: slide in from the left on Reset.",
            "parameters": {"Reset": "trigger"},
            "clips": {"Idle": {"length": 0.1, "curves": []}, "In": slide(-480)},
            "layers": [{"name": "Base Layer", "default": "MenuIdle", "states": {
                "MenuIdle": {"clip": "Idle", "transitions": [{"to": "MenuIn", "when": [{"param": "Reset"}]}]},
                "MenuIn": {"clip": "In", "transitions": [{"to": "MenuIdle", "exitTime": 1}]}}}]},
        "UI/SettingsToggle": {
            "comment": "A slide toggle's knob: right when on, left when off.",
            "clips": {"toggleSlideOn": {"length": 0.15, "curves": [
                {"property": "localPosition.x", "keys": [[0, 132], [0.15, 188]]}]},
                "toggleSlideOff": {"length": 0.15, "curves": [
                    {"property": "localPosition.x", "keys": [[0, 188], [0.15, 132]]}]}}},
        "UI/CurrencyBar": {
            "comment": "The currency bar drops in from above.",
            "clips": {"SlideIn": {"length": 0.3, "curves": [
                {"property": "localScale.y", "keys": [[0, 0], [0.3, 1]]}]}}},
        "UI/Intro": {
            "comment": "The intro curtain lifts away over the start screen.",
            "clips": {"Default Take": {"length": 1.2, "curves": [
                {"path": "Curtain", "property": "localScale.y", "keys": [[0, 1], [0.6, 1], [1.2, 0]]}]}}},
    }


def dingers():
    t = lambda name, color, premium: {
        "name": name, "transform": rect((26, 26)),
        "components": [image(color, False), dict({"type": "CoinDinger"}, **({"isPremium": True} if premium else {}))]}
    return {"UI/CoinDinger": t("CoinDinger", GOLD, False), "UI/GemDinger": t("GemDinger", GEM, True)}


def dump(value, indent):
    """JSON with small arrays and objects on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 150 or not isinstance(value, (list, dict)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = f.read()
    end = scene.index('    {\n      "name": "DemoAutoplay"')
    start = scene.find('    {\n      "name": "MenuArena"')
    if start < 0:
        start = end
    block = "".join("    " + dump(o, 4) + ",\n" for o in objects())
    scene = scene[:start] + block + scene[end:]
    json.loads(scene)
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(scene)
    for path, data in animators().items():
        with open(os.path.join(ROOT, "data/animators", path + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(data, 0) + "\n")
    os.makedirs(os.path.join(ROOT, "data/templates/UI"), exist_ok=True)
    charlists.main()
    for path, data in dingers().items():
        with open(os.path.join(ROOT, "data/templates", path + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(data, 0) + "\n")


if __name__ == "__main__":
    main()
