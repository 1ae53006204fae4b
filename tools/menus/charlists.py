#!/usr/bin/env python3
"""Writes the character menu of the first scene (data/templates/UI/CharacterLists.json): the
character list and the head list, each a horizontal strip of entries built behind a loading
cover. Also gives gen_menus.py the start-screen figure's ten outfit sets and their buttons.
Run from the repository root: tools/menus/charlists.py (gen_menus.py places the template)."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATE = "UI/CharacterLists"
NAME = "CharacterLists"

# Hair, upper and lower clothes of each outfit set.
OUTFITS = [("#2B1B10FF", "#3D8BFFFF", "#2E3B55FF"), ("#E8C15AFF", "#FF4D4DFF", "#1F2A3AFF"),
           ("#101010FF", "#3DDC84FF", "#5B4636FF"), ("#A0522DFF", "#FFC940FF", "#243B6BFF"),
           ("#D9D9D9FF", "#C77DFFFF", "#303030FF"), ("#6B3E26FF", "#FFFFFFFF", "#3A5F3AFF"),
           ("#FF9A3DFF", "#1E3A5CFF", "#8C8C8CFF"), ("#3B2A20FF", "#FF77AAFF", "#2B2B50FF"),
           ("#F2E6C9FF", "#35FAD8FF", "#4A2F1CFF"), ("#5AD2FFFF", "#222222FF", "#B03030FF")]


def outfit_sets(figure):
    """The outfit component of the figure at path `figure` and the child holding its sets, every
    set hidden until the component's first frame."""
    import gen_menus as g
    sets = []
    for i, (hair, up, down) in enumerate(OUTFITS):
        sets += [g.obj("Hair%d" % i, g.rect((80, 26), (0, 146)), [g.image(hair, False)], active=False),
                 g.obj("Up%d" % i, g.rect((136, 64), (0, 25)), [g.image(up, False)], active=False),
                 g.obj("Down%d" % i, g.rect((100, 44), (0, -68)), [g.image(down, False)], active=False)]
    paths = lambda part: [figure + "/Outfits/%s%d" % (part, i) for i in range(len(OUTFITS))]
    component = {"type": "ClothingScr", "hair": paths("Hair"), "upClothes": paths("Up"), "downClothes": paths("Down")}
    return component, g.obj("Outfits", g.fill(), children=sets)


def outfit_buttons(start):
    """The outfit panel's buttons: two columns of five, each storing and showing its set."""
    import gen_menus as g
    return [g.push_button("Outfit%d" % i, g.rect((150, 46), (-80 + 160 * (i % 2), 110 - 56 * (i // 2))), g.WHITE,
                          "服装 %d" % (i + 1), [g.call(start, "SelectCloth", i)], 22) for i in range(len(OUTFITS))]


def character_button(column):
    """The start screen's button that opens the character list."""
    import gen_menus as g
    return g.push_button("CharacterButton", column, g.WHITE, "角色", [call_show("CharacterPanel")], 30, sub="CHARACTER")


def call_show(panel, shown=True):
    import gen_menus as g
    return g.call(NAME + "/" + panel, "SetActive", shown)


def head_list(kind):
    """One list: its panel component, the strip with the prototype entry, the cover and the close
    button. `kind` is "Character" or "Head"."""
    import gen_menus as g
    character = kind == "Character"
    panel = NAME + "/%sPanel" % kind
    card = panel + "/Card"
    content = card + "/View/Content"
    proto = content + "/Proto"
    entry = {"type": "%sPanelEntry" % kind, "lockObject": proto + "/Lock", "lockText": proto + "/Lock/Text",
             "selectedImage": proto + "/Selected", "scrollRect": card + "/View", "contents": proto + "/Contents",
             "mainImage": proto}
    if character:
        entry.update({"bodyModelParent": proto + "/Contents/Model", "characterPanel": panel})
    else:
        entry.update({"headModelParent": proto + "/Contents/Model", "headPanel": panel})
    size = (200, 300) if character else (170, 200)
    # Models are in metres, the strip in canvas units: a body about 1.8 tall, a head about 0.3.
    scale = 140 if character else 420
    model_y = -120 if character else -10
    entry_node = g.obj("Proto", g.rect(size), [g.image("#24395AFF"), g.button(g.call(proto, "OnButtonPressed")), entry], [
        g.obj("Contents", g.fill(), children=[
            g.obj("Model", g.rect((0, 0), (0, model_y)), scale=[scale, scale, scale])]),
        g.obj("Selected", g.fill(), [g.image("#35FAD855", False)], [
            g.obj("Frame", g.rect((size[0], 8), (0, 4 - size[1] / 2)), [g.image(g.TEAL, False)])], active=False),
        g.obj("Lock", g.fill(), [g.image("#000000A0", False)], [
            g.label("Text", "未解锁", 24, g.WHITE, bold=True)], active=False),
    ])
    strip = g.obj("Content", g.rect((0, size[1]), amin=(0, 0.5), pivot=(0, 0.5)), [
        {"type": "HorizontalLayoutGroup", "spacing": 16, "childAlignment": 3, "childForceExpandWidth": False,
         "childForceExpandHeight": False, "padding": {"left": 16, "right": 16}},
        {"type": "ContentSizeFitter", "horizontalFit": 2}], [entry_node])
    # The models sit on the UI layer, which only the list's own camera films; its picture, laid
    # over the strip and clipped by the view, puts each model on top of its entry.
    texture = "%sPreviews" % kind
    previews = g.obj("Previews", g.fill(), [
        {"type": "RawImage", "raycastTarget": False, "texture": {"name": texture, "width": 1280, "height": 720}},
        {"type": "UiLayerCamera", "uiCamera": panel + "/PreviewCamera", "image": card + "/View/Previews"}])
    camera = g.obj("PreviewCamera", {"type": "Transform"}, [{
        "type": "Camera", "orthographic": True, "cullingMask": ["UI"], "clearFlags": 2,
        "backgroundColor": [0, 0, 0, 0], "depth": -20, "nearClipPlane": 0.3, "farClipPlane": 1000,
        "targetTexture": texture}])
    view = g.obj("View", g.rect((1040, size[1] + 40), (0, -10)), [
        g.image("#0000004D"), {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": content, "vertical": False, "movementType": 2}], [strip, previews])
    other = "Head" if character else "Character"
    switch = g.push_button("Switch", g.rect((200, 54), (-180, -240)), g.TEAL, "头像" if character else "角色",
                           [call_show(other + "Panel"), call_show(kind + "Panel", False)], 26,
                           sub="HEADS" if character else "CHARACTER")
    cover = g.obj("Cover", g.fill(), [g.image("#13243AF8")], [
        g.label("Text", "加载中...", 30, g.WHITE, g.rect((400, 50), (0, 30)), bold=True),
        g.obj("BarBack", g.rect((500, 20), (0, -30)), [g.image("#FFFFFF26", False)], [
            g.obj("Bar", g.fill(), [{"type": "Image", "color": g.TEAL, "imageType": 3, "fillMethod": 0,
                                     "raycastTarget": False}])])], active=False)
    title = "选择角色 CHARACTER" if character else "选择头像 HEADS"
    return g.obj("%sPanel" % kind, g.fill(), [{
        "type": "%sPanel" % kind, "entryParent": content, "entryProto": proto, "dismissButton": card + "/Close",
        "scrollRect": card + "/View", "loadingBar": card + "/Cover/BarBack/Bar", "loadingCover": card + "/Cover"}], [
        g.shade(),
        g.obj("Card", g.rect((1100, 560)), [g.image(g.NAVY)], [
            g.label("Title", title, 36, g.WHITE, g.rect((900, 50), (0, 240)), bold=True),
            view, switch,
            g.push_button("Close", g.rect((200, 54), (180, -240)), g.WHITE, "关闭", [call_show(kind + "Panel", False)], 26,
                          extra=[{"type": "BackButton", "priority": 5}]),
            cover]), camera], active=False)


def template():
    import gen_menus as g
    return g.obj(NAME, {"type": "RectTransform"}, [{"type": "Canvas", "sortingOrder": 12}, g.SCALER, {"type": "DontDestroy"}],
                 [head_list("Character"), head_list("Head")],
                 comment="The character menu: the character list (bodies wearing each head) and the head list "
                         "(heads alone), opened from the start screen and kept across scene loads; choosing an entry wears its head.")


def placement():
    """The template's place in the first scene."""
    return {"template": TEMPLATE, "name": NAME}


def main():
    import gen_menus as g
    with open(os.path.join(ROOT, "data/templates", TEMPLATE + ".json"), "w", encoding="utf-8") as f:
        f.write(g.dump(template(), 0) + "\n")


if __name__ == "__main__":
    main()
