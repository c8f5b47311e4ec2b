#!/usr/bin/env python3
"""Writes the table scenes from the table's dimensions: resources/Scenes/Game.json, where room
visits are played (the room-visit referee), and resources/Scenes/Table.json, the same table under
the base rules (stand-alone games, the shot simulator, self-play).

The scene is data; this script only saves typing when the geometry changes. Tuning values
(friction, drag, bounciness) live in the output and may be edited there directly, but a
re-run overwrites them with the values below, so change them here too.
"""
import json
import math
import os
import re
import sys

HALF_W = 5.6        # playing surface half width (x)
HALF_L = 11.2       # playing surface half length (z)
R = 0.28            # ball radius
SCALE = 17.0        # balls sit at local scale 17 (a pocketed ball is set to 17)
CORNER_MOUTH = 2.0 * 2 * R
SIDE_MOUTH = 1.9 * 2 * R
RAIL = 0.5          # cushion thickness
CUSHION_H = 0.6

LAYER_BALL, LAYER_WHITE, LAYER_WALL, LAYER_POCKET, LAYER_FELT, LAYER_TRAY = 8, 9, 10, 11, 12, 13

# Feel, tuned against bench_SimBench's targets together with the cues' _power (90 for the
# first cue: a 9 m/s break) and _torqueForce (resources/Cues/).
# - The softest shot (power 0.13, 11.7 u/s) must stop within 4 units. It is a cue ball without
#   spin, which slides on a contact without friction (its material is switched to 0), so the
#   cloth's grip on it is the cue ball's own drag (CUE_BALL_DRAG) and the rolling resistance.
# - Rolling resistance stays below the tray's tilt (tan 2 degrees), so pocketed balls still roll
#   down it, and well below the 0.1 a spinning cue ball grips with, or back spin could not draw.
# - Gravity is twice the real one: it is the load the cloth's friction works with, and at the
#   real one a back-spun cue ball grips too weakly to draw back against its drag.
# - The object balls barely grip the cloth (BALL_FRICTION; the felt's slidingFriction is the
#   cap): the break's energy goes into travel instead of being lost while the balls turn from
#   sliding to rolling, again after every cushion (a cushion kills spin). That, and lively
#   ball-ball and cushion rebounds, open the rack.
GRAVITY = 196.2
FELT = {"slidingFriction": 0.2, "rollingResistance": 0.02, "spinDeceleration": 10.0, "landingSpeed": 1.0}
BALL_MASS = 1
BALL_DRAG = 0.0
CUE_BALL_DRAG = 2.4
BALL_ANGULAR_DRAG = 0.05
BALL_FRICTION = 0.005
BALL_BOUNCE = 0.98
CUSHION_BOUNCE = 0.85
MIN_SPEED = 0.5

RACK = [[1], [9, 2], [3, 8, 10], [11, 4, 12, 5], [6, 13, 14, 7, 15]]
APEX_Z = -5.6
CUE_Z = 5.6


def ball_type(n):
    return "BlackBall" if n == 8 else ("SmallBall" if n < 8 else "BigBall")


def rack_positions():
    gap = 0.0  # a fresh rack is frozen touching: the break runs through the contacts at once
    d = 2 * R + gap
    row_step = d * math.sqrt(3) / 2
    out = {}
    for k, row in enumerate(RACK):
        z = APEX_Z - k * row_step
        for j, n in enumerate(row):
            x = (j - k / 2.0) * d
            out[n] = (x, R, z)
    return out


def ball(name, n, pos, white=False):
    components = [
        {"type": "Rigidbody", "mass": BALL_MASS, "drag": CUE_BALL_DRAG if white else BALL_DRAG,
         "angularDrag": BALL_ANGULAR_DRAG,
         "isKinematic": True},  # frozen between shots; the shot wakes them
        {"type": "SphereCollider", "radius": R / SCALE,
         "material": {"bounciness": BALL_BOUNCE, "dynamicFriction": BALL_FRICTION}},
        {"type": "BallEffect"},
    ]
    node = {"name": name, "tag": "Ball", "layer": LAYER_WHITE if white else LAYER_BALL,
            "position": list(pos), "scale": [SCALE] * 3}
    if white:
        components.append({"type": "WhiteBall", "_ballType": "WhiteBall", "minSpeed": MIN_SPEED,
                           "ballLayerMask": [LAYER_BALL]})
        components.append({"type": "Constraint", "constraintX": True, "constraintZ": True,
                           "xAxis": [-HALF_W + R, HALF_W - R], "zAxis": [CUE_Z, HALF_L - R]})
        node["children"] = [{"name": "Hand", "active": False, "rotation": [90, 0, 0],
                             "components": [{"type": "SpriteRenderer", "sprite": "hand",
                                             "size": 3.2 * R / SCALE, "color": [1, 1, 1, 0.9]}]}]
    else:
        components.append({"type": "Ball", "_ballType": ball_type(n), "minSpeed": MIN_SPEED})
    node["components"] = components
    return node


def box(name, center, size, tag=None, layer=LAYER_WALL, bounce=None, trigger=False, rotation=None, friction=None):
    collider = {"type": "BoxCollider", "size": [round(v, 5) for v in size]}
    if trigger:
        collider["isTrigger"] = True
    material = {}
    if bounce is not None:
        material["bounciness"] = bounce
    if friction is not None:
        material["dynamicFriction"] = friction
    if material:
        collider["material"] = material
    node = {"name": name, "layer": layer, "position": [round(v, 5) for v in center], "components": [collider]}
    if tag:
        node["tag"] = tag
    if rotation:
        node["rotation"] = rotation
    return node


def cushions():
    c = CORNER_MOUTH / math.sqrt(2)  # how far each cushion stops short of a corner
    s = SIDE_MOUTH / 2
    y = CUSHION_H / 2
    out = []
    long_len = HALF_L - c - s
    for side, sx in (("Left", -1), ("Right", 1)):
        x = sx * (HALF_W + RAIL / 2)
        for end, sz in (("Head", 1), ("Foot", -1)):
            zc = sz * (s + long_len / 2)
            out.append(box(f"Cushion{side}{end}", (x, y, zc), (RAIL, CUSHION_H, long_len), "Wall", bounce=CUSHION_BOUNCE))
    short_len = 2 * (HALF_W - c)
    for end, sz in (("Head", 1), ("Foot", -1)):
        out.append(box(f"Cushion{end}", (0, y, sz * (HALF_L + RAIL / 2)), (short_len, CUSHION_H, RAIL), "Wall",
                       bounce=CUSHION_BOUNCE))
    return out


def pockets():
    out = []
    k = 0
    for sz in (1, -1):
        for sx in (-1, 1):
            corner = (sx * HALF_W, R, sz * HALF_L)
            target = (sx * (HALF_W - 0.15), R, sz * (HALF_L - 0.15))
            out.append(pocket(f"PocketCorner{k}", k, corner, target, (0.6, 2 * CUSHION_H, 0.6), [0, 45, 0]))
            k += 1
    for sx in (-1, 1):
        centre = (sx * (HALF_W + 0.3), R, 0.0)
        target = (sx * (HALF_W + 0.1), R, 0.0)
        out.append(pocket(f"PocketSide{k}", k, centre, target, (0.4, 2 * CUSHION_H, SIDE_MOUTH), None))
        k += 1
    return out


def pocket(name, k, centre, target, size, rotation):
    local_target = [round(target[i] - centre[i], 5) for i in range(3)]
    node = {"name": name, "layer": LAYER_POCKET, "position": [round(v, 5) for v in centre],
            "components": [{"type": "BoxCollider", "size": list(size), "isTrigger": True},
                           {"type": "PocketTrigger", "ID": k, "_inPocketTran": "Table/Tray/Places"}],
            "children": [{"name": "Target", "position": local_target}]}
    if rotation:
        node["rotation"] = rotation
        # The target child is placed in world terms; undo the pocket's turn for it.
        a = math.radians(-rotation[1])
        x, _, z = local_target
        node["children"][0]["position"] = [round(x * math.cos(a) + z * math.sin(a), 5), 0.0,
                                           round(-x * math.sin(a) + z * math.cos(a), 5)]
    return node


def tray():
    # A ball return below the table on screen: a flat gutter where each pocketed ball is put in
    # the next free place of one row, from the left end, at rest with its number up.
    x = -(HALF_W + RAIL + 1.05)
    floor_y = -1.0
    first_z, gap = 11.6, 2 * R + 0.08
    places = [{"name": f"Place{k}", "position": [x, round(floor_y + R, 5), round(first_z - gap * k, 3)]}
              for k in range(15)]
    return {"name": "Tray", "children": [
        box("TrayFloor", (x, floor_y - 0.25, 0.0), (0.8, 0.5, 24.0), layer=LAYER_TRAY, bounce=0.0, friction=0.6),
        box("TraySideIn", (x + 0.55, floor_y + 0.3, 0.0), (0.3, 1.2, 24.0), layer=LAYER_TRAY, bounce=0.0),
        box("TraySideOut", (x - 0.55, floor_y + 0.3, 0.0), (0.3, 1.2, 24.0), layer=LAYER_TRAY, bounce=0.0),
        box("TrayEnd", (x, floor_y + 0.3, -12.15), (0.8, 1.2, 0.3), layer=LAYER_TRAY, bounce=0.0),
        box("TrayStart", (x, floor_y + 0.3, 12.15), (0.8, 1.2, 0.3), layer=LAYER_TRAY, bounce=0.0),
        {"name": "Places", "children": places},
    ]}


# ----- Look: renderer components only; nothing here touches the physics. -----
WOOD = [0.40, 0.23, 0.12, 1]
WOOD_LIP = [0.17, 0.09, 0.05, 1]
CLOTH = [0.10, 0.44, 0.55, 1]
CUSHION = [0.08, 0.36, 0.46, 1]
HOLE = [0.015, 0.015, 0.02, 1]
HOLE_RIM = [0.10, 0.10, 0.11, 1]
SIGHT = [0.95, 0.91, 0.80, 1]
TRAY_FLOOR = [0.05, 0.05, 0.06, 1]
TRAY_WALL = [0.20, 0.21, 0.23, 1]
BALL_COLORS = {1: [0.98, 0.76, 0.10, 1], 2: [0.10, 0.30, 0.80, 1], 3: [0.86, 0.13, 0.13, 1],
               4: [0.42, 0.20, 0.62, 1], 5: [0.99, 0.48, 0.08, 1], 6: [0.08, 0.54, 0.28, 1],
               7: [0.55, 0.12, 0.14, 1], 8: [0.07, 0.07, 0.08, 1]}
CUE_BALL = [0.97, 0.97, 0.94, 1]
RAIL_WOOD = 0.6     # wood beyond the cushions
# Sorting orders: the table (static, drawn once into the background), then the guide lines,
# the balls, the ghost ring, the stick and the ball-in-hand marker.
ORDER_WOOD, ORDER_CLOTH, ORDER_CUSHION, ORDER_POCKET, ORDER_SIGHT, ORDER_TRAY = -20, -18, -17, -16, -15, -12
ORDER_HAND = 4


def renderer(kind, order, static=True, **values):
    out = {"type": kind, "sortingOrder": order}
    if static:
        out["isStatic"] = True
    out.update(values)
    return out


def decor():
    outer_x = HALF_W + RAIL + RAIL_WOOD
    outer_z = HALF_L + RAIL + RAIL_WOOD
    inner_x = HALF_W + RAIL
    inner_z = HALF_L + RAIL
    frame = {"name": "Frame", "position": [0, -0.1, 0], "components": [
        renderer("BoxRenderer", ORDER_WOOD, size=[2 * outer_x, 0.2, 2 * outer_z], color=WOOD, cornerRadius=0.45,
                 bevel=True, shadow=True)]}
    lip = {"name": "Lip", "position": [0, -0.05, 0], "components": [
        renderer("BoxRenderer", ORDER_WOOD + 1, size=[2 * inner_x + 0.12, 0.1, 2 * inner_z + 0.12], color=WOOD_LIP,
                 cornerRadius=0.08)]}
    cloth = {"name": "Cloth", "position": [0, -0.01, 0], "components": [
        renderer("BoxRenderer", ORDER_CLOTH, size=[2 * inner_x, 0.02, 2 * inner_z], color=CLOTH)]}
    sights = []
    mid = RAIL + RAIL_WOOD / 2
    for sx in (-1, 1):
        for k in (-3, -2, -1, 1, 2, 3):
            sights.append({"name": f"Sight{len(sights)}", "position": [sx * (HALF_W + mid), 0, k * HALF_L / 4],
                           "components": [renderer("SpriteRenderer", ORDER_SIGHT, sprite="diamond", size=0.24,
                                                   color=SIGHT)]})
    for sz in (-1, 1):
        for k in (-1, 0, 1):
            sights.append({"name": f"Sight{len(sights)}", "position": [k * HALF_W / 2, 0, sz * (HALF_L + mid)],
                           "rotation": [0, 90, 0],
                           "components": [renderer("SpriteRenderer", ORDER_SIGHT, sprite="diamond", size=0.24,
                                                   color=SIGHT)]})
    # The head string (the breaker's line) and the foot spot, faint on the cloth.
    head = {"name": "HeadString", "position": [0, 0, CUE_Z], "components": [
        renderer("BoxRenderer", ORDER_CLOTH, size=[2 * HALF_W, 0.01, 0.035], color=[1, 1, 1, 0.12])]}
    spot = {"name": "FootSpot", "position": [0, 0, APEX_Z], "components": [
        renderer("SpriteRenderer", ORDER_CLOTH, sprite="circle", size=0.13, color=[1, 1, 1, 0.35])]}
    return {"name": "Decor", "children": [frame, lip, cloth, head, spot, {"name": "Sights", "children": sights}]}


def add_visuals(table):
    """Puts renderers on the table's nodes (by name) and adds the wood, cloth and sights."""
    def walk(node):
        yield node
        for child in node.get("children", []):
            yield from walk(child)

    for node in walk(table):
        name = node["name"]
        components = node.get("components", [])
        if name.startswith("Cushion") and name != "Cushions":
            components.append(renderer("BoxRenderer", ORDER_CUSHION, color=CUSHION, bevel=True, shadow=True,
                                       taper=0.22))
        elif name.startswith("PocketCorner"):
            # The hole sits a little outside the corner, so the cushion noses frame its mouth.
            x, _, z = node["position"]
            out = 0.14 / math.sqrt(2)
            components.append(renderer("DiscRenderer", ORDER_POCKET, color=HOLE, radius=0.62, rimColor=HOLE_RIM,
                                       rimWidth=0.07, offset=[math.copysign(out, x), 0, math.copysign(out, z)]))
        elif name.startswith("PocketSide"):
            components.append(renderer("DiscRenderer", ORDER_POCKET, color=HOLE, radius=0.56, rimColor=HOLE_RIM,
                                       rimWidth=0.07))
        elif name == "TrayFloor":
            components.append(renderer("BoxRenderer", ORDER_TRAY, color=TRAY_FLOOR, cornerRadius=0.1))
        elif name.startswith("Tray") and name != "Tray":
            components.append(renderer("BoxRenderer", ORDER_TRAY + 1, color=TRAY_WALL, cornerRadius=0.08, bevel=True))
        elif node.get("tag") == "Ball":
            if name == "WhiteBall":
                components.append({"type": "SphereRenderer", "color": CUE_BALL})
            else:
                n = int(name[len("Ball"):])
                components.append({"type": "SphereRenderer", "color": BALL_COLORS[n if n <= 8 else n - 8],
                                   "stripe": n > 8, "number": n})
        elif name == "Hand":
            for c in components:
                if c["type"] == "SpriteRenderer":
                    c["sortingOrder"] = ORDER_HAND
        if components and "components" not in node:
            node["components"] = components
    table["children"].insert(0, decor())


def scene(name, controller):
    positions = rack_positions()
    balls = [ball(f"Ball{n}", n, positions[n]) for n in range(1, 16)]
    balls.append(ball("WhiteBall", -1, (0.0, R, CUE_Z), white=True))
    table = {
        "name": "Table",
        "components": [{"type": "TableManager", "ballMinSpeed": MIN_SPEED},
                       {"type": "PlayingSurface", "xRange": [-HALF_W, HALF_W], "zRange": [-HALF_L, HALF_L],
                        "height": 0.0}],
        "children": [
            box("Felt", (0, -0.5, 0), (2 * (HALF_W + RAIL + 0.1), 1.0, 2 * (HALF_L + RAIL + 0.1)), layer=LAYER_FELT,
                bounce=0.0, friction=1.0),
            {"name": "Cushions", "children": cushions()},
            {"name": "Pockets", "children": pockets()},
            {"name": "Balls", "children": balls},
            tray(),
        ],
    }
    add_visuals(table)
    return {
        "name": name,
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0.22, 30, 0], "rotation": [90, 90, 0],
             "components": [{"type": "Camera", "orthographicSize": 9.0, "backgroundColor": [0.06, 0.08, 0.1, 1]}]},
            {"name": "Physics", "components": [dict({"type": "PhysicsSettings", "gravity": [0, -GRAVITY, 0]}, **FELT)]},
            table,
            {"name": "AudioController", "components": [{"type": "AudioController"}]},
            {"name": "GameController", "components": [{"type": controller}],
             "children": [{"name": "AudioListenerPos", "position": [0, 6, 0]}]},
        ],
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    for name, controller in (("Game", "PZLBallPoolManager"), ("Table", "CoreBallPoolManager")):
        path = os.path.join(root, "Scenes", name + ".json")
        text = json.dumps(scene(name, controller), indent=2, ensure_ascii=False)
        # Short lists of numbers (positions, sizes, colours) read better on one line.
        text = re.sub(r"\[\s*([-0-9.eE,\s]+?)\s*\]", lambda m: "[" + ", ".join(m.group(1).split()).replace(",,", ",") + "]", text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        print("wrote", os.path.normpath(path), file=sys.stderr)


if __name__ == "__main__":
    main()
