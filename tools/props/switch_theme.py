#!/usr/bin/env python3
"""Switches every themed obstacle of a scene to one theme, in the scene's data.

Each ThemeObstacle keeps active exactly the variant objects whose themeType is the theme asked
for (DESERT 0, JUNGLE 1, AIRPORT 2); the rest are written inactive. Nothing else changes.

    python3 tools/props/switch_theme.py data/scenes/<scene>.json JUNGLE
"""
import json
import sys

THEMES = {"DESERT": 0, "JUNGLE": 1, "AIRPORT": 2}


def index(nodes, prefix, out):
    for n in nodes:
        path = prefix + n["name"]
        out[path] = n
        index(n.get("children", []), path + "/", out)


def switch(scene, theme):
    nodes = {}
    index(scene.get("objects", []), "", nodes)
    changed = 0
    for node in nodes.values():
        for c in node.get("components", []):
            if c.get("type") != "ThemeObstacle":
                continue
            for t in c.get("themeObjects", []):
                target = nodes.get(t.get("gameObject", ""))
                if target is None:
                    raise SystemExit("no object at " + str(t.get("gameObject")))
                target["active"] = t.get("themeType", 0) == theme
                changed += 1
    return changed


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in THEMES:
        raise SystemExit("usage: switch_theme.py <scene.json> DESERT|JUNGLE|AIRPORT")
    with open(sys.argv[1], encoding="utf-8") as f:
        scene = json.load(f)
    n = switch(scene, THEMES[sys.argv[2]])
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("switched %d theme objects to %s" % (n, sys.argv[2]))


if __name__ == "__main__":
    main()
