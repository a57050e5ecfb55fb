#!/usr/bin/env python3
"""Writes the 52 ball skins (assets/sprites/ball_00.json ... ball_51.json) and the skin list
(assets/data/SpriteBallsSO.json).

Every skin shares one look: a full round body, its pattern clipped to the ball, a soft light from the top
left, a darker rim and a shine dot; many wear a face. Edit the table below and run this again:
    tools/make_ball_skins.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BALL = {"type": "circle", "radius": 0.5}


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)] + ([int(h[6:8], 16) / 255] if len(h) == 8 else [])


def hexof(c):
    return "#" + "".join(f"{max(0, min(255, round(v * 255))):02x}" for v in c[:3]) + (
        f"{round(c[3] * 255):02x}" if len(c) > 3 else "")


def darker(colour, f=0.7):
    c = rgb(colour)
    return hexof([v * f for v in c[:3]])


def lighter(colour, f=0.45):
    c = rgb(colour)
    return hexof([v + (1 - v) * f for v in c[:3]])


def clip(layer):
    return dict(layer, mask=BALL)


def body(colour):
    return {"type": "circle", "radius": 0.5, "color": colour}


def stripes(a, b, width, angle=0, offset=0):
    return clip({"type": "stripes", "colors": [a, b], "width": width, "angle": angle, "offset": offset})


def dots(colour, radius, spacing, stagger=True, offset=(0, 0)):
    return clip({"type": "dots", "color": colour, "radius": radius, "spacing": spacing, "stagger": stagger,
                 "offset": list(offset)})


def gradient(stops, angle=90, radial=False, center=(0, 0), radius=0.5):
    g = {"type": "gradient", "stops": stops}
    if radial:
        g.update(kind="radial", center=list(center), radius=radius)
    else:
        g["angle"] = angle
    return clip(g)


def circle(colour, r, center=(0, 0)):
    return {"type": "circle", "center": list(center), "radius": r, "color": colour}


def ring(colour, r, thickness, center=(0, 0), masked=True):
    layer = {"type": "ring", "center": list(center), "radius": r, "thickness": thickness, "color": colour}
    return clip(layer) if masked else layer


def box(colour, center, size, corner=0.0):
    return {"type": "roundedBox", "center": list(center), "size": list(size), "cornerRadius": corner,
            "color": colour}


def poly(colour, points):
    return {"type": "polygon", "points": [list(p) for p in points], "color": colour}


def star(colour, r, inner=None, tips=5, center=(0, 0), rotation=0):
    s = {"type": "star", "center": list(center), "radius": r, "tips": tips, "rotation": rotation, "color": colour}
    if inner is not None:
        s["innerRadius"] = inner
    return s


def wedge(colour, a0, a1, r=0.6, steps=6):
    pts = [(0, 0)] + [(r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                       r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
    return clip(poly(colour, pts))


def face(expression="smile", eyes=None, blush=None, look=(0, 0), colour=None, radius=0.42, center=(0, 0)):
    f = {"type": "face", "center": list(center), "radius": radius, "expression": expression, "look": list(look)}
    if eyes:
        f["eyes"] = eyes
    if blush:
        f["blush"] = blush
    if colour:
        f["color"] = colour
    return f


def eye(center, r, iris="#2b2233", look=(0, 0)):
    """A big cartoon eye: white, a dark pupil looking `look`, a glint."""
    cx, cy = center
    px, py = cx + look[0] * r * 0.35, cy + look[1] * r * 0.35
    return [circle("#ffffff", r, center), circle(iris, r * 0.55, (px, py)),
            circle("#ffffffdd", r * 0.18, (px - r * 0.18, py + r * 0.2))]


def finish(base, shade=True):
    """The common top: light from the top left, darker rim, shine dot."""
    layers = []
    if shade:
        layers.append(gradient([[1, 1, 1, 0.28], [1, 1, 1, 0], [0, 0, 0, 0.22]], radial=True,
                               center=(-0.16, 0.2), radius=0.78))
    layers.append(ring(darker(base, 0.62), 0.5, 0.032, masked=False))
    layers.append(circle("#ffffffb0", 0.055, (-0.24, 0.26)))
    layers.append(circle("#ffffff70", 0.025, (-0.15, 0.33)))
    return layers


def skin(comment, base, *pattern, face_layers=(), shade=True):
    return {"comment": comment, "base": base,
            "layers": [body(base), *pattern, *finish(base, shade)[:-2], *face_layers, *finish(base, shade)[-2:]]}


def rainbow():
    bands = ["#ff4b5c", "#ff9f2b", "#ffe14d", "#5fdc6b", "#4fb3ff", "#9b6bff"]
    stops = []
    for i, c in enumerate(bands):
        stops.append({"at": i / len(bands) + (0.001 if i else 0), "color": c})
        stops.append({"at": (i + 1) / len(bands), "color": c})
    return gradient(stops, angle=90)


SKINS = [
    skin("Mumbo himself: sunny yellow with his happy smile.", "#ffcf3f",
         face_layers=[face("smile", "oval", "#ff8fa3aa", (0.15, 0.1))]),
    skin("Sky: light blue with white diagonal stripes and a grin.", "#4fc3f7",
         stripes("#ffffff66", "#ffffff00", 0.12, 30), face_layers=[face("grin", "oval", "#ff6f91aa", (0.2, 0.1))]),
    skin("Cherry: red with white polka dots.", "#ff4b5c", dots("#ffffffdd", 0.07, 0.26)),
    skin("Mint: mint green, eyes closed in a happy smile.", "#3ee6b0", face_layers=[face("smile", "happy", "#ff8fa388")]),
    skin("Grape: purple bands and a sleepy face.", "#9b5cff", stripes("#b98bff", "#9b5cff", 0.1, 0),
         face_layers=[face("sleepy", blush="#ff9fd088")]),
    skin("Tangerine: orange and surprised.", "#ff8a2b", face_layers=[face("surprised", "oval", look=(0, 0.2))]),
    skin("Bullseye: red and white target rings.", "#ff3b4a", ring("#ffffff", 0.4, 0.09), ring("#ffffff", 0.2, 0.08),
         circle("#ffffff", 0.06)),
    skin("Night sky: deep blue with stars and flecks.", "#263a9e", dots("#ffffff88", 0.015, 0.14),
         star("#ffe45c", 0.16, 0.07, 5, (0.12, 0.12), 8), star("#ffe45c", 0.09, 0.04, 5, (-0.2, -0.18), -12),
         star("#fff3a8", 0.06, 0.025, 4, (0.22, -0.22))),
    skin("Sunset: yellow to orange to pink, grinning with happy eyes.", "#ff8a5c",
         gradient(["#ff6fa8", "#ff8a3d", "#ffd84d"], angle=90), face_layers=[face("grin", "happy", "#ffffff55")]),
    skin("Lime: bright lime, dozing.", "#b6f23a", face_layers=[face("smile", "closed")]),
    skin("Watermelon: a green rind around red flesh and black seeds.", "#ff4d6a",
         dots("#2b2233", 0.03, 0.2, True, (0.05, 0.03)), ring("#f7ffe0", 0.42, 0.04), ring("#3fb54a", 0.5, 0.08)),
    skin("Basketball: orange with dark seams.", "#ff8c2b", box("#5a2a10", (0, 0), (0.035, 1)),
         box("#5a2a10", (0, 0), (1, 0.035)), ring("#5a2a10", 0.45, 0.03, (-0.62, 0)),
         ring("#5a2a10", 0.45, 0.03, (0.62, 0))),
    skin("Tennis: yellow-green felt with white curves.", "#d7f54a", ring("#ffffff", 0.42, 0.05, (-0.55, 0)),
         ring("#ffffff", 0.42, 0.05, (0.55, 0))),
    skin("Eight: glossy black with the white spot.", "#26232b", circle("#ffffff", 0.2, (0.05, 0.05)),
         ring("#26232b", 0.12, 0.035, (0.05, 0.1)), ring("#26232b", 0.13, 0.035, (0.05, -0.02))),
    skin("Moon: grey with craters.", "#c9ced6", circle("#a9afba", 0.12, (0.15, 0.14)), circle("#b3b9c3", 0.08, (-0.18, -0.1)),
         circle("#a9afba", 0.06, (0.12, -0.24)), circle("#b3b9c3", 0.05, (-0.28, 0.18)),
         face_layers=[face("sleepy", radius=0.36, center=(-0.03, -0.02), colour="#6b7080")]),
    skin("Sun: rays around a grinning yellow face.", "#ffb62b", clip(star("#ffe14d", 0.56, 0.38, 12)),
         circle("#ffd23f", 0.32), face_layers=[face("grin", "dot", "#ff7b5c99", radius=0.3)]),
    skin("Earth: blue oceans and green lands.", "#2f8fff",
         clip(poly("#43c463", [(-0.42, 0.12), (-0.2, 0.36), (0.02, 0.28), (-0.06, 0.08), (-0.3, -0.05)])),
         clip(poly("#43c463", [(0.08, -0.05), (0.35, 0.12), (0.48, -0.1), (0.3, -0.38), (0.1, -0.3)])),
         clip(poly("#43c463", [(-0.25, -0.3), (-0.08, -0.22), (-0.12, -0.45), (-0.3, -0.45)])),
         clip(poly("#ffffffcc", [(-0.3, 0.44), (0.3, 0.44), (0.2, 0.52), (-0.2, 0.52)]))),
    skin("Donut: pink icing with sprinkles.", "#d99a5b", clip(star("#ff8fc7", 0.45, 0.4, 14)),
         dots("#ffffff", 0.025, 0.18, True, (0.03, 0)), dots("#4fc3f7", 0.025, 0.18, True, (0.11, 0.07)),
         dots("#ffe14d", 0.025, 0.18, True, (-0.05, 0.1)), circle("#b9753c", 0.11), circle("#8a5328", 0.08)),
    skin("Cookie: golden with chocolate chips.", "#e0a85a", circle("#5a3218", 0.06, (0.15, 0.2)),
         circle("#5a3218", 0.05, (-0.2, 0.1)), circle("#5a3218", 0.07, (0.05, -0.2)), circle("#5a3218", 0.04, (-0.12, -0.3)),
         circle("#5a3218", 0.05, (0.3, -0.05)), circle("#5a3218", 0.04, (-0.05, 0.38)), circle("#5a3218", 0.045, (-0.35, -0.1))),
    skin("Panda: black patches round bright eyes.", "#f4f4f4", circle("#2b2233", 0.15, (-0.18, 0.08)),
         circle("#2b2233", 0.15, (0.18, 0.08)), circle("#2b2233", 0.13, (-0.33, 0.36)), circle("#2b2233", 0.13, (0.33, 0.36)),
         circle("#ffffff", 0.06, (-0.17, 0.1)), circle("#ffffff", 0.06, (0.17, 0.1)), circle("#2b2233", 0.035, (-0.16, 0.1)),
         circle("#2b2233", 0.035, (0.16, 0.1)), box("#2b2233", (0, -0.08), (0.1, 0.06), 0.028),
         face_layers=[ring("#2b2233", 0.12, 0.025, (0, -0.1))]),
    skin("Frog: green with big eyes on top.", "#5fd35b", *eye((-0.2, 0.22), 0.14, look=(0.3, 0.2)),
         *eye((0.2, 0.22), 0.14, look=(0.3, 0.2)), face_layers=[face("grin", "closed", "#ff8fa366", radius=0.4,
                                                                     center=(0, -0.12), colour="#2a6e2a")]),
    skin("Ladybug: red with black spots and a middle line.", "#ff3344", box("#2b2233", (0, 0), (0.04, 1)),
         circle("#2b2233", 0.08, (-0.22, 0.16)), circle("#2b2233", 0.08, (0.22, 0.16)), circle("#2b2233", 0.07, (-0.2, -0.2)),
         circle("#2b2233", 0.07, (0.2, -0.2)), clip(circle("#2b2233", 0.22, (0, 0.5)))),
    skin("Bee: yellow and black bands with a smile.", "#ffd23f", stripes("#2b2233", "#ffd23f", 0.13, 0, 0.05),
         face_layers=[circle("#ffd23f", 0.26, (0, 0.02)), face("smile", "oval", "#ff8fa3aa", radius=0.26)]),
    skin("Zebra: bold black and white stripes.", "#fafafa", stripes("#2b2233", "#fafafa", 0.09, 65)),
    skin("Candy cane: white with red diagonal stripes.", "#ffffff", stripes("#ff3b4a", "#ffffff", 0.09, -40),
         stripes("#ff9aa3", "#ffffff00", 0.03, -40, 0.12)),
    skin("Ocean: deep blue with rising bubbles.", "#1b6fd1",
         gradient(["#5ee0ff", "#1b6fd1", "#0d3f8a"], radial=True, center=(0, 0.15), radius=0.7),
         ring("#ffffffaa", 0.08, 0.02, (0.18, 0.18)), ring("#ffffffaa", 0.05, 0.015, (-0.2, -0.05)),
         ring("#ffffffaa", 0.035, 0.012, (0.05, -0.28)), ring("#ffffff88", 0.06, 0.015, (-0.05, 0.32))),
    skin("Lava: glowing core, surprised.", "#e8401c",
         gradient(["#ffe14d", "#ff7a1c", "#b81c10"], radial=True, center=(0.05, -0.05), radius=0.6),
         face_layers=[face("surprised", "dot", colour="#4a0d05")]),
    skin("Ghost: pale and startled with rosy cheeks.", "#e6dcff",
         face_layers=[face("surprised", "oval", "#ff9fd0aa", (0, -0.2), "#4a3a6e")]),
    skin("Robot: steel with a visor and two lamps.", "#a4b0c2", box("#2b3342", (0, 0.08), (0.7, 0.28), 0.12),
         circle("#4ff0ff", 0.07, (-0.16, 0.08)), circle("#4ff0ff", 0.07, (0.16, 0.08)),
         box("#6b7890", (0, -0.22), (0.34, 0.06), 0.028), circle("#ff4b5c", 0.04, (0, 0.42))),
    skin("Pumpkin: ribbed orange with a carved grin.", "#ff7f1a", stripes("#e86c10", "#ff7f1a", 0.12, 90, 0.06),
         poly("#2b1a0a", [(-0.28, 0.16), (-0.1, 0.16), (-0.19, 0.3)]), poly("#2b1a0a", [(0.1, 0.16), (0.28, 0.16), (0.19, 0.3)]),
         poly("#2b1a0a", [(-0.3, -0.08), (-0.18, -0.16), (-0.08, -0.08), (0, -0.16), (0.08, -0.08), (0.18, -0.16), (0.3, -0.08),
                          (0.2, -0.28), (-0.2, -0.28)]), box("#3fa83a", (0, 0.48), (0.1, 0.1), 0.03)),
    skin("Snowball: icy white with flakes, dozing.", "#e8f6ff", dots("#ffffff", 0.03, 0.17),
         dots("#bfe3ff", 0.02, 0.17, True, (0.08, 0.06)), face_layers=[face("sleepy", colour="#4a6a8a", blush="#ffb3c688")]),
    skin("Emerald: a green gem with a bright facet star.", "#18b86a", clip(star("#4fe39a", 0.5, 0.3, 6, rotation=30)),
         clip(poly("#8af5c0", [(0, 0.3), (0.26, 0.15), (0.26, -0.15), (0, -0.3), (-0.26, -0.15), (-0.26, 0.15)])),
         clip(poly("#c8ffe3", [(0, 0.3), (0.26, 0.15), (0, 0), (-0.26, 0.15)]))),
    skin("Ruby: a cut red stone.", "#d4143c", wedge("#ff4668", 90, 150), wedge("#a00c2a", 210, 270),
         wedge("#ff7b91", 330, 390), clip(poly("#ff5577", [(0, 0.22), (0.2, 0.06), (0.12, -0.18), (-0.12, -0.18), (-0.2, 0.06)]))),
    skin("Galaxy: a purple swirl full of stars.", "#3a1a6e",
         gradient(["#ff6fd8", "#7b3cff00"], radial=True, center=(0.1, -0.05), radius=0.45),
         dots("#ffffffcc", 0.014, 0.12), dots("#ffe9ff", 0.022, 0.29, True, (0.07, 0.04)),
         star("#ffffff", 0.09, 0.03, 4, (-0.18, 0.2)), star("#ffffff", 0.06, 0.02, 4, (0.22, -0.2))),
    skin("Peach: soft gradient, blushing and happy.", "#ffb38a", gradient(["#ff8a8a", "#ffc98a"], angle=70),
         face_layers=[face("smile", "happy", "#ff5c7a99")]),
    skin("Plaid: crossing dark bands and thin light lines on red.", "#d8203a", stripes("#00000050", "#00000000", 0.17, 0),
         stripes("#00000050", "#00000000", 0.17, 90), *[clip(box("#ffe14d99", (0, y), (1, 0.025))) for y in (-0.255, 0.085, 0.425)],
         *[clip(box("#ffe14d99", (x, 0), (0.025, 1))) for x in (-0.255, 0.085, 0.425)]),
    skin("Rainbow: six bright bands.", "#ffe14d", rainbow(), face_layers=[face("grin", "happy", radius=0.36)]),
    skin("Beach ball: red, white, blue and yellow panels.", "#ffffff", wedge("#ff3b4a", 90, 150), wedge("#2f8fff", 210, 270),
         wedge("#ffd23f", 330, 390), circle("#ffffff", 0.09)),
    skin("Eyeball: one big blue eye.", "#fbfbff", circle("#3b8cff", 0.24, (0.06, 0.02)), circle("#1e5bd6", 0.24, (0.06, 0.02)),
         circle("#3b8cff", 0.2, (0.06, 0.02)), circle("#1a1420", 0.11, (0.07, 0.02)), circle("#ffffffcc", 0.04, (0.0, 0.1)),
         clip(poly("#ff6b7a66", [(-0.5, -0.1), (-0.3, -0.06), (-0.5, -0.04)]))),
    skin("Kiwi: brown skin, green flesh, a ring of seeds.", "#8a5a2b", circle("#7ed957", 0.44), circle("#b8f08a", 0.3),
         circle("#f4ffd8", 0.12), *[circle("#2b2233", 0.025, (0.21 * math.cos(a * math.pi / 6), 0.21 * math.sin(a * math.pi / 6)))
                                  for a in range(12)]),
    skin("Orange slice: juicy segments.", "#ff9a1f", circle("#fff1c9", 0.45), *[
        wedge("#ffb347", a + 4, a + 56, 0.41) for a in range(0, 360, 60)], circle("#fff1c9", 0.06)),
    skin("Cyclops: teal with one big eye and a grin.", "#2ec4b6", *eye((0, 0.12), 0.2, look=(0.2, -0.1)),
         clip(poly("#1b4f4a", [(-0.2, -0.2), (0.2, -0.2), (0.12, -0.3), (-0.12, -0.3)]))),
    skin("Rascal: red-orange with cheeky brows.", "#ff5a36", face_layers=[
        face("grin", "dot"), poly("#2b2233", [(-0.3, 0.26), (-0.08, 0.16), (-0.08, 0.2), (-0.3, 0.31)]),
        poly("#2b2233", [(0.3, 0.26), (0.08, 0.16), (0.08, 0.2), (0.3, 0.31)])]),
    skin("Cool: blue with shades.", "#3a7bff", face_layers=[
        face("smile", "dot"), box("#1a1a24", (-0.15, 0.1), (0.24, 0.14), 0.05), box("#1a1a24", (0.15, 0.1), (0.24, 0.14), 0.05),
        box("#1a1a24", (0, 0.13), (0.1, 0.03)), box("#ffffff55", (-0.19, 0.13), (0.07, 0.03), 0.01),
        box("#ffffff55", (0.11, 0.13), (0.07, 0.03), 0.01)]),
    skin("Night: dark blue with a crescent moon, asleep.", "#1d2a6b", circle("#ffe98a", 0.16, (0.2, 0.22)),
         circle("#1d2a6b", 0.14, (0.27, 0.27)), dots("#ffffff66", 0.012, 0.16),
         face_layers=[face("sleepy", radius=0.36, center=(-0.05, -0.08), colour="#c9d4ff")]),
    skin("Bubblegum: pink with a swirl, grinning.", "#ff7ac8", ring("#ffb3e0", 0.3, 0.05, (0.08, -0.04)),
         ring("#ffb3e0", 0.16, 0.04, (0.1, -0.02)), face_layers=[face("grin", "oval", "#ff3d8a99")]),
    skin("Marble: white stone with dark veins.", "#f0f0f2", gradient(["#d9dbe3", "#f8f8fa"], angle=30),
         clip(poly("#6d7184aa", [(-0.5, 0.3), (-0.1, 0.05), (0.2, 0.1), (0.5, -0.15), (0.5, -0.11), (0.2, 0.14), (-0.1, 0.09), (-0.5, 0.34)])),
         clip(poly("#8b8fa388", [(-0.2, 0.5), (-0.05, 0.1), (-0.25, -0.3), (-0.1, -0.5), (-0.08, -0.5), (-0.22, -0.3), (-0.02, 0.1), (-0.17, 0.5)])),
         clip(poly("#8b8fa366", [(0.1, -0.5), (0.15, -0.25), (0.4, -0.3), (0.41, -0.27), (0.13, -0.21), (0.08, -0.5)]))),
    skin("Gold: shining gold with a sparkle.", "#f2b705", gradient(["#b87a00", "#ffd84d", "#fff2a8"], angle=60),
         star("#ffffff", 0.15, 0.03, 4, (0.16, 0.16)), star("#ffffffaa", 0.07, 0.015, 4, (-0.18, -0.2))),
    skin("Silver: polished silver with a sparkle and a wink.", "#a9b2c0", gradient(["#5d6574", "#cfd5df", "#ffffff"], angle=60),
         ring("#ffffff88", 0.36, 0.02),
         star("#ffffff", 0.15, 0.03, 4, (-0.16, 0.18)), star("#ffffffaa", 0.07, 0.015, 4, (0.2, -0.16)),
         face_layers=[face("smile", "happy", colour="#3d4452", radius=0.34, center=(0.04, -0.06))]),
    skin("Leopard: tan with dark spots.", "#e8b25a", dots("#5a3414", 0.065, 0.24, True, (0.02, 0)),
         dots("#e8b25a", 0.03, 0.24, True, (0.02, 0)), dots("#b9772f", 0.03, 0.24, True, (0.14, 0.12))),
    skin("Neon: black with glowing rings.", "#17121f",
         clip({"type": "glow", "radius": 0.42, "color": [1, 0.2, 0.85, 0.5], "falloff": 3}),
         ring("#ff3df0", 0.4, 0.03), ring("#3df0ff", 0.28, 0.03), ring("#fff23d", 0.16, 0.03), shade=False),
    skin("Disco: purple mirror tiles.", "#7a3cff", stripes("#ffffff00", "#00000033", 0.08, 0), stripes("#ffffff00", "#00000033", 0.08, 90),
         dots("#ffffffcc", 0.02, 0.16, False, (0.04, 0.04)),
         clip({"type": "glow", "center": [-0.15, 0.2], "radius": 0.4, "color": [1, 1, 1, 0.45]})),
]


def main():
    assert len(SKINS) == 52, len(SKINS)
    names = []
    for i, s in enumerate(SKINS):
        name = f"ball_{i:02d}"
        names.append(name)
        recipe = {"comment": s["comment"] + " Made by tools/make_ball_skins.py.", "size": [1, 1], "pixelsPerUnit": 128,
                  "layers": s["layers"]}
        with open(os.path.join(ROOT, "assets", "sprites", name + ".json"), "w") as f:
            json.dump(recipe, f, indent=1)
            f.write("\n")
    # Data assets take no comment key: the skins and the squash are described here.
    data = {"BallSettings": {"FirstScale": [0.7, 1.35, 1], "TransitionSpeed1": 0.06,
                             "SecondScale": [1.3, 0.75, 1], "TransitionSpeed2": 0.08},
            "_list": names}
    os.makedirs(os.path.join(ROOT, "assets", "data"), exist_ok=True)
    with open(os.path.join(ROOT, "assets", "data", "SpriteBallsSO.json"), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
