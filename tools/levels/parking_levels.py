#!/usr/bin/env python3
"""Writes parking levels 4 to 29 into data/levels/parking.json.

Levels 0 to 3 (hand-made, used by the scripts) and everything above the level list stay
as they are; the generated levels replace whatever follows level 3 in the "levels" array.

    python3 tools/levels/parking_levels.py            # rewrite the file in place
    python3 tools/levels/parking_levels.py --check    # exit 1 when the file is stale

Every level is played inside the fence (x -40..40, z -50..120) in both environments, so
its content keeps to the driving lane |x| <= 20, z -45..112, clear of the lamps, parked
cars and carts the environments put at |x| >= 25. Boxes are 3 x 5.5 m; a parked car
beside a box stands 3 m from its axis, leaving 0.6 m each side of a centred car.

Two layout habits keep every level drivable by a careful driver (and the autopilot test,
tests/app/parking_campaign_test.cpp, proves each one):
  - a box between parked cars is the level's last, or the next box lies straight on along
    its axis: a car leaving the slot with the wheel turned would swing into a neighbour;
  - a reverse box is framed by cones, not cars: backing in starts from a pose beside the
    box's mouth, 5 m off its axis, which would pass a parked neighbour within a hand's width.
"""

import json
import pathlib

from level_file import options, options_line, write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVEL_FILE = ROOT / "data" / "levels" / "parking.json"
KEEP = 4  # hand-made levels at the head of the list

CONE = [1, 0.5, 0]
CAR_COLOURS = [[0.2, 0.3, 0.7], [0.7, 0.2, 0.2], [0.85, 0.85, 0.8], [0.15, 0.15, 0.15],
               [0.2, 0.55, 0.3]]


class Level:
    def __init__(self, description, start=(0, -40), yaw=0):
        self.data = {
            "description": description,
            "start": {"position": [start[0], 0, start[1]], "yaw": yaw},
            "route": [],
            "boxes": [],
        }
        self.obstacles = []

    def checkpoint(self, x, z, yaw=0, width=6):
        self.data["route"].append({"position": [x, 0, z], "size": [width, 3, 2], "yaw": yaw})
        return self

    def box(self, kind, x, z, yaw=0):
        self.data["boxes"].append({"kind": kind, "position": [x, 0, z], "yaw": yaw})
        return self

    def car(self, x, z, yaw=0):
        n = sum(1 for o in self.obstacles if o["tag"] == "Car")
        self.obstacles.append({
            "name": "ParkedCar%d" % n, "position": [x, 0, z], "size": [1.8, 1.5, 4.4],
            "yaw": yaw, "tag": "Car", "color": CAR_COLOURS[n % len(CAR_COLOURS)]})
        return self

    def flank(self, x, z, yaw=0, gap=3.0):
        """Parked cars either side of a box with this centre and heading."""
        if yaw % 180 == 0:
            self.car(x - gap, z, yaw).car(x + gap, z, yaw)
        else:
            self.car(x, z - gap, yaw).car(x, z + gap, yaw)
        return self

    def frame(self, x, z, half_width=2.4):
        """Cones along both long sides of a box heading +z or -z."""
        for dx in (-half_width, half_width):
            for dz in (-2.5, 0, 2.5):
                self.cone(x + dx, z + dz)
        return self

    def cone(self, x, z):
        self.obstacles.append({
            "name": "Cone_%g_%g" % (x, z), "position": [x, 0, z], "size": [0.5, 0.8, 0.5],
            "tag": "Barrier", "color": CONE})
        return self

    def cones(self, x, z0, z1, step=10):
        z = z0
        while z <= z1:
            self.cone(x, z)
            z += step
        return self

    def barrier(self, x, z, width, depth=0.6):
        """A solid barrier wall across (width along x) or along (depth along z) the lane."""
        n = sum(1 for o in self.obstacles if o["name"].startswith("Barrier"))
        self.obstacles.append({
            "name": "Barrier%d" % n, "position": [x, 0, z], "size": [width, 1.0, depth],
            "tag": "Barrier", "color": [0.9, 0.9, 0.9]})
        return self

    def json(self):
        out = dict(self.data)
        if self.obstacles:
            out["obstacles"] = self.obstacles
        return out


def levels():
    out = []
    L = Level

    # 4-7: single boxes, then short sequences on an open lot.
    out.append(L("Park in the neon box.").checkpoint(0, -25).box("neon", 5, 25))
    out.append(L("Park in the box on the left.").checkpoint(0, -25).box("classic", -10, 30, -90))
    out.append(L("Follow the checkpoints, then park in the neon box.")
               .checkpoint(5, -20).checkpoint(-5, 10).checkpoint(0, 40).box("neon", 0, 75))
    out.append(L("Park in both boxes, then finish in the neon box.")
               .checkpoint(0, -25).box("classic", 0, 0).box("classic", 6, 30)
               .box("neon", 0, 60))

    # 8-11: a reverse box, then parked cars either side of the box.
    out.append(L("Drive past the box, then back into it.")
               .checkpoint(0, -25).box("reverse", -6, 35))
    out.append(L("Park between the cars. Touching one ends the level.")
               .checkpoint(0, -25).checkpoint(0, 10).box("classic", 0, 35).flank(0, 35))
    out.append(L("Park in the box, then back into the second one.")
               .checkpoint(0, -25).box("classic", 0, 0).box("reverse", 6, 40))
    out.append(L("Finish in the neon box between the cars.")
               .checkpoint(-5, -25).checkpoint(5, 15).box("neon", 5, 45).flank(5, 45))

    # 12-15: barriers along the lane, longer sequences.
    out.append(L("Keep between the cones and park in the three boxes.")
               .checkpoint(0, -25).box("classic", 0, 0).box("classic", -5, 30)
               .box("classic", 0, 60).cones(-12, -30, 70).cones(12, -30, 70))
    out.append(L("Weave round the barriers, then park in the box on the right.")
               .checkpoint(0, -25).checkpoint(-8, 5).checkpoint(8, 35).checkpoint(0, 60)
               .box("classic", 8, 85, 90).barrier(5, 5, 10).barrier(-5, 35, 10))
    out.append(L("Park between the cars, then finish in the neon box.")
               .checkpoint(0, -25).box("classic", 0, 5).flank(0, 5)
               .box("neon", 0, 40))
    out.append(L("Back into the box between the cones.")
               .checkpoint(0, -25).box("reverse", -6, 35).frame(-6, 35))

    # 16-19: mixed sequences.
    out.append(L("Park in the four boxes in turn.")
               .checkpoint(0, -25).box("classic", 0, -5).box("classic", 6, 20, 180)
               .box("classic", 0, 45).box("classic", -8, 70, -90))
    out.append(L("Two boxes between cars, then the neon box.")
               .checkpoint(0, -25).box("classic", 5, 0).box("classic", 0, 35).flank(0, 35)
               .box("neon", 0, 70).flank(0, 70))
    out.append(L("Park in two boxes, then back into the last one between the cones.")
               .checkpoint(0, -25).box("classic", 0, 0).box("classic", 5, 25)
               .box("reverse", -4, 60).frame(-4, 60))
    out.append(L("Through the barrier gap, then park in the three boxes.")
               .checkpoint(0, -25).checkpoint(0, -5, width=4).barrier(-8, -5, 12)
               .barrier(8, -5, 12).box("classic", 0, 20).box("classic", -6, 45)
               .box("neon", 0, 75))

    # 20-23: tighter rows and barriers together.
    out.append(L("Park in the row of cars, then finish in the neon box.")
               .checkpoint(0, -25).box("classic", 0, 5).flank(0, 5).car(6, 5).car(-6, 5)
               .box("neon", 0, 45).cones(-10, -30, 60).cones(10, -30, 60))
    out.append(L("Weave through the barriers and back into the box.")
               .checkpoint(0, -25).checkpoint(-7, 0).checkpoint(5, 25)
               .barrier(4, 0, 10).barrier(-4, 25, 10).box("reverse", -4, 55))
    out.append(L("Park in the three boxes between the cars.")
               .checkpoint(0, -25).box("classic", 0, 0).flank(0, 0)
               .box("classic", 0, 30).flank(0, 30).box("classic", 0, 60).flank(0, 60)
               .car(-6, 60).car(6, 60))
    out.append(L("Park in two boxes, back into the third, then the neon box.")
               .checkpoint(0, -25).box("classic", 0, -5).box("classic", -5, 20)
               .box("reverse", 5, 50).box("neon", 0, 85))

    # 24-29: the long levels: every kind of box, rows of cars, cones and barriers.
    out.append(L("Keep in the coned lane and park in the four boxes.")
               .checkpoint(0, -25).box("classic", 0, -5).flank(0, -5)
               .box("classic", 0, 25).box("classic", -4, 55).flank(-4, 55)
               .box("neon", -4, 90).cones(-11, -35, 100).cones(11, -35, 100))
    out.append(L("Through the gap, between the cars, and back into the last box.")
               .checkpoint(0, -25).checkpoint(0, -5, width=4).barrier(-8, -5, 12)
               .barrier(8, -5, 12).box("classic", 0, 20).flank(0, 20)
               .box("classic", 0, 50).box("reverse", -6, 80).frame(-6, 80))
    out.append(L("Five boxes in turn; the last one is neon.")
               .checkpoint(0, -25).box("classic", 0, -5).box("classic", 5, 22)
               .flank(5, 22).box("classic", 5, 47).box("classic", -2, 72).flank(-2, 72)
               .box("neon", -2, 102))
    out.append(L("Weave round the barriers, park in the row, and back into the box.")
               .checkpoint(0, -25).checkpoint(-8, 0).checkpoint(8, 25)
               .barrier(5, 0, 10).barrier(-5, 25, 10)
               .box("classic", 0, 50).flank(0, 50).car(6, 50).car(-6, 50)
               .box("reverse", -4, 85, 90))
    out.append(L("Every kind of box, between cars and cones.")
               .checkpoint(0, -25).box("classic", 0, -5).flank(0, -5)
               .box("reverse", 0, 35, 180).box("classic", 0, 65).flank(0, 65)
               .box("neon", 0, 100).cones(-14, -35, 105).cones(14, -35, 105))
    out.append(L("The last lot: through the gap, two rows of cars, a reverse box, the neon box.")
               .checkpoint(0, -25).checkpoint(0, -8, width=4).barrier(-8, -8, 12)
               .barrier(8, -8, 12).box("classic", 0, 15).flank(0, 15)
               .box("classic", 0, 40).flank(0, 40).box("reverse", 5, 72).frame(5, 72)
               .box("neon", 0, 105).cones(-15, 20, 100).cones(15, 20, 100))
    levels = [l.json() for l in out]
    for i, level in enumerate(levels, start=KEEP):
        level["options"] = parking_options(i)
    return levels


# Parking levels hide both indicator buttons (no turn is judged in a car park); three of
# them open with the camera fly-over.
FLYOVER_LEVELS = (4, 14, 24)


def parking_options(index):
    return options(rightIndicator=True, leftIndicator=True,
                   hasParkingCutscene=index in FLYOVER_LEVELS)


def tidy(value):
    """Whole numbers written without a fraction, the rest to the centimetre."""
    if isinstance(value, float):
        return int(value) if value == int(value) else round(value, 2)
    if isinstance(value, list):
        return [tidy(v) for v in value]
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    return value


def level_text(level):
    """One level in the file's layout: one line per checkpoint, box and obstacle."""
    level = tidy(level)
    lines = ["    {"]
    head = []
    head.append('      "description": %s' % json.dumps(level["description"]))
    head.append('      "start": %s' % json.dumps(level["start"]))
    head.append(options_line(level["options"]))
    for key in ("route", "boxes", "obstacles"):
        if key not in level:
            continue
        items = ",\n".join("        " + json.dumps(i) for i in level[key])
        head.append('      "%s": [\n%s\n      ]' % (key, items))
    lines.append(",\n".join(head))
    lines.append("    }")
    return "\n".join(lines)


def main():
    write_or_check(LEVEL_FILE, KEEP, [level_text(l) for l in levels()])


if __name__ == "__main__":
    main()
