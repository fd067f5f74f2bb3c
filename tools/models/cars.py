"""The six cars of data/cars.json and the wheel, as glTF models.

A car is lofted along its length (z, nose toward +z, origin on the ground under its
centre): the lower body from a side profile (bonnet, belt, boot) and a plan-view width
curve, with rounded edges and wheel arches; the greenhouse above it from the roof line,
its windscreen, side and rear windows in glass with pillars in paint. Then lamps, bumpers,
grille, mirrors, number plates, and the fitting points as named nodes. Wheels sit where
src/data/car_data.cpp's wheelPlacement() puts them (radius per body style, hubs at half
the wheelbase fore and aft), which the game's model tests compare.
"""

import math

from glb import Material, Mesh, norm

# Per body style: default height (m), wheel radius (m), ground clearance (m), belt line,
# bonnet and boot heights (fractions of the height), and the greenhouse's stations
# (fractions of the length from the tail: rear window base, roof end, roof start,
# windscreen base). Keep in step with kBodyStyles in src/data/car_data.cpp.
STYLES = {
    "Hatchback": dict(height=1.48, wheel=0.31, clear=0.15, belt=0.56, bonnet=0.50, boot=0.54,
                      cabin=(0.05, 0.16, 0.55, 0.70)),
    "Sedan": dict(height=1.45, wheel=0.32, clear=0.15, belt=0.54, bonnet=0.48, boot=0.52,
                  cabin=(0.20, 0.32, 0.60, 0.72)),
    "Coupe": dict(height=1.32, wheel=0.33, clear=0.13, belt=0.54, bonnet=0.45, boot=0.54,
                  cabin=(0.14, 0.36, 0.52, 0.66)),
    "SUV": dict(height=1.72, wheel=0.37, clear=0.22, belt=0.56, bonnet=0.53, boot=0.56,
                cabin=(0.02, 0.08, 0.62, 0.72)),
    "Pickup": dict(height=1.80, wheel=0.39, clear=0.24, belt=0.55, bonnet=0.52, boot=0.55,
                   cabin=(0.40, 0.43, 0.62, 0.72)),
    "Roadster": dict(height=1.25, wheel=0.31, clear=0.12, belt=0.62, bonnet=0.50, boot=0.58,
                     cabin=None),
}
WHEEL_WIDTH = 0.22  # m
WHEEL_INSET = 0.04  # m from the body's side to the tyre's outer wall

CAR_MATERIALS = [  # slot order: keep in step with carMaterials() in the scenes
    Material("paint", (0.8, 0.1, 0.1), metallic=0.3, roughness=0.35, clearcoat=1.0),
    Material("glass", (0.05, 0.07, 0.09), metallic=0.0, roughness=0.05),
    Material("trim", (0.05, 0.05, 0.055), roughness=0.8),
    Material("chrome", (0.75, 0.76, 0.78), metallic=1.0, roughness=0.25),
    Material("lamp_head", (1.0, 0.95, 0.8), emissive=(1.0, 0.95, 0.8)),
    Material("lamp_tail", (0.85, 0.05, 0.05), emissive=(0.9, 0.05, 0.05)),
    Material("brake", (0.45, 0.03, 0.03), roughness=0.3),
]
WHEEL_MATERIALS = [
    Material("tyre", (0.04, 0.04, 0.045), roughness=0.9),
    Material("rim", (0.75, 0.76, 0.78), metallic=1.0, roughness=0.3),
]


def wheel_placement(style, width, wheelbase):
    """(radius, hub x, hub z): hubs at (+-x, radius, +-z)."""
    radius = STYLES[style]["wheel"]
    return radius, 0.5 * width - WHEEL_INSET - 0.5 * WHEEL_WIDTH, 0.5 * wheelbase


def superellipse(half_w, y0, y1, count=20, power=5.0):
    """A ring round a rounded-box section, counter-clockwise seen from +z."""
    yc, hh = 0.5 * (y0 + y1), 0.5 * (y1 - y0)
    out = []
    e = 2.0 / power
    for i in range(count):
        a = 2 * math.pi * (i + 0.5) / count
        c, s = math.cos(a), math.sin(a)
        x = half_w * math.copysign(abs(c) ** e, c)
        y = yc + hh * math.copysign(abs(s) ** e, s)
        # The gradient of |x/w|^p + |y/h|^p.
        nx = math.copysign(abs(x / half_w) ** (power - 1), x) / half_w
        ny = math.copysign(abs((y - yc) / hh) ** (power - 1), y - yc) / hh
        out.append(((x, y), (nx, ny)))
    return out


def smooth_max(a, b, k):
    """max(a, b) with the corner rounded over a band of k; exact outside it."""
    h = max(k - abs(a - b), 0.0) / k
    return max(a, b) + h * h * k * 0.25


def lerp_profile(points, t):
    """Piecewise-linear y(t) through (t, y) points sorted by t."""
    for (t0, y0), (t1, y1) in zip(points, points[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0) if t1 > t0 else 0
            return y0 + (y1 - y0) * f
    return points[-1][1]


def wheel_solid(mesh, tyre, rim, centre, radius, width, segments=20):
    """A tyre with rounded shoulders and a five-spoke rim, axle along x."""
    cx, cy, cz = centre
    hw = 0.5 * width
    ri = radius * 0.66  # rim radius
    # The tyre: a closed (x, r) profile, counter-clockwise in (x, r).
    profile = [((-hw, ri), (0, -1)), ((hw, ri), (0, -1)), ((hw, radius * 0.9), (1, 0)),
               ((hw * 0.8, radius), (0.5, 0.87)), ((-hw * 0.8, radius), (-0.5, 0.87)),
               ((-hw, radius * 0.9), (-1, 0))]
    profile = [((x, r), n) for (x, r), n in profile]
    # revolve_x wants the profile counter-clockwise in (x, r) with outward normals; the
    # builder turns any triangle that disagrees, so the order only needs to be a loop.
    mesh.revolve_x(tyre, profile, segments, centre)
    # The rim: a recessed disc, a hub and spokes on both faces.
    mesh.revolve_x(rim, [((-hw * 0.6, 0.001), (-1, 0)), ((hw * 0.6, 0.001), (1, 0)),
                         ((hw * 0.6, ri), (1, 0)), ((-hw * 0.6, ri), (-1, 0))], segments, centre)
    for side in (-1, 1):
        x0, x1 = sorted((cx + side * hw * 0.6, cx + side * hw * 0.85))
        mesh.box(rim, (x0, cy - radius * 0.12, cz - radius * 0.12),
                 (x1, cy + radius * 0.12, cz + radius * 0.12))
        for k in range(5):
            a = 2 * math.pi * k / 5
            # A spoke as a thin slab from the hub to the rim's lip, turned about x.
            half = radius * 0.07
            r0, r1 = radius * 0.1, ri * 0.98
            ca, sa = math.cos(a), math.sin(a)
            def p(r, t, x):
                return (x, cy + r * ca - t * sa, cz + r * sa + t * ca)
            corners = [p(r0, -half, x0), p(r1, -half, x0), p(r1, half, x0), p(r0, half, x0),
                       p(r0, -half, x1), p(r1, -half, x1), p(r1, half, x1), p(r0, half, x1)]
            radial = (0, ca, sa)
            tangent = (0, -sa, ca)
            mesh.flat(rim, [corners[i] for i in (0, 1, 2, 3)], (-1, 0, 0))
            mesh.flat(rim, [corners[i] for i in (4, 5, 6, 7)], (1, 0, 0))
            mesh.flat(rim, [corners[i] for i in (0, 1, 5, 4)], (-tangent[0], -tangent[1], -tangent[2]))
            mesh.flat(rim, [corners[i] for i in (3, 2, 6, 7)], tangent)
            mesh.flat(rim, [corners[i] for i in (1, 2, 6, 5)], radial)
            mesh.flat(rim, [corners[i] for i in (0, 3, 7, 4)], (0, -ca, -sa))


def wheel_model():
    """The game's wheel: radius 0.5, width 1 along x, centred; objects scale it."""
    mesh = Mesh(WHEEL_MATERIALS)
    wheel_solid(mesh, "tyre", "rim", (0, 0, 0), 0.5, 1.0, segments=24)
    return mesh


def car_model(car):
    name = car["name"]
    st = STYLES[name]
    W, L = car["size"]
    H = car.get("height", st["height"])
    wb = car["wheelbase"]
    radius, hub_x, hub_z = wheel_placement(name, W, wb)
    mesh = Mesh(CAR_MATERIALS)
    half_l = 0.5 * L
    # Room at both ends for the bumpers and lamps that stand proud of the body.
    body_l = L - 0.08
    hb = 0.5 * body_l
    clear = st["clear"]
    belt = st["belt"] * H
    bonnet = st["bonnet"] * H
    boot = st["boot"] * H

    def width_at(z):
        u = min(abs(z) / hb, 1.0)
        return W * (1 - 0.13 * u ** 6) * (1 - 0.03 * u ** 2)

    top = [(-hb, boot - 0.09), (-hb + 0.12, boot - 0.02), (-hb + 0.5, boot), (-0.1 * L, belt),
           (0.1 * L, belt), (hb - 0.55, bonnet + 0.02), (hb - 0.15, bonnet - 0.02),
           (hb, bonnet - 0.1)]
    if name == "Pickup":  # a flat bed and a tall nose
        top = [(-hb, belt - 0.05), (-hb + 0.08, belt), (0.1 * L, belt), (hb - 0.5, bonnet + 0.03),
               (hb - 0.1, bonnet), (hb, bonnet - 0.08)]
    bottom_nose = [(-hb, clear + 0.12), (-hb + 0.25, clear), (hb - 0.3, clear), (hb, clear + 0.14)]
    arch = radius + 0.06
    fender = 0.1  # m of panel kept above an arch: a low bonnet swells over its wheel
    # Even stations, plus close ones across each arch with one on each of its ends, so an
    # arch is a smooth curve that starts and ends cleanly rather than a staircase.
    zs = [-hb + body_l * i / 44 for i in range(45)]
    for az in (-hub_z, hub_z):
        zs += [az + arch * (k / 12 - 1) for k in range(25)]
    zs = sorted(zs)
    zs = [z for k, z in enumerate(zs) if k == 0 or z - zs[k - 1] > 0.004]
    rings = []
    for z in zs:
        y1 = lerp_profile(top, z)
        y0 = lerp_profile(bottom_nose, z)
        for az in (-hub_z, hub_z):
            dz = z - az
            if abs(dz) < arch:
                y0 = max(y0, radius + math.sqrt(arch * arch - dz * dz) * 0.97)
        # The top rises smoothly over an arch instead of the section's floor being pushed
        # up into it, which caved the body in by the wheels.
        y1 = smooth_max(y1, y0 + fender, 0.08)
        ring = superellipse(0.5 * width_at(z), y0, y1)
        rings.append([((x, y, z), (nx, ny, 0)) for (x, y), (nx, ny) in ring])
    mesh.loft(rings, lambda i, j: "paint", "paint")

    # The greenhouse.
    if st["cabin"]:
        rear_base, roof_end, roof_start, screen_base = [-hb + f * body_l for f in st["cabin"]]
        roof = H
        cab_rings, kinds = [], []
        cab_stations = 30
        for i in range(cab_stations + 1):
            z = rear_base + (screen_base - rear_base) * i / cab_stations
            if z < roof_end:
                y1 = belt + (roof - belt) * (z - rear_base) / max(roof_end - rear_base, 1e-3)
                kind = "rear"
            elif z <= roof_start:
                y1 = roof
                kind = "roof"
            else:
                y1 = roof - (roof - belt) * (z - roof_start) / max(screen_base - roof_start, 1e-3)
                kind = "screen"
            y1 = max(y1, belt + 0.05)
            y0 = belt - 0.03
            hwb = 0.5 * width_at(z) * 0.9
            hwt = hwb * (0.8 if name != "SUV" else 0.88)
            h = y1 - y0
            cr = min(0.09, h * 0.3)
            pts = [((hwb, y0), (1, 0.15)), ((hwb - (hwb - hwt) * 0.12, y0 + 0.1 * h), (1, 0.2)),
                   ((hwt, y1 - cr), (1, 0.3)), ((hwt - cr * 0.4, y1 - cr * 0.2), (0.7, 0.7)),
                   ((hwt - cr, y1), (0.2, 1)), ((-hwt + cr, y1), (-0.2, 1)),
                   ((-hwt + cr * 0.4, y1 - cr * 0.2), (-0.7, 0.7)), ((-hwt, y1 - cr), (-1, 0.3)),
                   ((-hwb + (hwb - hwt) * 0.12, y0 + 0.1 * h), (-1, 0.2)), ((-hwb, y0), (-1, 0.15)),
                   ((-hwb * 0.5, y0), (0, -1)), ((hwb * 0.5, y0), (0, -1))]
            # Counter-clockwise seen from +z means going up the right (-x) side first;
            # the builder turns triangles to their normals, so the order is only a loop.
            cab_rings.append([((x, y, z), (nx, ny, 0)) for (x, y), (nx, ny) in pts])
            kinds.append((kind, z))
        b_pillar = 0.5 * (roof_end + roof_start)

        def cabin_mat(i, j):
            kind, z = kinds[i]
            kind2, z2 = kinds[i + 1]
            if j in (4,):  # the roof panel; glass over the windscreen and rear window
                if kind == "roof" and kind2 == "roof":
                    return "paint"
                return "glass"
            if j in (1, 7):  # side windows, pillars in paint
                if kind == "screen" or kind2 == "screen":
                    return "paint"  # A-pillar
                if abs(0.5 * (z + z2) - b_pillar) < 0.07:
                    return "paint"
                if name == "Sedan" and (kind == "rear" or kind2 == "rear"):
                    return "paint"  # C-pillar
                if name in ("Hatchback", "SUV") and (kind == "rear" or kind2 == "rear"):
                    return "paint"
                return "glass"
            return "paint"
        mesh.loft(cab_rings, cabin_mat, "paint")
        mirror_z = screen_base - 0.12
    else:  # the roadster: an open cockpit behind a raked screen
        screen_base = -hb + 0.63 * body_l
        cockpit0 = -hb + 0.30 * body_l
        mesh.box("trim", (-0.5 * W + 0.22, belt - 0.05, cockpit0), (0.5 * W - 0.22, belt + 0.012,
                                                                  screen_base - 0.05))
        for x in (-0.27 * W, 0.27 * W):  # headrest humps
            mesh.blob("paint", (x, belt + 0.06, cockpit0 + 0.1), (0.2, 0.16, 0.3), 5, 10)
        # The windscreen: a raked pane, bowed back toward its edges, in a thin frame of
        # two posts and a top rail that follow the pane's own surface.
        sw = 0.5 * W - 0.12
        y0, y1 = belt - 0.02, H
        z0, z1 = screen_base - 0.02, screen_base - 0.55
        bow = 0.05  # m the edges sweep back from the middle

        def pane(x, t):  # a point on the pane: x across, t from the base (0) to the top (1)
            return (x, y0 + (y1 - y0) * t, z0 + (z1 - z0) * t - bow * (x / sw) ** 2)

        def pane_normal(x):  # forward and up, tilting outward toward the edges
            return norm((2 * bow * x / (sw * sw) * (y1 - y0), z0 - z1, y1 - y0))

        def offset(p, n, d):
            return (p[0] + n[0] * d, p[1] + n[1] * d, p[2] + n[2] * d)

        cols = 10
        xs = [-sw + 2 * sw * k / cols for k in range(cols + 1)]
        for xa, xb in zip(xs, xs[1:]):
            na, nb = pane_normal(xa), pane_normal(xb)
            for side in (1, -1):  # both faces, 6 mm apart
                d = 0.003 * side
                ns = [tuple(side * c for c in n) for n in (na, nb)]
                mesh.quad("glass", (offset(pane(xa, 0), na, d), ns[0], (0, 0)),
                          (offset(pane(xb, 0), nb, d), ns[1], (1, 0)),
                          (offset(pane(xb, 1), nb, d), ns[1], (1, 1)),
                          (offset(pane(xa, 1), na, d), ns[0], (0, 1)))

        def frame(path, across):
            """A thin bar of square section swept along path; across(i) is the unit
            direction in the pane across the bar at path point i."""
            rings = []
            for i, p in enumerate(path):
                n = pane_normal(p[0])
                u = across(i)
                ring = []
                corners = [(0.018, 0.014), (-0.018, 0.014), (-0.018, -0.014), (0.018, -0.014)]
                faces = [n, tuple(-c for c in u), tuple(-c for c in n), u]
                for k, (cu, cn) in enumerate(corners):
                    q = (p[0] + u[0] * cu + n[0] * cn, p[1] + u[1] * cu + n[1] * cn,
                         p[2] + u[2] * cu + n[2] * cn)
                    ring += [(q, faces[k - 1]), (q, faces[k])]  # a crease at each corner
                rings.append(ring[1:] + ring[:1])
            mesh.loft(rings, lambda i, j: "paint", "paint")

        rake = norm((0, y1 - y0, z1 - z0))
        for x in (-sw, sw):  # the posts, straight up the rake along the pane's edges
            tangent = norm((1, 0, -2 * bow * x / (sw * sw)))
            frame([pane(x, 0), pane(x, 1.0)], lambda i: tangent)
        rail = [pane(x, 1.0) for x in xs]
        frame(rail, lambda i: rake)
        mirror_z = screen_base - 0.1

    # Lamps, bumpers, grille, plates, mirrors.
    front, rear = hb, -hb
    cap_w = 0.5 * width_at(hb)
    lamp_y = lerp_profile(top, hb) - 0.12
    tail_y = lerp_profile(top, -hb) - 0.12
    for s in (-1, 1):
        x0, x1 = sorted((s * (cap_w - 0.1), s * (cap_w - 0.42)))
        mesh.box("lamp_head", (x0, lamp_y - 0.08, front - 0.05), (x1, lamp_y + 0.05, front + 0.02))
        mesh.box("lamp_tail", (x0, tail_y - 0.08, rear - 0.02), (x1, tail_y + 0.05, rear + 0.05))
        bx0, bx1 = sorted((s * (cap_w - 0.42), s * (cap_w - 0.52)))
        mesh.box("brake", (bx0, tail_y - 0.08, rear - 0.02), (bx1, tail_y + 0.05, rear + 0.05))
        # Mirrors on the doors just behind the screen.
        mx0, mx1 = sorted((s * (0.5 * width_at(mirror_z) * 0.86), s * (0.5 * W - 0.005)))
        mesh.box("paint", (mx0, belt + 0.02, mirror_z - 0.1), (mx1, belt + 0.14, mirror_z + 0.02))
    mesh.box("trim", (-cap_w + 0.44, lamp_y - 0.14, front - 0.05), (cap_w - 0.44, lamp_y + 0.02,
                                                                     front + 0.01))  # grille
    for z0, z1 in ((half_l - 0.16, half_l), (-half_l, -half_l + 0.16)):
        mesh.box("trim", (-cap_w - 0.02, clear + 0.06, z0), (cap_w + 0.02, clear + 0.24, z1))
    plate = [(front + 0.005 + 0.04, 1), (rear - 0.005 - 0.04, -1)]
    for z, sgn in plate:
        zz = sorted((z, z + sgn * 0.012))
        mesh.box("chrome", (-0.26, clear + 0.1, zz[0]), (0.26, clear + 0.22, zz[1]))
    for s in (-1, 1):  # side skirts between the arches
        x0, x1 = sorted((s * (0.5 * W - 0.09), s * (0.5 * W - 0.03)))
        mesh.box("trim", (x0, clear, -hub_z + arch), (x1, clear + 0.1, hub_z - arch))
    if name == "Pickup":  # the bed's liner and tailgate line
        bed0, bed1 = -hb + 0.08, -hb + st["cabin"][0] * body_l - 0.05
        mesh.box("trim", (-0.5 * W + 0.12, belt - 0.25, bed0), (0.5 * W - 0.12, belt + 0.004, bed1))

    # Wheels as their own nodes (drawn only on traffic and parked cars: the player's and
    # the garage's turn theirs).
    wheel = Mesh(CAR_MATERIALS)
    wheel_solid(wheel, "trim", "chrome", (0, 0, 0), 0.5, 1.0, segments=16)
    roof_y = H if st["cabin"] else belt + 0.3
    nodes = [
        ("spoiler_mount", (0, lerp_profile(top, -hb + 0.2) + 0.01, -hb + 0.2), None, None),
        ("roof", (0, roof_y, 0.5 * (-hb + 0.2 * body_l) if st["cabin"] else 0), None, None),
        ("bumper_front", (0, clear + 0.15, half_l), None, None),
        ("bumper_rear", (0, clear + 0.15, -half_l), None, None),
        ("skirt_left", (-0.5 * W, clear + 0.05, 0), None, None),
        ("skirt_right", (0.5 * W, clear + 0.05, 0), None, None),
        ("neon_strip", (0, clear, 0), None, None),
    ]
    # +x is the car's right (a yaw of 0 faces +z and turns toward +x).
    for tag, x, z in (("fl", -hub_x, hub_z), ("fr", hub_x, hub_z), ("rl", -hub_x, -hub_z),
                      ("rr", hub_x, -hub_z)):
        nodes.append(("hub_" + tag, (x, radius, z), None, None))
        nodes.append(("wheel_" + tag, (x, radius, z), 1, (WHEEL_WIDTH, 2 * radius, 2 * radius)))
    return mesh, nodes, [("wheel", wheel)]
