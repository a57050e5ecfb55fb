#!/usr/bin/env python3
"""Writes the prize wheel: its template (assets/templates/PrizeWheel.json) and the sprites it is drawn
with (assets/sprites/wheel_*.json).

Sixteen segments, each a coloured wedge with its prize printed along it and a trigger box at the rim
that the needle's tip reads. The jackpot sits at the top, bankrupt opposite it, big prizes between small
ones. Edit the table below and run this again:
    tools/make_prize_wheel.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (tag, printed label, wedge colour, label colour), counter-clockwise from the top. The wheel turns
# counter-clockwise too, so the needle passes a segment's neighbour after it in this list first and the one
# before it next.
SEGMENTS = [
    ("Jackpot", "JACKPOT", "#ffc83d", "#8a2b0e"),
    ("5", "5", "#ff5a5f", "#ffffff"),
    ("25", "25", "#4d7cfe", "#ffffff"),
    ("1", "1", "#3ddc97", "#ffffff"),
    ("50", "50", "#9b5de5", "#ffffff"),
    ("2", "2", "#ff9f1c", "#ffffff"),
    ("15", "15", "#2ec4f1", "#ffffff"),
    ("0", "0", "#9aa0b5", "#ffffff"),
    ("Bankrupt", "BANKRUPT", "#2b2233", "#ff6b6b"),
    ("10", "10", "#f15bb5", "#ffffff"),
    ("75", "75", "#3ddc97", "#ffffff"),
    ("1", "1", "#ff9f1c", "#ffffff"),
    ("100", "100", "#ff5a5f", "#ffffff"),
    ("2", "2", "#4d7cfe", "#ffffff"),
    ("10", "10", "#9b5de5", "#ffffff"),
    ("5", "5", "#2ec4f1", "#ffffff"),
]

RADIUS = 3.0  # world units, centre to the wedges' outer edge
NEEDLE_REACH = 2.78  # where the needle's tip reads the segments
NEEDLE_TIP = 0.005  # radius of the tip's trigger: as good as a point
# Box2D reads a box as touching a little before its edge: it rounds the box by this skin.
BOX_SKIN = 0.01
# Once at rest the wheel creeps this far on (degrees) before the needle's first contact is read.
CREEP = 0.2
# Between one segment's trigger and the next, so the tip never touches two at once (degrees).
HAIR = 0.1
SHOWN_AT = [0, -2.2]  # below the middle of the view, over the finish
HIDDEN_AT = [0, 15]  # above the view
ORDER = 40  # sorting order of the wheel's back; the rest stack on it

# Celebration per prize, small to big: (effect field, look, count, radius, speed, palette).
GOLD = ["#ffd23f", "#ffb703", "#fff3b0", "#ff9f1c"]
EFFECTS = [
    ("rewardanim1", "sparkle", 14, 0.6, [2, 4], None),
    ("rewardanim2", "sparkle", 22, 0.8, [2, 5], None),
    ("rewardanim5", "confetti", 24, 1.0, [4, 7], None),
    ("rewardanim10", "confetti", 34, 1.2, [4, 8], None),
    ("rewardanim15", "confetti", 46, 1.4, [5, 8], None),
    ("rewardanim25", "confetti", 60, 1.6, [5, 9], None),
    ("rewardanim50", "confetti", 80, 2.0, [6, 10], None),
    ("rewardanim75", "confetti", 100, 2.4, [6, 11], None),
    ("rewardanim100", "confetti", 130, 2.8, [7, 12], None),
    ("rewardanimJack", "confetti", 240, 3.2, [8, 14], GOLD),
]


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def wedge_sprite(count):
    # The wedge's tip at the bottom (its pivot, the wheel's centre) and its arc at the top; a hair wider
    # than its share, so neighbours overlap and no background shows through the seams.
    half = math.radians(360 / count / 2 + 0.4)
    width = 2 * math.sin(half)
    arc = [[round(math.sin(a), 4), round(-0.5 + math.cos(a), 4)]
           for a in (half * (k / 6 - 1) for k in range(13))]
    return {
        "comment": "One segment of the prize wheel: a wedge from the centre to the rim, white so the renderer "
                   "tints it. Written by tools/make_prize_wheel.py.",
        "size": [round(width * RADIUS, 4), RADIUS],
        "pixelsPerUnit": 100,
        "pivot": [0.5, 0],
        "layers": [
            {"type": "polygon", "points": [[0, -0.5]] + arc, "color": "#ffffff"},
            {"type": "gradient", "kind": "radial", "center": [0, -0.5], "radius": 1,
             "stops": [{"at": 0, "color": "#00000040"}, {"at": 0.35, "color": "#00000000"},
                       {"at": 0.92, "color": "#ffffff00"}, {"at": 1, "color": "#ffffff38"}],
             "mask": {"type": "polygon", "points": [[0, -0.5]] + arc}},
        ],
    }


def rim_sprite(count):
    bulbs = []
    for k in range(count):
        a = math.radians(360 / count * (k + 0.5))
        bulbs.append({"type": "circle", "center": [round(0.465 * math.sin(a), 4), round(0.465 * math.cos(a), 4)],
                      "radius": 0.017, "color": "#fff6c8"})
    return {
        "comment": "The prize wheel's golden rim with a light between every two segments. Written by "
                   "tools/make_prize_wheel.py.",
        "size": [1, 1],
        "pixelsPerUnit": 600,
        "layers": [
            {"type": "ring", "radius": 0.5, "thickness": 0.07, "color": "#f2b53c"},
            {"type": "ring", "radius": 0.5, "thickness": 0.012, "color": "#b9741a"},
            {"type": "ring", "radius": 0.442, "thickness": 0.01, "color": "#b9741a"},
        ] + bulbs,
    }


def back_sprite():
    return {
        "comment": "Behind the prize wheel: a soft shadow and a dark disc that fills the seams between the "
                   "segments. Written by tools/make_prize_wheel.py.",
        "size": [1, 1],
        "pixelsPerUnit": 300,
        "layers": [
            {"type": "glow", "radius": 0.5, "color": "#000000a0", "falloff": 3, "inner": 0.8},
            {"type": "circle", "radius": 0.44, "color": "#3b2a5c"},
        ],
    }


def hub_sprite():
    return {
        "comment": "The prize wheel's hub: a golden cap with Mumbo's grin. Written by tools/make_prize_wheel.py.",
        "size": [1, 1],
        "pixelsPerUnit": 200,
        "layers": [
            {"type": "circle", "radius": 0.5, "color": "#b9741a"},
            {"type": "circle", "radius": 0.44, "color": "#ffd23f"},
            {"type": "gradient", "kind": "radial", "center": [-0.15, 0.18], "radius": 0.5,
             "stops": ["#fff7d0", "#ffd23f00"], "mask": {"type": "circle", "radius": 0.44}},
            {"type": "face", "radius": 0.4, "expression": "grin", "eyes": "happy", "blush": "#ff8a6580"},
        ],
    }


def needle_sprite():
    return {
        "comment": "The prize wheel's needle: a red pointer with a gold knob, its tip at the bottom. Written by "
                   "tools/make_prize_wheel.py.",
        "size": [0.8, 1],
        "pixelsPerUnit": 200,
        "pivot": [0.5, 0],
        "layers": [
            {"type": "polygon", "points": [[0, -0.5], [-0.3, 0.12], [0.3, 0.12]], "color": "#7a1020"},
            {"type": "polygon", "points": [[0, -0.44], [-0.25, 0.1], [0.25, 0.1]], "color": "#ff3b4e"},
            {"type": "circle", "center": [0, 0.16], "radius": 0.22, "color": "#b9741a"},
            {"type": "circle", "center": [0, 0.16], "radius": 0.18, "color": "#ffd23f"},
            {"type": "circle", "center": [-0.05, 0.21], "radius": 0.06, "color": "#fff7d0"},
        ],
    }


def haze_sprite():
    return {
        "comment": "A dark haze behind the prize wheel's paid figures, so they read over the wheel and the "
                   "confetti. Written by tools/make_prize_wheel.py.",
        "size": [1, 1],
        "pixelsPerUnit": 128,
        "layers": [{"type": "glow", "radius": 0.5, "color": "#14082ae6", "falloff": 1.6, "inner": 0.45}],
    }


def sprite_object(name, sprite, order, position=None, rotation=None):
    o = {"name": name, "components": [{"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingOrder": order}}]}
    if position:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    return o


def darker(colour, f=0.55):
    h = colour.lstrip("#")
    return "#" + "".join(f"{round(int(h[k:k + 2], 16) * f):02x}" for k in (0, 2, 4))


def trigger_span():
    """The x range, across the segment, of its trigger box.

    Wherever the wheel comes to rest, the tip must read the segment it points at. The tip is live only at
    rest (NeedleTip) and is read after one more creep, so each trigger covers its segment's arc moved on by
    that creep, less a hair on the side the tip comes in from: at rest in the hair the tip touches nothing,
    creeps on and meets this segment's trigger first. In the segment's own frame the tip, at an angle a
    from the segment's middle (counter-clockwise), stands at x = -REACH sin a; it comes in at a = +half and
    leaves at a = -half."""
    half = 360 / len(SEGMENTS) / 2
    reach = BOX_SKIN + NEEDLE_TIP
    left = -NEEDLE_REACH * math.sin(math.radians(half - CREEP - HAIR)) + reach
    right = NEEDLE_REACH * math.sin(math.radians(half + CREEP)) - reach
    return left, right


def segment(i, tag, label, colour, ink):
    angle = round(360 / len(SEGMENTS) * i, 4)
    long_word = len(label) > 3
    left, right = trigger_span()
    return {
        "name": f"Segment{i:02d}",
        "tag": tag,
        "rotation": angle,
        "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "wheel_wedge", "color": colour, "sortingOrder": ORDER + 1}},
            {"type": "BoxCollider2D",
             "fields": {"isTrigger": True, "layer": "Wheel", "offset": [round((left + right) / 2, 5), NEEDLE_REACH],
                        "size": [round(right - left, 5), 0.3]}},
        ],
        "children": [{
            # Printed along the segment, reading out from the hub.
            "name": "Prize",
            "position": [0, 1.83 if long_word else 2.05],
            "rotation": 90,
            "components": [{"type": "TextRenderer", "fields": {
                "text": label, "fontSize": 0.31 if long_word else 0.62, "bold": True, "color": ink,
                "outline": 0.035, "outlineColor": darker(colour), "sortingOrder": ORDER + 2}}],
        }],
    }


def effect(field, look, count, radius, speed, palette):
    fields = {"look": look, "burstCount": count, "maxParticles": count, "radius": radius,
              "startSpeed": speed, "spread": 360 if look == "sparkle" else 120, "direction": 90,
              "sortingOrder": ORDER + 10}
    if palette:
        fields["palette"] = palette
        fields["startSize"] = [0.25, 0.5]
    return {"name": field, "components": [{"type": "ParticleSystem", "fields": fields}]}


def paid_label():
    # What the prize paid, large over the hub and in front of the celebration: a win pops up gold and
    # stays a moment; a loss (or nothing won) lands red, tips over and drops away. Gone before the wheel
    # slides off, three seconds after the pay.
    hidden = [{"do": "scale", "to": 0, "duration": 0}, {"do": "alpha", "to": 1, "duration": 0},
              {"do": "rotate", "to": 0, "duration": 0}, {"do": "move", "to": [0, 0.3], "duration": 0}]
    win = [{"do": "color", "to": "#ffd23f", "duration": 0}, {"do": "move", "to": [0, 0.3], "duration": 0},
           {"do": "rotate", "to": 0, "duration": 0}, {"do": "alpha", "to": 1, "duration": 0},
           {"do": "scale", "to": 0.2, "duration": 0},
           {"do": "scale", "to": 1.25, "duration": 0.3, "ease": "OutBack"},
           {"do": "scale", "to": 1, "duration": 0.2, "delay": 0.3},
           {"do": "alpha", "to": 0, "duration": 0.4, "delay": 2.2}]
    loss = [{"do": "color", "to": "#ff5a6e", "duration": 0}, {"do": "rotate", "to": 0, "duration": 0},
            {"do": "alpha", "to": 1, "duration": 0}, {"do": "scale", "to": 1.1, "duration": 0},
            {"do": "move", "to": [0, 1.0], "duration": 0},
            {"do": "move", "to": [0, 0.3], "duration": 0.35, "ease": "OutBounce"},
            {"do": "scale", "to": 1, "duration": 0.3},
            {"do": "rotate", "to": -12, "duration": 0.6, "delay": 1.2, "ease": "InQuad"},
            {"do": "move", "to": [0, -1.2], "duration": 0.9, "delay": 1.4, "ease": "InQuad"},
            {"do": "alpha", "to": 0, "duration": 0.6, "delay": 1.7}]
    return {
        "name": "Paid",
        "position": [0, 0.3],
        "scale": 0,
        # A dark haze behind the figures, so they read over the wheel's colours and the confetti.
        "children": [{**sprite_object("Haze", "wheel_haze", ORDER + 11), "scale": [4.4, 2.2, 1]}],
        "components": [
            {"type": "TextRenderer", "fields": {"text": "", "fontSize": 1.3, "bold": True, "color": "#ffd23f",
                                                "outline": 0.09, "outlineColor": "#4a1a06",
                                                "sortingOrder": ORDER + 12}},
            {"type": "Animator", "fields": {
                "default": "Hidden",
                "states": [{"name": "Hidden", "steps": hidden}, {"name": "Win", "steps": win},
                           {"name": "Loss", "steps": loss}],
                "transitions": [{"from": "Win", "to": "Hidden"}, {"from": "Loss", "to": "Hidden"}]}},
            {"type": "PrizeLabel", "fields": {"txt": "PrizeWheel/Paid", "anim": "PrizeWheel/Paid"}},
        ],
    }


def wheel_template():
    return {
        "comment": "The prize wheel, placed on the main camera so it shows wherever the view has come to rest. "
                   "Its Animator's Spin flag slides it in from above the view and out again; it only ever moves "
                   "whole, so the needle meets no segment by its coming and going. The disc turns (Spinner); "
                   "each segment carries its prize tag and a trigger box at the rim over its whole arc, and the "
                   "needle's tip (Needle) is live only while the wheel rests, so it reads the segment it points "
                   "at. Paid tells over the hub what the prize paid. All its colliders are on the Wheel layer, which the scene keeps apart "
                   "from the shaft's. Written by tools/make_prize_wheel.py.",
        "name": "PrizeWheel",
        "position": HIDDEN_AT + [10],
        "components": [{"type": "Animator", "fields": {
            "default": "Hidden",
            "states": [
                {"name": "Hidden", "steps": [{"do": "move", "to": HIDDEN_AT, "duration": 0}]},
                {"name": "Shown", "steps": [{"do": "move", "to": SHOWN_AT, "duration": 0.7, "ease": "OutBack"}]},
                {"name": "Leaving", "steps": [{"do": "move", "to": HIDDEN_AT, "duration": 0.45, "ease": "InBack"}]},
            ],
            "transitions": [
                {"from": "Hidden", "to": "Shown", "when": {"Spin": True}},
                {"from": "Leaving", "to": "Shown", "when": {"Spin": True}},
                {"from": "Shown", "to": "Leaving", "when": {"Spin": False}},
                {"from": "Leaving", "to": "Hidden"},
            ]}}],
        "children": [
            {**sprite_object("Back", "wheel_back", ORDER), "scale": 7.4},
            {"name": "Disc",
             "components": [{"type": "Spinner", "fields": {"anim": "PrizeWheel", "PaidLabel": "PrizeWheel/Paid", **{
                 e[0]: f"PrizeWheel/Effects/{e[0]}" for e in EFFECTS}}}],
             "children": [segment(i, *s) for i, s in enumerate(SEGMENTS)]},
            {**sprite_object("Rim", "wheel_rim", ORDER + 3), "scale": 6.6},
            {**sprite_object("Hub", "wheel_hub", ORDER + 4), "scale": 1.1},
            {"name": "Needle",
             "position": [0, NEEDLE_REACH - 0.08],
             "components": [
                 {"type": "SpriteRenderer", "fields": {"sprite": "wheel_needle", "sortingOrder": ORDER + 5}},
                 {"type": "CircleCollider2D",
                  "fields": {"isTrigger": True, "layer": "Wheel", "offset": [0, 0.08], "radius": NEEDLE_TIP}},
                 {"type": "Needle"},
                 {"type": "NeedleTip"},
             ]},
            {"name": "Effects", "position": [0, 1.2], "children": [effect(*e) for e in EFFECTS]},
            paid_label(),
        ],
    }


def main():
    write("assets/sprites/wheel_wedge.json", wedge_sprite(len(SEGMENTS)))
    write("assets/sprites/wheel_rim.json", rim_sprite(len(SEGMENTS)))
    write("assets/sprites/wheel_back.json", back_sprite())
    write("assets/sprites/wheel_hub.json", hub_sprite())
    write("assets/sprites/wheel_needle.json", needle_sprite())
    write("assets/sprites/wheel_haze.json", haze_sprite())
    write("assets/templates/PrizeWheel.json", wheel_template())


if __name__ == "__main__":
    main()
