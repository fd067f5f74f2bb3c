"""The road furniture's models: the sign plate, the traffic lamp and its pole, the street
lamp's pole, arm and head, and the lesson markers (arrow, chevron, pointer, park-here).

Each is made in the unit box of the object that draws it (x, y, z -0.5..0.5 unless said),
which the scene scales to size, so the game's objects keep their sizes; a shape's details
are set in metres through the scale the scene gives it. The picture and slot contracts
the scenes rely on are kept: the sign's picture reads on its -z face (u = x + 0.5,
v = y + 0.5) and mirrored on the back; the traffic lamp is its housing (slot 0) and its
round lens on +z (slot 1).
"""

import math

from glb import Material, Mesh, cross, dot, norm, sub

PAINT = [Material("paint", (0.9, 0.9, 0.9), roughness=0.5)]
METAL = [Material("metal", (0.25, 0.26, 0.28), metallic=0.7, roughness=0.45)]


def centroid(points):
    return tuple(sum(p[a] for p in points) / len(points) for a in range(3))


def face(mesh, mat, corners, inside, uv):
    """A flat convex polygon facing away from the point `inside`; uv(p) gives each uv."""
    n = norm(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
    if dot(n, sub(centroid(corners), inside)) < 0:
        n = (-n[0], -n[1], -n[2])
    pts = [(c, n, uv(c)) for c in corners]
    for i in range(1, len(pts) - 1):
        mesh.tri(mat, pts[0], pts[i], pts[i + 1])


def inset(outline, d):
    """A convex (a, b) outline moved in by d on every edge."""
    n = len(outline)
    area = sum(outline[i][0] * outline[(i + 1) % n][1] - outline[(i + 1) % n][0] * outline[i][1]
               for i in range(n))
    s = 1 if area > 0 else -1
    lines = []
    for i in range(n):
        (ax, ay), (bx, by) = outline[i], outline[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        nx, ny = -ey * s / length, ex * s / length  # inward
        lines.append((nx, ny, nx * ax + ny * ay + d))
    out = []
    for i in range(n):
        a1, b1, c1 = lines[i - 1]
        a2, b2, c2 = lines[i]
        det = a1 * b2 - a2 * b1
        out.append(((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det))
    return out


def prism(mesh, mat, outline, h0, h1, bevel, depth, lift, uv=lambda p: (p[0] + 0.5, p[2] + 0.5),
          ends=(True, True)):
    """A convex outline in (a, b) swept from h0 to h1, its chosen ends bevelled by `bevel`
    across and `depth` along; lift((a, b), h) places a point in the model."""
    rings = []
    if ends[0]:
        rings.append((inset(outline, bevel), h0))
        rings.append((outline, h0 + depth))
    else:
        rings.append((outline, h0))
    if ends[1]:
        rings.append((outline, h1 - depth))
        rings.append((inset(outline, bevel), h1))
    else:
        rings.append((outline, h1))
    pts = [[lift(p, h) for p in ring] for ring, h in rings]
    n = len(outline)
    for i in range(len(pts) - 1):
        for j in range(n):
            k = (j + 1) % n
            quad = [pts[i][j], pts[i][k], pts[i + 1][k], pts[i + 1][j]]
            if len({tuple(round(c, 6) for c in q) for q in quad}) < 3:
                continue
            if len({tuple(round(c, 6) for c in q) for q in quad}) == 3:
                quad = list(dict.fromkeys(tuple(round(c, 6) for c in q) for q in quad))
            # Each side faces away from the solid's axis at its own height.
            axis_in = centroid(pts[i] + pts[i + 1])
            face(mesh, mat, quad, axis_in, uv)
    for ring, end in ((pts[0], 0), (pts[-1], 1)):
        other = pts[-1] if end == 0 else pts[0]
        face(mesh, mat, ring, centroid(other), uv)


def y_lift(p, h):
    return (p[0], h, p[1])


def z_lift(p, h):
    return (p[0], p[1], h)


def rounded_rect(w, h, r, steps=3):
    """A rectangle w x h about the origin with corners rounded by r."""
    out = []
    for cx, cy, a0 in ((w / 2 - r, h / 2 - r, 0), (-w / 2 + r, h / 2 - r, 90),
                       (-w / 2 + r, -h / 2 + r, 180), (w / 2 - r, -h / 2 + r, 270)):
        for s in range(steps + 1):
            a = math.radians(a0 + 90 * s / steps)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def circle(r, segments, cx=0.0, cy=0.0, sx=1.0, sy=1.0):
    return [(cx + r * sx * math.cos(2 * math.pi * i / segments),
             cy + r * sy * math.sin(2 * math.pi * i / segments)) for i in range(segments)]


def sign():
    """The sign plate, 0.8 x 0.8 m and 5 cm thick once scaled: rounded corners, a bevel
    round both faces, the picture on the front (-z) and mirrored on the back."""
    mesh = Mesh(PAINT)
    # Bevels of 1.5 cm across (0.019 of 0.8 m) and 1.2 cm deep (0.24 of 5 cm).

    def uv(p):
        if p[2] <= 0:
            return (p[0] + 0.5, p[1] + 0.5)
        return (0.5 - p[0], p[1] + 0.5)

    prism(mesh, "paint", rounded_rect(1.0, 1.0, 0.05), -0.5, 0.5, 0.019, 0.24, z_lift, uv)
    return mesh


def sign_post():
    """A rule's sign: the same plate (slot 0, the picture) on a round pole of its own
    (slot 1) reaching down behind it to the ground 2.2 m below the plate's centre."""
    mesh = sign()
    mesh.materials = PAINT + METAL
    mesh.parts["metal"] = ([], [], [], [])
    sx, sy, sz = 0.8, 0.8, 0.05

    def lift(p, h):  # metres: (x, z) about the pole's axis, h up from the plate's centre
        return (p[0] / sx, h / sy, (p[1] + 0.07) / sz)

    frustum(mesh, "metal", 0.04, 0.04, -2.2, 0.3, 12, lift)
    # A clamp joining the pole to the plate's back at its top and bottom.
    for h in (-0.28, 0.2):
        prism(mesh, "metal", rounded_rect(0.12, 0.07, 0.01, 1), 0.0, 0.05, 0.0, 0.0,
              lambda p, z, h=h: (p[0] / sx, (p[1] + h) / sy, (z + 0.022) / sz),
              ends=(False, False))
    return mesh


def lamp():
    """A traffic lamp, 0.4 x 0.4 x 0.3 m once scaled: a housing with rounded edges and a
    visor over the lens (slot 0, "housing"), and the round lens on its +z face (slot 1)."""
    mesh = Mesh([Material("housing", (0.1, 0.1, 0.1), roughness=0.5),
                 Material("lens", (0.8, 0.8, 0.8), roughness=0.15)])
    prism(mesh, "housing", rounded_rect(1.0, 1.0, 0.12), -0.5, 0.38, 0.06, 0.08, z_lift)
    # The visor: a hood over the top half of the lens, reaching 12 cm out (0.4 of 0.3 m).
    ring = 16
    r_in, r_out = 0.42, 0.47
    for i in range(ring // 2):
        a0 = math.pi * i / (ring // 2)
        a1 = math.pi * (i + 1) / (ring // 2)
        # One curved slab per step: a box-like piece between the two radii.
        pts = []
        for r in (r_in, r_out):
            for a in (a0, a1):
                pts.append((r * math.cos(a), r * math.sin(a)))
        (i0, i1, o0, o1) = pts
        outline = [i0, o0, o1, i1]
        prism(mesh, "housing", outline, 0.36, 0.75, 0.0, 0.0, z_lift, ends=(False, False))
    # The lens: a shallow dome standing out of the face.
    lens = circle(0.38, 20)
    prism(mesh, "lens", lens, 0.36, 0.44, 0.1, 0.04, z_lift,
          uv=lambda p: (p[0] + 0.5, p[1] + 0.5), ends=(False, True))
    return mesh


def traffic_pole():
    """The traffic lights' pole, 0.2 x 3.2 x 0.2 m once scaled (centred on its middle):
    a round pole on a foot, with the backboard the three lamps hang on (2.45..3.85 m,
    behind the lamps' faces) and a cap."""
    mesh = Mesh(METAL)
    sx, sy, sz = 0.2, 3.2, 0.2

    def at(x, y, z):  # metres (y from the ground) to the unit box
        return (x / sx, y / sy - 0.5, z / sz)

    def lift(p, h):
        return at(p[0], h, p[1])

    prism(mesh, "metal", circle(0.06, 12), 0.0, 3.2, 0.0, 0.0, lift, ends=(False, False))
    prism(mesh, "metal", circle(0.1, 12), 0.0, 0.25, 0.03, 0.05, lift, ends=(False, True))
    # The backboard: 0.56 m wide, 4 cm thick, just behind the lamps (their backs at -0.15 m).
    prism(mesh, "metal", rounded_rect(0.56, 1.46, 0.06), -0.2, -0.16, 0.01, 0.01,
          lambda p, h: at(p[0], p[1] + 3.15, h))
    return mesh


def frustum(mesh, mat, r0, r1, h0, h1, segments, lift):
    """A closed round shaft narrowing from r0 at h0 to r1 at h1."""
    bottom = [lift(p, h0) for p in circle(r0, segments)]
    top = [lift(p, h1) for p in circle(r1, segments)]
    for j in range(segments):
        k = (j + 1) % segments
        quad = [bottom[j], bottom[k], top[k], top[j]]
        axis = centroid([lift((0, 0), h0), lift((0, 0), h1)])
        face(mesh, mat, quad, axis, lambda p: (0, p[1]))
    face(mesh, mat, top, lift((0, 0), h0), lambda p: (0, 0))
    face(mesh, mat, bottom, lift((0, 0), h1), lambda p: (0, 0))


def street_pole():
    """A street lamp's pole, 0.18 x 5 x 0.18 m once scaled: tapered, on a bevelled foot."""
    mesh = Mesh(METAL)
    sx, sy, sz = 0.18, 5.0, 0.18

    def lift(p, h):
        return (p[0] / sx, h / sy - 0.5, p[1] / sz)

    frustum(mesh, "metal", 0.08, 0.05, 0.3, 5.0, 12, lift)
    prism(mesh, "metal", circle(0.15, 12), 0.0, 0.4, 0.04, 0.06, lift, ends=(False, True))
    return mesh


def street_arm():
    """A street lamp's arm, 0.12 x 0.12 x 1.3 m once scaled (reaching +z from the pole),
    with the lamp head's hood over its far end: the hood is 0.6 x 0.72 m, over the head's
    glass (which the head mesh draws just under it)."""
    mesh = Mesh(METAL)
    sx, sy, sz = 0.12, 0.12, 1.3

    def lift(p, h):  # (x, y) in metres about the arm's axis, h along z in metres
        return (p[0] / sx, p[1] / sy, h / sz)

    prism(mesh, "metal", circle(0.04, 8), -0.65, 0.5, 0.0, 0.0, lift, ends=(False, False))
    # The hood: a flattened shell over the head's glass (z 0.85..1.55 m of the lamp).
    prism(mesh, "metal", circle(0.3, 14, 0.0, -0.005, 1.0, 0.16), 0.22, 1.0, 0.02, 0.06,
          lift)
    return mesh


def street_head():
    """A street lamp's glass, 0.5 x 0.15 x 0.7 m once scaled: a rounded lens bulging
    down under the hood."""
    mesh = Mesh([Material("glass", (1.0, 0.9, 0.7), roughness=0.2)])
    outline = rounded_rect(1.0, 1.0, 0.3, 4)
    prism(mesh, "glass", outline, -0.5, 0.5, 0.12, 0.5, y_lift, ends=(True, False))
    return mesh


def arrow():
    """The route arrow, flat in y and pointing +z: a head and a shaft with bevelled tops."""
    mesh = Mesh(PAINT)
    prism(mesh, "paint", [(-0.5, 0.05), (0.5, 0.05), (0.0, 0.5)], -0.5, 0.5, 0.03, 0.3, y_lift,
          ends=(False, True))
    prism(mesh, "paint", [(-0.18, -0.5), (0.18, -0.5), (0.18, 0.06), (-0.18, 0.06)], -0.5, 0.5,
          0.03, 0.3, y_lift, ends=(False, True))
    return mesh


def chevron():
    """A V in x and y, thin in z, its strokes bevelled on both faces."""
    mesh = Mesh(PAINT)
    for outline in ([(-0.5, 0.5), (-0.22, 0.5), (0.14, -0.5), (-0.14, -0.5)],
                    [(0.22, 0.5), (0.5, 0.5), (0.14, -0.5), (-0.14, -0.5)]):
        prism(mesh, "paint", outline, -0.5, 0.5, 0.03, 0.2, z_lift)
    return mesh


def pointer():
    """A downward marker: a round shaft with a collar over a cone tip."""
    mesh = Mesh(PAINT)
    prism(mesh, "paint", circle(0.2, 14), 0.05, 0.5, 0.04, 0.04, y_lift)
    prism(mesh, "paint", circle(0.5, 16), 0.0, 0.08, 0.03, 0.03, y_lift, ends=(False, True))
    tip = (0.0, -0.5, 0.0)
    ring = [y_lift(p, 0.0) for p in circle(0.5, 16)]
    for j in range(16):
        face(mesh, "paint", [ring[j], ring[(j + 1) % 16], tip], (0, -0.2, 0),
             lambda p: (p[0] + 0.5, p[2] + 0.5))
    return mesh


def park_here():
    """The park-here mark: a rounded frame and the letter P, 1 x 1 in x and z, each
    stroke bevelled on top."""
    mesh = Mesh(PAINT)
    bars = [((-0.5, -0.5), (0.5, -0.42)), ((-0.5, 0.42), (0.5, 0.5)),
            ((-0.5, -0.42), (-0.42, 0.42)), ((0.42, -0.42), (0.5, 0.42)),
            ((-0.18, -0.3), (-0.06, 0.3)),  # the stem
            ((-0.06, 0.2), (0.1, 0.3)), ((-0.06, 0.0), (0.1, 0.1))]
    for (x0, z0), (x1, z1) in bars:
        prism(mesh, "paint", [(x0, z0), (x1, z0), (x1, z1), (x0, z1)], -0.5, 0.5, 0.015, 0.4,
              y_lift, ends=(False, True))
    # The bowl's round: a half ring from the upper bar to the lower one.
    cx, cz, r0, r1 = 0.1, 0.15, 0.05, 0.15
    steps = 6
    for i in range(steps):
        a0 = -math.pi / 2 + math.pi * i / steps
        a1 = -math.pi / 2 + math.pi * (i + 1) / steps
        outline = [(cx + r0 * math.cos(a0), cz + r0 * math.sin(a0)),
                   (cx + r1 * math.cos(a0), cz + r1 * math.sin(a0)),
                   (cx + r1 * math.cos(a1), cz + r1 * math.sin(a1)),
                   (cx + r0 * math.cos(a1), cz + r0 * math.sin(a1))]
        prism(mesh, "paint", outline, -0.5, 0.5, 0.0, 0.0, y_lift, ends=(False, False))
    return mesh
