#!/usr/bin/env python3
"""Writes the templates of the tutorial menu's offer, the hold-both tutorial screen, the outreach
services, the cross-promotion button and the tips ticker (data/templates/UI/), and the ticker's
animator. gen_menus.py places them in the first scene (not the tutorial screen, which the scene
that shows it places) and puts the start screen's outreach links inline. Run from the repository root:
tools/menus/outreach_menus.py"""
import os

from gen_menus import (DIM, GEM, GOLD, GREEN, INK, PANEL, ROOT, SCALER, WHITE, call, dump, fill, image, label, obj,
                       push_button, rect, shade)

STORE_PAGE = "https://store.marrowfell.example/app/marrowfell"
SERVICES = "Menus/OutreachServices"


def canvas(name, order, components=(), children=(), active=True):
    return obj(name, fill(), [{"type": "Canvas", "sortingOrder": order}, SCALER] + list(components), children,
               active=active)


def tutorial_offer():
    # The tutorial menu's two answers; once the tutorial is done the offer leaves that menu.
    p = "TutorialOffer"
    return obj(p, rect((560, 70), (0, -25)), [{"type": "DestroyIfDoneTutorial"}, {"type": "TutBut"}], [
        push_button("Play", rect((240, 70), (-130, 0)), GREEN, "开始教程", [call(p, "OnPressed", True)], 30),
        push_button("Skip", rect((240, 70), (130, 0)), WHITE, "跳过教程",
                    [call(p, "OnPressed", False), call(p, "SetActive", False)], 30),
    ])


def tutorial_screen():
    # Hold both halves of the screen for three seconds; placed by the scene that wants it.
    p = "TutorialScreen"
    half = lambda name, amin, amax: obj(name, rect(amin=amin, amax=amax), [image("#FFFFFF14"), {"type": "TutorialButton"}])
    return canvas(p, 28, [{"type": "TutorialScreen", "leftButton": p + "/Left", "rightButton": p + "/Right",
                           "countdownText": p + "/Countdown"}], [
        obj("Shade", fill(), [image("#000000A0", False)]),
        half("Left", (0, 0), (0.5, 1)), half("Right", (0.5, 0), (1, 1)),
        label("Hint", "用两只手按住屏幕两侧", 34, WHITE, rect((900, 60), (0, 120)), bold=True),
        label("Countdown", "", 120, GOLD, rect((300, 160), (0, -20)), bold=True)])


def outreach_services():
    # On the menus' root, which stays active in every menu: the wardrobe's unlocks come back here.
    return obj("OutreachServices", fill(), [
        {"type": "SocialPrize", "idFacebook": "marrowfell", "urlTwitter": "https://twitter.com/marrowfell",
         "urlYoutube": "https://www.youtube.com/@marrowfell", "urlDiscord": "https://discord.gg/marrowfell",
         "urlReddit": "https://www.reddit.com/r/marrowfell", "urlInstagram": "https://www.instagram.com/marrowfell"},
        {"type": "Emailer", "subject": "Marrowfell 反馈", "body": "请描述你遇到的问题:"}, {"type": "FacebookQor"}])


def outreach_links(parent):
    # A row of small links along the start screen's bottom left, the rate-us question above all;
    # `parent` is the path of the object it is placed under.
    p = parent + "/OutreachLinks"
    links = [("Leaderboard", "排行榜", [call(p + "/Links/Leaderboard", "OnClick")], [{"type": "LeaderboardsButton"}]),
             ("Ranks", "全球排名", [], [{"type": "OpenLeaderboard"}]),
             ("Support", "联系我们", [call(SERVICES, "SendEmail")], []),
             ("MoreFromUs", "更多作品", [call(p + "/Links/MoreFromUs", "OnClick")], [{"type": "StorePageButton"}]),
             ("Facebook", "Facebook", [call(SERVICES, "OpenFacebook")], []),
             ("Discord", "Discord", [call(SERVICES, "OpenDiscord")], []),
             ("Reddit", "Reddit", [call(SERVICES, "OpenReddit")], [])]
    buttons = [push_button(n, rect((94, 34), (98 * i, 0), (0, 0.5), pivot=(0, 0.5)), "#FFFFFF30", c, calls, 16,
                           ink=WHITE, extra=extra) for i, (n, c, calls, extra) in enumerate(links)]
    prompt = obj("RatePrompt", fill(), children=[shade(), obj("Card", rect((540, 280)), [image(PANEL)], [
        label("Title", "喜欢这款游戏吗?", 36, GOLD, rect((500, 56), (0, 85)), bold=True),
        label("Text", "给我们评个分吧!", 26, WHITE, rect((500, 60), (0, 15))),
        push_button("Yes", rect((200, 64), (-115, -85)), GREEN, "去评分", [call(p, "PressedYes")], 28),
        push_button("No", rect((200, 64), (115, -85)), WHITE, "以后再说", [call(p, "PressedNo")], 28,
                    extra=[{"type": "BackButton", "priority": 11}]),
    ])], active=False)
    return obj("OutreachLinks", fill(), [{"type": "RateUsPrompt", "appStoreLinkAnd": STORE_PAGE, "prompt": p + "/RatePrompt"}], [
        obj("Links", rect((686, 34), (16, 50), (0, 0), pivot=(0, 0)), children=buttons),
        prompt])


def promo_button():
    # A root of its own: the button outlives scene loads once it has started fetching.
    p = "PromoButton"
    return canvas(p, 24, [{"type": "PromoButton", "objectToTexture": p + "/Button/Icon", "widget": p + "/Button/Badge"}], [
        obj("Button", rect((120, 120), (-20, -96), (1, 1), pivot=(1, 1)),
            [image("#FFFFFF20"), {"type": "Button", "onClick": [call(p, "OnClick")]}], [
                obj("Icon", rect((104, 104)), [{"type": "RawImage", "raycastTarget": False}]),
                obj("Badge", rect((40, 22), (0, 8), (1, 1), pivot=(1, 1)), [image(GEM, False)], [
                    label("Text", "NEW", 14, INK, bold=True)]),
                push_button("Close", rect((26, 26), (8, 8), (1, 1), pivot=(0.5, 0.5)), "#00000080", "×",
                            [call(p, "OnKill")], 18, ink=WHITE)])])


def tips_ticker():
    p = "TipsTicker"
    return obj(p, rect((560, 36), (90, 110), (0.5, 0)), [
        {"type": "TipsManager", "tipsText": p + "/Tip/Text", "animator": p + "/Tip"}], [
        obj("Tip", fill(), [image("#00000060", False), {"type": "Animator", "controller": "UI/TipsTicker"}], [
            label("Text", "", 20, DIM)])])


def animator():
    return {
        "comment": "The tips ticker: the tip pops in on Reset and folds away on Fade.",
        "parameters": {"Reset": "trigger", "Fade": "trigger"},
        "clips": {
            "Shown": {"length": 0.1, "curves": []},
            "In": {"length": 0.25, "curves": [{"property": "localScale.y", "keys": [[0, 0], [0.25, 1]]}]},
            "Out": {"length": 0.5, "curves": [{"property": "localScale.y", "keys": [[0, 1], [0.5, 0]]}]},
            "Gone": {"length": 0.1, "curves": [{"property": "localScale.y", "keys": [[0, 0], [0.1, 0]]}]}},
        "layers": [{"name": "Base Layer", "default": "TipGone", "states": {
            "TipGone": {"clip": "Gone", "loop": True, "transitions": [{"to": "TipIn", "when": [{"param": "Reset"}]}]},
            "TipIn": {"clip": "In", "transitions": [{"to": "TipShown", "exitTime": 1}]},
            "TipShown": {"clip": "Shown", "loop": True, "transitions": [
                {"to": "TipOut", "when": [{"param": "Fade"}]}, {"to": "TipIn", "when": [{"param": "Reset"}]}]},
            "TipOut": {"clip": "Out", "transitions": [{"to": "TipGone", "exitTime": 1}]}}}]}


def main():
    for name, data in [("TutorialOffer", tutorial_offer()), ("TutorialScreen", tutorial_screen()),
                       ("OutreachServices", outreach_services()),
                       ("PromoButton", promo_button()), ("TipsTicker", tips_ticker())]:
        with open(os.path.join(ROOT, "data/templates/UI", name + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(data, 0) + "\n")
    with open(os.path.join(ROOT, "data/animators/UI/TipsTicker.json"), "w", encoding="utf-8") as f:
        f.write(dump(animator(), 0) + "\n")


if __name__ == "__main__":
    main()
