#!/usr/bin/env python3
"""Writes the wardrobe of the locker (data/templates/UI/Wardrobe.json): the dressed figure, one
button per clothing slot and one clothing list per slot, each a three-column grid of previews
built by its ClothingPanel. gen_menus.py places the template in the first scene. The figure and
the previews are 3D models seen by their own cameras into render textures that raw images show
above the panels. Run from the repository root: tools/menus/wardrobe.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_menus import (GOLD, GREEN, PANEL, ROOT, SCALER, SHADE, TEAL, WHITE, INK, button, call, dump, fill, image,  # noqa: E402
                       obj, rect)

W = "Wardrobe"
CANVAS = W + "/WardrobeCanvas"
CARD = CANVAS + "/Card"
UI_LAYER, UI_WORLD_LAYER = 5, 14
RARITY = ["#9DA5ADFF", "#4FB35AFF", "#A64FE0FF"]
# Slot, clothing type number, caption id, list name.
SLOTS = [("SHIRT", 0, "wardrobe_shirts", "ShirtList"), ("PANTS", 1, "wardrobe_pants", "PantsList"),
         ("SHOES", 3, "wardrobe_shoes", "ShoesList"), ("MASK", 7, "wardrobe_masks", "MaskList"),
         ("HAT", 8, "wardrobe_hats", "HatList")]


def words(name, sid, size, color=WHITE, transform=None, bold=True, active=True):
    t = {"type": "Text", "text": "", "fontSize": size, "alignment": 4, "color": color, "raycastTarget": False}
    if bold:
        t["fontStyle"] = 1
    return obj(name, transform or fill(), [t, {"type": "LocalizedString", "id": sid}], active=active)


def slot_button(i, slot):
    name, _, sid, list_name = slot
    return obj(name.title() + "Button", rect((220, 64), (0, 150 - 78 * i), (0, 0.5), pivot=(0, 0.5)),
               [image(TEAL), button(call(CARD + "/Lists/" + list_name, "SetActive", True))],
               [words("Label", sid, 26, INK)])


def entry(base):
    e = base + "/Proto"
    return obj("Proto", rect((140, 140)), [image("#1B2E47FF"), button(call(e, "OnButtonPressed")), {
        "type": "ClothingPanelEntry", "selectedImage": e + "/Selected", "mainImage": e, "contents": e + "/Contents",
        "centerTransform": e + "/Center", "clothingParentTransform": e + "/Holder", "scalerTransform": e + "/Scaler",
        "rarityBackground": e + "/Back", "rarityForeground": e + "/Front", "rarityColors": RARITY,
        "lockObject": e + "/Lock", "border": e + "/Border", "scrollRect": base.rsplit("/", 1)[0],
        "scalingFactor": 150, "itemRotation": [12, 150, 0]}], [
        obj("Back", rect(amin=(0, 0), amax=(1, 1)), [image("#9DA5AD40", False)]),
        obj("Front", rect((0, 10), (0, 5), (0, 0), (1, 0)), [image("#9DA5ADFF", False)]),
        obj("Border", fill(), [{"type": "Image", "color": "#FFFFFF30", "raycastTarget": False}]),
        obj("Selected", rect((0, 0), (0, 0), (0, 0), (1, 1)), [image("#FFC94060", False)], [
            obj("Mark", rect((34, 34), (-8, -8), (1, 1), pivot=(1, 1)), [image(GOLD, False)])], active=False),
        obj("Contents", fill()),
        obj("Center", rect((10, 10)), position=[0, 6, -60]),
        obj("Holder", rect((10, 10))),
        obj("Scaler", rect((10, 10))),
        obj("Lock", fill(), [image("#00000090", False)], [
            obj("LockIcon", rect((48, 48)), [image(WHITE, False)])], active=False),
    ])


def clothing_list(slot):
    name, type_no, sid, list_name = slot
    p = CARD + "/Lists/" + list_name
    view, content = p + "/View", p + "/View/Content"
    remove = obj("Remove", rect((140, 140)), [image("#2A3B55FF"), button(call(content + "/Remove", "OnPressed")),
                                              {"type": "RemoveButton"}], [
        words("Label", "wardrobe_remove", 24, WHITE)])
    grid = obj("Content", rect((0, 0), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)), [
        {"type": "GridLayoutGroup", "cellSize": [140, 140], "cellSpacing": [12, 12], "constraintCount": 3,
         "padding": [14, 14, 14, 14]},
        {"type": "ContentSizeFitter", "verticalFit": 2}], [remove, entry(content)])
    previews = obj("Previews", fill(), [
        {"type": "RawImage", "raycastTarget": False, "texture": {"name": "WardrobePreviews", "width": 1280, "height": 720}},
        {"type": "UiLayerCamera", "uiCamera": p + "/PreviewCamera", "image": view + "/Previews"}])
    cover = obj("Cover", fill(), [image(SHADE)], [
        words("Text", "wardrobe_loading", 28, WHITE, rect((400, 40), (0, 30))),
        obj("BarBack", rect((360, 18), (0, -20)), [image("#FFFFFF30", False)], [
            obj("Bar", fill(), [{"type": "Image", "color": GREEN, "raycastTarget": False, "imageType": 3,
                                 "fillMethod": 0, "fillAmount": 0}])])], active=False)
    camera = obj("PreviewCamera", {"type": "Transform"}, [{
        "type": "Camera", "orthographic": True, "cullingMask": ["UI"], "clearFlags": 2,
        "backgroundColor": [0, 0, 0, 0], "depth": -20, "nearClipPlane": 0.3, "farClipPlane": 1000,
        "targetTexture": "WardrobePreviews"}])
    return obj(list_name, rect((480, 600), (-10, -10), (1, 0.5), pivot=(1, 0.5)), [image(PANEL), {
        "type": "ClothingPanel", "clothingType": type_no, "entryParent": content, "entryProto": content + "/Proto",
        "dismissButton": p + "/Close", "scrollRect": view, "loadingBar": p + "/Cover/BarBack/Bar",
        "loadingCover": p + "/Cover", "removeButton": content + "/Remove"}], [
        words("Title", sid, 30, WHITE, rect((300, 44), (-60, -28), (0.5, 1))),
        obj("View", rect((0, -80), (0, -26), (0, 0), (1, 1)), [image("#0B1626FF"), {"type": "RectMask2D"}, {
            "type": "ScrollRect", "content": content, "horizontal": False, "movementType": 2, "inertia": True}],
            [grid, previews]),
        obj("Close", rect((120, 44), (-14, -8), (1, 1), pivot=(1, 1)),
            [image(WHITE), button(call(p, "SetActive", False)), {"type": "BackButton", "priority": 9}],
            [words("Label", "wardrobe_close", 22, INK)]),
        cover, camera,
    ], active=False)


def wardrobe():
    card = obj("Card", rect((1100, 640)), [image(PANEL)], [
        words("Title", "wardrobe_title", 36, WHITE, rect((500, 50), (30, -30), (0, 1), pivot=(0, 1))),
        obj("Figure", rect((320, 520), (200, -20), (0, 0.5)), [
            image("#0B1626FF", False)], [
            obj("Picture", fill(), [{"type": "RawImage", "raycastTarget": False,
                                     "texture": {"name": "WardrobeFigure", "width": 320, "height": 520}}])]),
        obj("Slots", rect((240, 420), (380, -20), (0, 0.5), pivot=(0, 0.5)), children=[
            slot_button(i, s) for i, s in enumerate(SLOTS)]),
        obj("Back", rect((150, 54), (30, 26), (0, 0), pivot=(0, 0)),
            [image(WHITE), button(call(CANVAS, "SetActive", False), call(W + "/Stand/FigureCamera", "SetActive", False)),
             {"type": "BackButton", "priority": 8}],
            [words("Label", "wardrobe_back", 24, INK)]),
        obj("Lists", fill(), children=[clothing_list(s) for s in SLOTS]),
    ])
    canvas = obj("WardrobeCanvas", {"type": "RectTransform"}, [{"type": "Canvas", "sortingOrder": 7}, SCALER],
                 [obj("Shade", fill(), [image(SHADE)]), card], active=False)
    # The figure stands far below the menus, seen only by its own camera, which films only while
    # the wardrobe is open (the stand outlives the menu scene).
    stand = obj("Stand", {"type": "Transform"}, [{"type": "SoldierStand", "bodyParent": W + "/Stand/BodyParent"}], [
        obj("BodyParent", {"type": "Transform"}, rotation=[0, 180, 0]),
        obj("FigureCamera", {"type": "Transform"}, [{
            "type": "Camera", "fieldOfView": 30, "cullingMask": ["UI_World"], "clearFlags": 2,
            "backgroundColor": [0.05, 0.09, 0.15, 1], "depth": -30, "nearClipPlane": 0.1, "farClipPlane": 50,
            "targetTexture": "WardrobeFigure"}], position=[0, 1.0, -4.6], active=False),
        obj("FigureLight", {"type": "Transform"}, [{"type": "Light", "intensity": 1.1}], rotation=[40, 30, 0]),
    ], position=[0, -300, 0])
    return {"name": W, "comment": "the locker's wardrobe: the dressed figure and a clothing list per slot",
            "transform": {"type": "Transform"}, "children": [canvas, stand]}


def main():
    with open(os.path.join(ROOT, "data/templates/UI/Wardrobe.json"), "w", encoding="utf-8") as f:
        f.write(dump(wardrobe(), 0) + "\n")


if __name__ == "__main__":
    main()
