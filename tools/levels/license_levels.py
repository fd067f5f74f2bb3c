#!/usr/bin/env python3
"""Writes licence levels 3 to 19 into data/levels/license.json.

Levels 0 to 2 (hand-made, played by tests/e2e/license_autopilot.txt) and everything above
the level list stay as they are; the generated levels replace whatever follows level 2 in
the "levels" array.

    python3 tools/levels/license_levels.py            # rewrite the file in place
    python3 tools/levels/license_levels.py --check    # exit 1 when the file is stale

A level is a drive through the town's crossings, given as the crossings it passes, one
leg of street between each two. Every leg is 60 m from crossing centre to crossing
centre and is driven in the right-hand lane, 2.5 m right of the street's centre line.
Along a leg, "s" is the distance past the crossing it leaves; the rule furniture keeps
to fixed stretches so that no two volumes overlap:

    s  8..14   no parking               s 16..24  speed limit
    s 19..25   stop or yield releasing a zebra crossing at s 29 (halt at s 26)
    s 24..34   double line; s 22..38 no passing, bicycle path; s 21..33 U-turn ban
    s 25..29   traffic light, or s 25..33 school zone
    s 34..44   the indicator of the turn at the leg's end (every turn has one)
    s 46..52   stop sign, or s 47..53 curve advisory, or s 50..54 light (halt 46..50)
    crossing   do-not-block over it; no entry on the arm the route does not take

Checkpoints sit in the lane at s 35 on the first leg, s 53 before each crossing and s 20
after it; the box (classic, or reverse with room past its mouth to back in) sits at s 45
of the last leg, a checkpoint 15 m before it. tests/app/license_campaign_test.cpp plays
every level with the autopilot.
"""

import json
import math
import pathlib

from level_file import options, options_line, write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVEL_FILE = ROOT / "data" / "levels" / "license.json"
KEEP = 3  # hand-made levels at the head of the list
LANE = 2.5


def unit(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return (dx / n, dz / n)


def yaw_of(d):
    return round(math.degrees(math.atan2(d[0], d[1])))


class Leg:
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.d = unit(a, b)
        self.r = (self.d[1], -self.d[0])  # right of the heading
        self.yaw = yaw_of(self.d)

    def at(self, s, lateral=LANE):
        """A point s metres past the leg's first crossing, `lateral` right of the centre line."""
        return [self.a[0] + self.d[0] * s + self.r[0] * lateral, 0,
                self.a[1] + self.d[1] * s + self.r[1] * lateral]

    def volume(self, s0, s1, across=5, lateral=LANE, height=3, yaw=None):
        return {"position": self.at(0.5 * (s0 + s1), lateral), "size": [across, height, s1 - s0],
                "yaw": self.yaw if yaw is None else yaw}


def turn_side(d1, d2):
    cross = d1[0] * d2[1] - d1[1] * d2[0]
    if abs(cross) < 1e-6:
        return None
    return "left" if cross > 0 else "right"


class Level:
    def __init__(self, description, nodes, rules, box="classic", start_s=10):
        self.description = description
        self.legs = [Leg(nodes[i], nodes[i + 1]) for i in range(len(nodes) - 1)]
        self.rules_by_leg = rules
        self.box = box
        self.start_s = start_s

    def json(self):
        legs = self.legs
        route, rules = [], []
        first = legs[0]

        def checkpoint(leg, s):
            route.append({"position": leg.at(s), "size": [6, 3, 2], "yaw": leg.yaw})

        for i, leg in enumerate(legs):
            last = i == len(legs) - 1
            if i == 0:
                checkpoint(leg, 35)
            else:
                checkpoint(leg, 20)
            if last:
                if self.box != "reverse":
                    checkpoint(leg, 30)
            else:
                checkpoint(leg, 53)
            side = None if last else turn_side(leg.d, legs[i + 1].d)
            for token in self.rules_by_leg[i] if i < len(self.rules_by_leg) else []:
                rules.extend(self.furniture(i, leg, token))
            if side:
                rules.append(dict({"kind": "IndicatorChecker", "name": "Signal%s%d" % (
                    side.capitalize(), i)}, **leg.volume(34, 44), side=side))
        box_leg = legs[-1]
        box = {"kind": self.box, "position": box_leg.at(45), "yaw": box_leg.yaw}
        if self.box == "reverse":
            # Entered backwards: the car passes it and backs in from beyond its mouth.
            box["position"] = box_leg.at(33)
        check_apart(self.description, rules)
        return {
            "description": self.description,
            "start": {"position": first.at(self.start_s), "yaw": first.yaw},
            "route": route,
            "boxes": [box],
            "rules": rules,
        }

    def furniture(self, i, leg, token):
        kind, args = token[0], token[1:]
        n = "%d" % i
        if kind == "limit":
            limit = args[0]
            return [dict({"kind": "SpeedLimitSign", "name": "SpeedLimit%d_%s" % (limit, n)},
                         **leg.volume(16, 24), speedLimit=limit)]
        if kind == "school":
            return [dict({"kind": "SchoolSpeedLimit", "name": "SchoolZone" + n},
                         **leg.volume(25, 33))]
        if kind == "light":
            v = leg.volume(25, 29)
            return [dict({"kind": "TrafficLightManager", "name": "Light" + n}, **v,
                         halt={"position": leg.at(27, 0), "size": [10, 2, 2], "yaw": leg.yaw},
                         lamps=leg.at(27, 6))]
        if kind == "light_end":
            v = leg.volume(50, 54)
            return [dict({"kind": "TrafficLightManager", "name": "CrossingLight" + n}, **v,
                         halt=leg.volume(46, 50, height=2))]
        if kind == "stop":
            return [dict({"kind": "StopSign", "name": "Stop" + n}, **leg.volume(46, 52))]
        if kind == "curve":
            return [dict({"kind": "CurveAdvisorySpeed", "name": "Curve" + n},
                         **leg.volume(47, 53))]
        if kind in ("yield_zebra", "stop_zebra"):
            crossing = "Crossing" + n
            sign = "YieldSign" if kind == "yield_zebra" else "StopSign"
            # Pedestrians walk from the right-hand kerb across to beyond the far kerb.
            people = [{"path": [leg.at(28.5, 7), leg.at(28.5, -7)], "speed": 1.4},
                      {"path": [leg.at(29.5, 6.5), leg.at(29.5, -7)], "speed": 1.2}]
            return [
                dict({"kind": sign, "name": sign + n}, **leg.volume(19, 25),
                     zebraCrossing=crossing),
                dict({"kind": "ZebraCrossingPeople", "name": crossing},
                     **leg.volume(27.5, 30.5, across=10, lateral=0, height=0.1),
                     pedestrians=people,
                     peopleHalt={"position": leg.at(29, -8.5), "size": [4, 2, 4],
                                 "yaw": leg.yaw},
                     trafficHalt=leg.volume(25.25, 26.75, height=2)),
            ]
        if kind == "noparking":
            return [dict({"kind": "NoParkingSign", "name": "NoParking" + n}, **leg.volume(8, 14))]
        if kind == "doubleline":
            return [dict({"kind": "DoubleLine", "name": "DoubleLine" + n},
                         **leg.volume(24, 34, across=0.4, lateral=0))]
        if kind == "nopass":
            return [dict({"kind": "DonotPassSign", "name": "NoPassing" + n},
                         **leg.volume(22, 38, across=3.5, lateral=-2.5))]
        if kind == "bike":
            return [dict({"kind": "BikePathOnly", "name": "BikePath" + n},
                         **leg.volume(22, 38, across=1.5, lateral=-4))]
        if kind == "uturn":
            gates = [leg.volume(28, 30), leg.volume(24, 26, lateral=-LANE,
                                                    yaw=(leg.yaw + 180 + 180) % 360 - 180)]
            return [dict({"kind": "U_Turn", "name": "NoUTurn" + n},
                         **leg.volume(21, 33, across=10, lateral=0), gates=gates)]
        if kind == "donotblock":
            return [{"kind": "DonotBlock", "name": "KeepClear" + n,
                     "position": [leg.b[0], 0, leg.b[1]], "size": [10, 3, 10]}]
        if kind == "noentry":
            # On the arm of the leg's end crossing the route does not take: opposite the
            # turn, or on the left of a straight crossing.
            nxt = self.legs[i + 1]
            side = turn_side(leg.d, nxt.d)
            arms = [(-nxt.d[0], -nxt.d[1])] if side else [(-leg.r[0], -leg.r[1])]
            if side == "right":
                arms.append(leg.d)  # a right turn keeps clear of the arm straight on
            arms = [a for a in arms if all(abs(leg.b[k] + a[k] * 9) <= 60 for k in (0, 1))]
            if not arms:
                raise SystemExit("level %s: no arm free for a no-entry sign" % self.description)
            arm = arms[0]
            pos = [leg.b[0] + arm[0] * 9, 0, leg.b[1] + arm[1] * 9]
            return [{"kind": "DonotEnterSign", "name": "NoEntry" + n, "position": pos,
                     "size": [10, 3, 6], "yaw": yaw_of(arm)}]
        raise SystemExit("unknown furniture " + kind)


def footprint(v):
    # Every yaw here is a multiple of 90 degrees, so footprints are axis-aligned.
    quarter = round(v.get("yaw", 0) / 90) % 2
    sx, sz = (v["size"][2], v["size"][0]) if quarter else (v["size"][0], v["size"][2])
    x, z = v["position"][0], v["position"][2]
    return (x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2)


def check_apart(description, rules):
    """No two rule volumes of a level share ground: each judges the car on its own."""
    boxes = [(r["name"], footprint(r)) for r in rules]
    for i, (na, a) in enumerate(boxes):
        for nb, b in boxes[i + 1:]:
            if a[0] < b[1] - 1e-6 and b[0] < a[1] - 1e-6 and a[2] < b[3] - 1e-6 and \
                    b[2] < a[3] - 1e-6:
                raise SystemExit("%s: %s overlaps %s" % (description, na, nb))


def levels():
    L = Level
    out = [
        # 3: one right turn, then straight over a crossing.
        L("Keep under 40, signal right, stop and turn right, then park.",
          [(-60, 60), (0, 60), (0, 0), (0, -60)],
          [[("limit", 40), ("stop",)], [("noparking",)], []]),
        # 4: one left turn, then straight over a crossing.
        L("Slow down for the school, signal left, wait for green and turn left.",
          [(60, -60), (60, 0), (0, 0), (-60, 0)],
          [[("school",), ("light_end",)], [("limit", 40)], []]),
        # 5: yield to the pedestrians.
        L("Yield to the pedestrians, signal right at the stop sign and park on the next street.",
          [(-60, -60), (-60, 0), (0, 0), (60, 0)],
          [[("yield_zebra",), ("stop",)], [("limit", 80), ("doubleline",)], []]),
        # 6: straight through, then right.
        L("Keep to 80, do not block the crossing, stop, signal right and park.",
          [(0, -60), (0, 0), (0, 60), (60, 60)],
          [[("limit", 80), ("donotblock",)], [("light",), ("stop",), ("noentry",)],
           [("noparking",)]]),
        # 7: left then straight.
        L("Signal left, take the curve slowly, keep off the double line and park.",
          [(60, 60), (60, 0), (0, 0), (-60, 0)],
          [[("limit", 40), ("curve",)], [("doubleline",), ("stop",)], [("limit", 80)]],
          box="reverse"),
        # 8: two turns.
        L("Two turns: signal each one, stop at the sign, wait for the light.",
          [(0, -60), (0, 0), (60, 0), (60, 60)],
          [[("limit", 40), ("stop",), ("noentry",)], [("noparking",), ("uturn",), ("curve",)],
           [("light",)]]),
        # 9: night, two turns with a crossing.
        L("Stop for the pedestrians, signal left and right, and park at the end.",
          [(60, 60), (0, 60), (0, 0), (-60, 0)],
          [[("stop_zebra",), ("light_end",)], [("doubleline",), ("stop",)],
           [("noparking",), ("limit", 40)]]),
        # 10: right, left.
        L("A no-entry street on the way: signal, stop, yield and park.",
          [(-60, -60), (0, -60), (0, 0), (60, 0)],
          [[("limit", 80), ("stop",)], [("yield_zebra",), ("light_end",), ("noentry",)],
           [("nopass",)]]),
        # 11: three turns.
        L("Round the block: three turns, each signalled, and a school on the way.",
          [(0, 60), (0, 0), (-60, 0), (-60, -60), (0, -60)],
          [[("limit", 40), ("stop",), ("noentry",)], [("school",), ("curve",)],
           [("doubleline",), ("light_end",)], [("noparking",)]]),
        # 12: long straight with a light and a U-turn ban.
        L("No U-turn, no parking and two lights: keep going, signal left and park.",
          [(60, -60), (60, 0), (60, 60), (0, 60)],
          [[("limit", 80), ("light",), ("donotblock",)], [("noparking",), ("uturn",),
           ("light_end",)], [("noparking",)]],
          box="reverse"),
        # 13: S route.
        L("Left, right, left: signal every turn, mind the crossing and the bicycle path.",
          [(-60, 60), (-60, 0), (0, 0), (0, -60), (60, -60)],
          [[("limit", 40), ("bike",), ("stop",)], [("yield_zebra",), ("curve",)],
           [("doubleline",), ("stop",), ("noentry",)], [("noparking",)]]),
        # 14: night, four legs.
        L("At night: slow for the school, stop for the pedestrians, two lights, park.",
          [(0, -60), (0, 0), (-60, 0), (-60, 60), (0, 60)],
          [[("limit", 40), ("school",), ("light_end",)], [("stop_zebra",), ("curve",)],
           [("noparking",), ("light",), ("stop",)], [("doubleline",)]]),
        # 15: five legs.
        L("Across town: no entry, no passing, a U-turn ban and four signalled turns.",
          [(60, 60), (60, 0), (0, 0), (0, -60), (-60, -60), (-60, 0)],
          [[("limit", 80), ("light",), ("stop",), ("noentry",)], [("nopass",), ("curve",)],
           [("noparking",), ("uturn",), ("stop",)], [("yield_zebra",), ("light_end",)],
           [("limit", 40)]]),
        # 16: five legs, a straight crossing kept clear.
        L("Keep the crossing clear, yield, stop, wait for green and park in reverse.",
          [(-60, -60), (-60, 0), (-60, 60), (0, 60), (0, 0), (60, 0)],
          [[("limit", 40), ("light",), ("donotblock",)], [("yield_zebra",), ("stop",)],
           [("school",), ("curve",)], [("doubleline",), ("light_end",)], [("noparking",)]],
          box="reverse"),
        # 17: six legs.
        L("The long loop: every rule of the road on six streets and five turns.",
          [(0, 60), (0, 0), (60, 0), (60, -60), (0, -60), (-60, -60), (-60, 0)],
          [[("limit", 40), ("stop",), ("noentry",)], [("nopass",), ("light_end",)],
           [("school",), ("curve",)], [("yield_zebra",), ("donotblock",)],
           [("uturn",), ("stop",)], [("limit", 80), ("bike",)]]),
        # 18: six legs.
        L("Night and day drivers: two crossings, two lights, a U-turn ban and six streets.",
          [(-60, 60), (0, 60), (60, 60), (60, 0), (0, 0), (0, -60), (60, -60)],
          [[("stop_zebra",), ("donotblock",)], [("limit", 80), ("doubleline",), ("light_end",)],
           [("school",), ("curve",)], [("noparking",), ("uturn",), ("stop",)],
           [("yield_zebra",), ("light_end",)], [("limit", 40)]]),
        # 19: night, the final test.
        L("The final test: seven streets, every sign, signal and light, then park in reverse.",
          [(60, -60), (0, -60), (-60, -60), (-60, 0), (0, 0), (0, 60), (60, 60), (60, 0)],
          [[("limit", 80), ("light",), ("donotblock",)], [("yield_zebra",), ("stop",)],
           [("school",), ("light_end",)], [("noparking",), ("uturn",), ("curve",)],
           [("stop_zebra",), ("stop",)], [("doubleline",), ("light_end",)], [("limit", 40)]],
          box="reverse"),
    ]
    levels = [l.json() for l in out]
    for i, level in enumerate(levels, start=KEEP):
        level["options"] = license_options(i)
    return levels


# Levels 10-19 are driven past the file's parked generic traffic.
def license_options(index):
    return options(useGenericTraffic=10 <= index <= 19)


def tidy(value):
    """Whole numbers written without a fraction, the rest to the centimetre."""
    if isinstance(value, float):
        value = round(value, 2)
        return int(value) if value == int(value) else value
    if isinstance(value, list):
        return [tidy(v) for v in value]
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    return value


def level_text(level):
    """One level in the file's layout: one line per checkpoint, box and rule."""
    level = tidy(level)
    head = ['      "description": %s' % json.dumps(level["description"]),
            '      "start": %s' % json.dumps(level["start"]),
            options_line(level["options"])]
    for key in ("route", "boxes", "rules"):
        items = ",\n".join("        " + json.dumps(i) for i in level[key])
        head.append('      "%s": [\n%s\n      ]' % (key, items))
    return "    {\n" + ",\n".join(head) + "\n    }"


def main():
    write_or_check(LEVEL_FILE, KEEP, [level_text(l) for l in levels()])


if __name__ == "__main__":
    main()
