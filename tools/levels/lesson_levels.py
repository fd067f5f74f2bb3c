#!/usr/bin/env python3
"""Writes the lesson levels of the Day town into data/levels/day.json.

Levels 0 to 3 (hand-made, used by the scripts) are kept as they stand in the file; the
generated levels 4 to 29 replace whatever follows them. Only the "levels" array is
rewritten: every byte above and below it stays as it is.

    python3 tools/levels/lesson_levels.py            # rewrite the file in place
    python3 tools/levels/lesson_levels.py --check    # exit 1 when the file is stale

Level k teaches lesson k of data/lessons.json: its route meets that lesson's sign first
(a checker's own furniture, or a plain sign post for a sign no checker judges, followed
by the rules that go with it), then rules of earlier lessons. Routes keep to the lanes of
the town (traffic on the right, 2.5 m off a street's centre line), turn only at the nine
crossings with a checkpoint 7 m before the crossing centre and one 20 m after it, and end
in a box on the lane or, for a reverse box (always a level's last), on the street's centre
line: 2.6 m wide, it leaves the traffic of both lanes room to pass (a traffic car through
its entry gate would count as a wrong entry). Everything stays clear of the buildings,
which stand 12 m off every street centre line. Every level has a tutorial volume (the
sign guide of its lesson) on the start's lane just ahead of the first sign it meets.
"""

import json
import pathlib
import sys

from level_file import options

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVEL_FILE = ROOT / "data" / "levels" / "day.json"
KEEP = 4  # hand-made levels at the head of the list

YAW = {"N": 0, "E": 90, "S": 180, "W": -90}
SIGN = {"N": 1, "E": 1, "S": -1, "W": -1}  # along-coordinate direction of travel


def lane(h, street, along, off=0.0):
    """World (x, z) of a point on the lane heading h of a street; off moves it to the right."""
    if h == "N":
        return (street + 2.5 + off, along)
    if h == "S":
        return (street - 2.5 - off, along)
    if h == "E":
        return (along, street - 2.5 - off)
    return (along, street + 2.5 + off)


def num(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


class Level:
    def __init__(self, description, h, street, along):
        x, z = lane(h, street, along)
        self.data = {
            "description": description,
            "start": {"position": [num(x), 0, num(z)], "yaw": YAW[h]},
            "options": options(),
            "route": [],
            "boxes": [],
        }
        self.h, self.street = h, street
        self.signs, self.rules, self.obstacles = [], [], []

    # ---- route ----
    def cp(self, along):
        x, z = lane(self.h, self.street, along)
        self.data["route"].append(
            {"position": [num(x), 0, num(z)], "size": [6, 3, 2], "yaw": YAW[self.h]})
        return self

    def turn(self, cross_along, new_h, new_street):
        """Turn at the crossing cross_along on this leg into new_street heading new_h."""
        self.cp(cross_along - 7 * SIGN[self.h])
        cross_new = self.street  # the crossing on the new street lies at the old street
        self.h, self.street = new_h, new_street
        self.cp(cross_new + 20 * SIGN[new_h])
        return self

    def box(self, kind, along):
        x, z = lane(self.h, self.street, along)
        self.data["boxes"].append({"kind": kind, "position": [num(x), 0, num(z)],
                                   "yaw": YAW[self.h]})
        return self

    def reverse_box(self, along):
        """A reverse box on the centre line, narrowed so that the traffic of both lanes
        passes clear of it and of its entry gate."""
        x, z = lane(self.h, self.street, along, -2.5)
        self.data["boxes"].append({"kind": "reverse", "position": [num(x), 0, num(z)],
                                   "yaw": YAW[self.h], "size": [2.6, 0.05, 5.5]})
        return self

    # ---- furniture ----
    def volume(self, a0, a1, width=5, off=0.0):
        x, z = lane(self.h, self.street, (a0 + a1) / 2, off)
        return {"position": [num(x), 0, num(z)], "size": [width, 3, abs(a1 - a0)],
                "yaw": YAW[self.h]}

    def rule(self, kind, name, a0, a1, width=5, off=0.0, **extra):
        r = {"kind": kind, "name": name}
        r.update(self.volume(a0, a1, width, off))
        r.update(extra)
        self.rules.append(r)
        return self

    def post(self, name, picture, along):
        """A plain sign post on the kerb, 3.5 m right of the lane, facing the driver."""
        x, z = lane(self.h, self.street, along, 3.5)
        self.signs.append({"name": name, "picture": picture, "position": [num(x), 0, num(z)],
                           "yaw": YAW[self.h]})
        return self

    def stop(self, name, cross, zebra=None):
        """A stop sign 6..12 m before a crossing centre (or a zebra crossing)."""
        d = SIGN[self.h]
        extra = {"zebraCrossing": zebra} if zebra else {}
        return self.rule("StopSign", name, cross - 12 * d, cross - 6 * d, **extra)

    def light(self, name, cross):
        """A traffic light 6..10 m before a crossing centre, traffic halting 11..13 m."""
        d = SIGN[self.h]
        r = {"kind": "TrafficLightManager", "name": name}
        r.update(self.volume(cross - 10 * d, cross - 6 * d))
        r["halt"] = {k: v for k, v in self.volume(cross - 13 * d, cross - 11 * d).items()}
        r["halt"]["size"][1] = 2
        self.rules.append(r)
        return self

    def indicator(self, name, cross, side):
        d = SIGN[self.h]
        return self.rule("IndicatorChecker", name, cross - 22 * d, cross - 8 * d, side=side)

    def speed(self, name, a0, limit=80):
        d = SIGN[self.h]
        return self.rule("SpeedLimitSign", name, a0, a0 + 8 * d, speedLimit=limit)

    def school(self, name, a0):
        return self.rule("SchoolSpeedLimit", name, a0, a0 + 10 * SIGN[self.h])

    def curve(self, name, cross):
        d = SIGN[self.h]
        return self.rule("CurveAdvisorySpeed", name, cross - 13 * d, cross - 7 * d)

    def no_parking(self, name, a0):
        return self.rule("NoParkingSign", name, a0, a0 + 8 * SIGN[self.h])

    def keep_clear(self, name, cx, cz):
        self.rules.append({"kind": "DonotBlock", "name": name, "position": [cx, 0, cz],
                           "size": [10, 3, 10]})
        return self

    def no_entry(self, name, cx, cz, arm):
        """A no-entry volume on one arm of a crossing (the route never takes it)."""
        dx, dz = {"N": (0, 9), "S": (0, -9), "E": (9, 0), "W": (-9, 0)}[arm]
        self.rules.append({"kind": "DonotEnterSign", "name": name,
                           "position": [cx + dx, 0, cz + dz], "size": [10, 3, 6],
                           "yaw": 0 if arm in "NS" else 90})
        return self

    def no_pass(self, name, a0, a1):
        """No passing: the oncoming lane beside this stretch."""
        return self.rule("DonotPassSign", name, a0, a1, width=4, off=-5)

    def double_line(self, name, a0, a1):
        return self.rule("DoubleLine", name, a0, a1, width=0.4, off=-2.5)

    def bike_path(self, name, a0, a1):
        """The bike path along the far edge of the oncoming lane."""
        return self.rule("BikePathOnly", name, a0, a1, width=1.5, off=-6.5)

    def road_block(self, name, a0):
        return self.rule("RoadBlocker", name, a0, a0 + 4 * SIGN[self.h])

    def barrier(self, name, a0, a1, off=4.5, width=1.5):
        """A barrier along the road: by default on the kerb beside this lane, where it
        stands clear of every lane of the traffic; off -2.5 puts it on the centre line."""
        x, z = lane(self.h, self.street, (a0 + a1) / 2, off)
        along_x = self.h in "EW"
        size = [abs(a1 - a0), 1, width] if along_x else [width, 1, abs(a1 - a0)]
        self.obstacles.append({"name": name, "position": [num(x), 0, num(z)], "size": size,
                               "tag": "Barrier"})
        return self

    def no_u_turn(self, name, a0):
        """A U-turn ban on 12 m of the street: gate 0 on this lane, gate 1 on the other."""
        d = SIGN[self.h]
        mid = a0 + 6 * d
        cx, cz = lane(self.h, self.street, mid, -2.5)
        g0 = self.volume(mid + 2 * d - 1, mid + 2 * d + 1)
        back = {"N": "S", "S": "N", "E": "W", "W": "E"}[self.h]
        gx, gz = lane(back, self.street, mid - 2 * d)
        g1 = {"position": [num(gx), 0, num(gz)], "size": [5, 3, 2], "yaw": YAW[back]}
        self.rules.append({"kind": "U_Turn", "name": name, "position": [num(cx), 0, num(cz)],
                           "size": [10, 3, 12], "yaw": YAW[self.h], "gates": [g0, g1]})
        return self

    def crossing(self, sign_kind, name, at):
        """A zebra crossing at `at` released by a stop or yield sign before it: two people
        walk from the kerb on this lane's side across the whole street."""
        d = SIGN[self.h]
        zebra = name + "Crossing"
        if sign_kind == "StopSign":
            self.rule("StopSign", name, at - 10 * d, at - 4 * d, zebraCrossing=zebra)
        else:
            self.rule("YieldSign", name, at - 10 * d, at - 4 * d, zebraCrossing=zebra)
        cx, cz = lane(self.h, self.street, at, -2.5)  # street centre line
        people = []
        for k, (dz, speed) in enumerate(((-0.5, 1.4), (0.5, 1.2))):
            a = at + dz * d
            fx, fz = lane(self.h, self.street, a, 3.5 + 0.5 * k)
            tx, tz = lane(self.h, self.street, a, -9)
            people.append({"path": [[num(fx), 0, num(fz)], [num(tx), 0, num(tz)]], "speed": speed})
        hx, hz = lane(self.h, self.street, at, -10.5)
        halt = self.volume(at - 3 * d - 0.75, at - 3 * d + 0.75)
        halt["size"] = [5, 2, 1.5]
        across = 0 if self.h in "NS" else 90
        self.rules.append({
            "kind": "ZebraCrossingPeople", "name": zebra, "position": [num(cx), 0, num(cz)],
            "size": [10, 0.1, 3], "yaw": across,
            "pedestrians": people,
            "peopleHalt": {"position": [num(hx), 0, num(hz)], "size": [4, 2, 4]},
            "trafficHalt": halt})
        return self

    def done(self):
        if self.obstacles:
            self.data["obstacles"] = self.obstacles
        if self.signs:
            self.data["signs"] = self.signs
        if self.rules:
            self.data["rules"] = self.rules
        return self.data


def generated():
    out = []
    # 4 SPEED LIMIT 80 (night): the eastern street north, a stop at the middle crossing.
    out.append(Level("Keep below the speed limit of 80 on the eastern street and park.",
                     "N", 60, -50)
               .speed("SpeedLimit80", -44).cp(-25).stop("StopAtCrossing", 0).cp(15)
               .box("neon", 40).done())
    # 5 TRAFFIC SIGNAL: east along the southern street, a light before the left turn.
    out.append(Level("Wait for the green light, turn left and park.", "E", -60, -50)
               .indicator("SignalLeft", 0, "left").light("CrossingLight", 0)
               .turn(0, "N", 0).speed("SpeedLimit80", -34).box("neon", -20).done())
    # 6 PEDESTRIAN: south on the eastern street, people cross after the stop.
    out.append(Level("Stop at the zebra crossing and let the people cross.", "S", 60, 52)
               .crossing("StopSign", "StopForPeople", 30).cp(18)
               .light("CrossingLight", 0).cp(-15).box("neon", -40).done())
    # 7 NO PARKING: east along the middle street, through the middle crossing, right.
    out.append(Level("Do not stop in the no-parking zone; turn right and park.", "E", 0, -52)
               .no_parking("NoParkingWest", -44).cp(-25).stop("StopAtCrossing", 0).cp(20)
               .indicator("SignalRight", 60, "right").turn(60, "S", 60).box("neon", -40)
               .done())
    # 8 DO NOT ENTER: north on the western street past a closed side road.
    out.append(Level("The side road is closed: do not enter it, drive straight on and park.",
                     "N", -60, -50)
               .no_entry("NoEntryEast", -60, 0, "E").cp(-25).cp(15)
               .speed("SpeedLimit80", 18).box("neon", 42).done())
    # 9 NO U TURN (night): east along the northern street.
    out.append(Level("No U-turn on this street: drive on to the box.", "E", 60, -52)
               .no_u_turn("NoUTurn", -42).cp(-25).stop("StopAtCrossing", 0).cp(15)
               .box("neon", 38).done())
    # 10 DO NOT PASS: south on the western street, left at the middle crossing.
    out.append(Level("Do not pass on this stretch; turn left at the crossing and park.",
                     "S", -60, 52)
               .no_pass("NoPassing", 42, 28).cp(30)
               .indicator("SignalLeft", 0, "left").stop("StopAtCrossing", 0)
               .turn(0, "E", 0).box("neon", -22).done())
    # 11 SCHOOL SPEED: west along the middle street, right at the western street.
    out.append(Level("Slow down in the school zone, turn right and park.", "W", 0, 52)
               .school("SchoolZone", 42).cp(25).light("CrossingLight", 0).cp(-20)
               .indicator("SignalRight", -60, "right").turn(-60, "N", -60)
               .box("neon", 45).done())
    # 12 BIKE PATH ONLY: west along the southern street, right at the corner.
    out.append(Level("Keep off the bike path; turn right at the corner and park.", "W", -60, 52)
               .bike_path("BikeLane", 42, 22).cp(20).stop("StopAtCrossing", 0).cp(-20)
               .indicator("SignalRight", -60, "right").turn(-60, "N", -60)
               .box("neon", -22).done())
    # 13 CHEVRON SIGN: a sharp bend ahead: the chevrons, the advisory speed, the turn.
    out.append(Level("Chevrons mark a sharp bend: slow down, turn and park.", "N", 0, -50)
               .post("Chevron", "tutorial_chevron", -24).cp(-30)
               .indicator("SignalLeft", 0, "left").curve("BendAhead", 0)
               .turn(0, "W", 0).no_parking("NoParkingWest", -24).box("neon", -40).done())
    # 14 DOUBLE LINE (night): the centre line on the southern street.
    out.append(Level("Never cross the double line; park at the end of the street.",
                     "E", -60, -52)
               .double_line("CentreLine", -44, -14).cp(-25).light("CrossingLight", 0).cp(15)
               .school("SchoolZone", 22).box("neon", 42).done())
    # 15 DO NOT BLOCK BOX: through the middle crossing without stopping in it.
    out.append(Level("Never stop inside the box of the crossing; drive on and park.",
                     "S", 0, 52)
               .keep_clear("KeepCrossingClear", 0, 0).cp(30).cp(-15)
               .speed("SpeedLimit80", -18).no_parking("NoParkingSouth", -28)
               .box("neon", -45).done())
    # 16 ONE WAY SIGN: the sign, the no-entry arm it guards, a right turn.
    out.append(Level("One way: enter only in the direction of the arrow; turn right and park.",
                     "S", 60, 52)
               .post("OneWay", "tutorial_one_way", 22).no_entry("NoEntrySouth", 60, 0, "S")
               .cp(30).indicator("SignalRight", 0, "right").turn(0, "W", 0)
               .school("SchoolZone", 42).box("neon", 22).done())
    # 17 LEFT ONLY: the sign, then the left turn it orders.
    out.append(Level("Left turn only at this crossing: signal left and turn.", "W", 0, 52)
               .post("LeftOnly", "tutorial_only_direction", 30).cp(38)
               .indicator("SignalLeft", 0, "left").light("CrossingLight", 0)
               .turn(0, "S", 0).no_u_turn("NoUTurn", -22).box("neon", -45).done())
    # 18 NO TURN SIGN: straight on past the closed side roads.
    out.append(Level("No turning at this crossing: drive straight on and park.", "N", 0, -50)
               .post("NoTurn", "tutorial_no_turn", -22).no_entry("NoEntryWest", 0, 0, "W")
               .no_entry("NoEntryEast", 0, 0, "E").cp(-25).stop("StopAtCrossing", 0).cp(15)
               .crossing("YieldSign", "YieldForPeople", 30).box("classic", 48).done())
    # 19 LANE SPLITTING (night): stay in lane between the double line and the bike path.
    out.append(Level("Stay in your lane: no lane splitting, no passing; park ahead.",
                     "N", 60, -50)
               .post("LaneSplitting", "tutorial_lane_splitting", -44)
               .double_line("CentreLine", -40, -16).cp(-25).stop("StopAtCrossing", 0).cp(15)
               .no_pass("NoPassing", 18, 34).speed("SpeedLimit80", 20)
               .box("classic", 45).done())
    # 20 ROAD WORK SIGN: the warning, the blocker, the barrier on the far side.
    out.append(Level("Road works ahead: slow down and keep to your lane.", "S", 0, 52)
               .post("RoadWork", "tutorial_road_work_ahead", 48)
               .road_block("RoadworksAhead", 28).barrier("RoadworksBarrier", 30, 18)
               .no_pass("NoPassingRoadworks", 28, 16).speed("SpeedLimit40", 42, 40).cp(20)
               .light("CrossingLight", 0).cp(-20).box("classic", -42).done())
    # 21 Y JUNCTION: the warning before a fork; keep right, twice.
    out.append(Level("The road forks ahead: signal and keep to your side of the fork.",
                     "N", -60, -52)
               .post("YJunction", "tutorial_y_junction", -46).cp(-30)
               .indicator("SignalRightFork", 0, "right").turn(0, "E", 0).cp(-25)
               .indicator("SignalRight", 0, "right").stop("StopAtCrossing", 0)
               .turn(0, "S", 0).speed("SpeedLimit80", -22).box("classic", -45).done())
    # 22 TWO WAY TRAFFIC: oncoming traffic beside a double line.
    out.append(Level("Two-way traffic: keep right of the double line and park.", "N", -60, -52)
               .post("TwoWay", "tutorial_two_way_traffic", -46)
               .double_line("CentreLine", -42, -16).cp(-25).stop("StopAtCrossing", 0).cp(15)
               .crossing("StopSign", "StopForPeople", 32).box("classic", 50).done())
    # 23 INTERSECTION: the crossroads warning, the light, the keep-clear box, two turns.
    out.append(Level("A crossroads ahead: obey the light, keep the box clear, turn right.",
                     "S", 0, 52)
               .post("Intersection", "tutorial_intersection", 44).cp(30)
               .indicator("SignalRight", 0, "right").light("CrossingLight", 0)
               .keep_clear("KeepCrossingClear", 0, 0).turn(0, "W", 0)
               .no_parking("NoParkingWest", -22).indicator("SignalLeft", -60, "left")
               .turn(-60, "S", -60).box("classic", -40).done())
    # 24 BUMP SIGN (night): slow to a crawl over the bump, then two boxes.
    out.append(Level("A bump ahead: slow down before it, then park.", "W", 60, 52)
               .post("Bump", "tutorial_bump", 48).speed("SpeedLimit40", 44, 40).cp(30)
               .rule("CurveAdvisorySpeed", "BumpSlow", 26, 20).cp(15)
               .stop("StopAtCrossing", 0).cp(-12).school("SchoolZone", -16)
               .box("classic", -34).box("neon", -48).done())
    # 25 T INTERSECTION: the road ends at a T: stop and turn.
    out.append(Level("The road ends at a T: stop, signal and turn left.", "N", 60, 8)
               .post("TJunction", "tutorial_t_section", 20).cp(25)
               .indicator("SignalLeft", 60, "left").stop("StopAtCrossing", 60)
               .turn(60, "W", 60).no_u_turn("NoUTurn", 40)
               .crossing("YieldSign", "YieldForPeople", 10).cp(2)
               .box("classic", -20).box("neon", -42).done())
    # 26 PASS LEFT RIGHT: an obstacle on the centre line, passed on the right.
    out.append(Level("An obstacle in the road: pass it on the side the sign shows.",
                     "E", 0, -52)
               .post("PassObstacle", "tutorial_pass_left_right_obstacle", -46)
               .barrier("Obstacle", -38, -34, off=-2.5, width=0.6)
               .no_pass("NoPassing", -40, -26).cp(-22)
               .light("CrossingLight", 0).cp(15).no_parking("NoParkingEast", 18)
               .indicator("SignalLeft", 60, "left").turn(60, "N", 60)
               .box("classic", 28).reverse_box(40).done())
    # 27 LANE ENDS: the warning; roadworks close the lane's kerb, a right turn, then stops.
    out.append(Level("The lane ends ahead: merge carefully, stop and park.", "S", 60, -10)
               .post("LaneEnds", "tutorial_lan_ends", -14).road_block("LaneClosed", -22)
               .barrier("LaneEndBarrier", -24, -36).speed("SpeedLimit40", -30, 40).cp(-44)
               .indicator("SignalRight", -60, "right").turn(-60, "W", -60)
               .crossing("StopSign", "StopForPeople", 14).cp(8)
               .stop("StopAtCrossing", 0).cp(-12)
               .box("classic", -20).reverse_box(-32).done())
    # 28 SPEED LIMIT 40: the 40 limit through the middle of town.
    out.append(Level("Keep below 40 through the town, then park in reverse.", "E", -60, -52)
               .speed("SpeedLimit40", -46, 40).cp(-30).indicator("SignalLeft", 0, "left")
               .turn(0, "N", 0).cp(-25).light("CrossingLight", 0)
               .keep_clear("KeepCrossingClear", 0, 0).cp(8).school("SchoolZone", 10)
               .box("classic", 24).reverse_box(36).done())
    # 29 REVERSE PARKING (night): everything once more, ending in a reverse box.
    out.append(Level("The last lesson: drive through the town and reverse into the box.",
                     "S", -60, 52)
               .post("ReverseParking", "sign_warning", 50)
               .crossing("StopSign", "StopForPeople", 38).cp(28)
               .indicator("SignalLeft", 0, "left").light("CrossingLight", 0)
               .turn(0, "E", 0).double_line("CentreLine", -44, -26)
               .keep_clear("KeepCrossingClear", 0, 0).no_entry("NoEntryNorth", 0, 0, "N")
               .stop("StopAtCrossing", 0).cp(15).no_parking("NoParkingEast", 12)
               .box("classic", 26).reverse_box(38).done())
    return out


# The sign guide of each lesson (a TutorialManager kind, 0 to 25); all 26 kinds appear.
TUTORIAL_KINDS = [0, 2, 3, 1, 11, 25, 17, 6, 7, 8, 10, 19, 20, 21, 12, 16,
                  4, 5, 9, 12, 13, 14, 15, 16, 18, 22, 23, 24, 11, 0]
TUTORIAL_BEFORE = 3  # metres from the volume's centre to the first sign's volume (or post)
TUTORIAL_NEAREST = 6  # but at least this far ahead of the start, clear of the car there


def with_tutorial(level, index):
    """The level with its tutorial volume on the start's lane, just ahead of the first sign
    the route meets (a rule's volume or a sign post beside the lane)."""
    import math
    start = level["start"]
    yaw_deg = start.get("yaw", 0)
    yaw = math.radians(yaw_deg)
    fx, fz = math.sin(yaw), math.cos(yaw)
    x, _, z = start["position"]
    ahead = []
    for thing in level.get("rules", []) + level.get("signs", []):
        px, _, pz = thing["position"]
        d = (px - x) * fx + (pz - z) * fz
        side = abs((px - x) * fz - (pz - z) * fx)
        half = thing["size"][2] / 2 if "size" in thing else 0
        if side < 5 and d - half > 0:
            ahead.append(d - half)
    at = max(TUTORIAL_NEAREST, min(ahead) - TUTORIAL_BEFORE) if ahead else TUTORIAL_NEAREST
    level = {k: v for k, v in level.items() if k != "tutorial"}
    level["tutorial"] = {
        "kind": TUTORIAL_KINDS[index],
        "position": [num(x + fx * at), 0, num(z + fz * at)],
        "size": [5, 3, 2], "yaw": yaw_deg}
    return level


def dump_level(level):
    lines = ["    {"]
    keys = list(level.keys())
    for n, key in enumerate(keys):
        comma = "," if n + 1 < len(keys) else ""
        value = level[key]
        if isinstance(value, list):
            lines.append('      "%s": [' % key)
            for i, item in enumerate(value):
                sep = "," if i + 1 < len(value) else ""
                lines.append("        " + json.dumps(item) + sep)
            lines.append("      ]" + comma)
        else:
            lines.append('      "%s": %s%s' % (key, json.dumps(value), comma))
    lines.append("    }")
    return "\n".join(lines)


def split(text):
    """The text before the levels array's items, its items' JSON, and the text after."""
    head_end = text.index('"levels": [') + len('"levels": [')
    # The levels array is the file's last member: it closes before the final brace.
    tail_start = text.rindex("]", 0, text.rindex("}"))
    return text[:head_end], text[head_end:tail_start], text[tail_start:]


def strip_comments(text):
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def main():
    text = LEVEL_FILE.read_text()
    head, body, tail = split(text)
    kept = json.loads("[" + strip_comments(body) + "]")[:KEEP]
    levels = [with_tutorial(l, i) for i, l in enumerate(kept + generated())]
    new_body = "\n" + ",\n".join(dump_level(l) for l in levels) + "\n  "
    new_text = head + new_body + tail
    if "--check" in sys.argv[1:]:
        if new_text != text:
            print("%s is stale: run %s" % (LEVEL_FILE, sys.argv[0]))
            return 1
        print("%s is up to date" % LEVEL_FILE)
        return 0
    LEVEL_FILE.write_text(new_text)
    print("wrote %d levels to %s" % (len(levels), LEVEL_FILE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
