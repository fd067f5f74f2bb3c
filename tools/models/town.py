"""The town's models: buildings with facades, the car park's and airport's buildings,
street furniture and plants, and the garage's showroom pieces.

Buildings are made in a unit footprint (x and z -0.5..0.5, y 0..1) that the game scales
to the level's block, so each variant's floor count suits the heights it is used for.
Furniture and plants are in metres, standing on their origin, long side along x.
"""

import math

from glb import Material, Mesh

BUILDING_MATERIALS = [  # slot order: keep in step with the scene's building materials
    Material("wall", (0.7, 0.66, 0.6), roughness=0.85),
    Material("glass", (0.12, 0.16, 0.2), metallic=0.1, roughness=0.1),
    Material("lamp_window", (0.95, 0.82, 0.55), emissive=(0.95, 0.8, 0.5)),
    Material("trim", (0.25, 0.25, 0.27), roughness=0.7),
    Material("lamp_shop", (0.98, 0.93, 0.78), emissive=(1.0, 0.9, 0.7)),
    Material("awning", (0.7, 0.15, 0.12), roughness=0.8),
]


def lit(i, j, k, share):
    """Whether window (i, j) of face k is lit at night: a fixed scatter."""
    h = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791)
    return (h % 1000) / 1000.0 < share


def facade_face(mesh, k, floors, columns, shop, lit_share=0.45):
    """The windows (and shop front) of face k (0 +z, 1 +x, 2 -z, 3 -x) of the unit block."""
    out = 0.004

    def place(u0, u1, y0, y1, mat, proud=out):
        # u runs across the face, -0.5..0.5; the box stands `proud` off the wall.
        d0, d1 = 0.5 - 0.002, 0.5 + proud
        if k == 0:
            mesh.box(mat, (u0, y0, d0), (u1, y1, d1))
        elif k == 2:
            mesh.box(mat, (-u1, y0, -d1), (-u0, y1, -d0))
        elif k == 1:
            mesh.box(mat, (d0, y0, -u1), (d1, y1, -u0))
        else:
            mesh.box(mat, (-d1, y0, u0), (-d0, y1, u1))

    first = 0
    ground = 1.0 / (floors + 0.4)
    if shop:
        first = 1
        # Shop fronts: wide lit panes with a door and an awning over each.
        shops = max(2, columns // 3)
        for s in range(shops):
            u0 = -0.5 + (s + 0.08) / shops
            u1 = -0.5 + (s + 0.92) / shops
            mid = 0.5 * (u0 + u1)
            place(u0, mid - 0.02, ground * 0.08, ground * 0.72, "lamp_shop")
            place(mid + 0.03, u1, ground * 0.08, ground * 0.72, "lamp_shop")
            place(mid - 0.018, mid + 0.024, 0.0, ground * 0.7, "trim")  # door
            place(u0 - 0.01, u1 + 0.01, ground * 0.74, ground * 0.82, "awning", out * 4)
    else:
        place(-0.06, 0.06, 0.0, ground * 0.7, "trim")  # the entrance
    for f in range(first, floors):
        y0 = ground * (0.25 + f) if shop else ground * (0.9 + f * 0.98)
        y0 = ground * (0.3 + f)
        y1 = y0 + ground * 0.55
        for c in range(columns):
            if not shop and f == 0 and abs((c + 0.5) / columns - 0.5) < 0.08:
                continue  # room for the entrance
            u0 = -0.5 + (c + 0.2) / columns
            u1 = -0.5 + (c + 0.8) / columns
            place(u0, u1, y0, y1, "lamp_window" if lit(f, c, k, lit_share) else "glass")
    # Floor bands: a thin ledge under each row of windows.
    for f in range(1, floors):
        place(-0.5, 0.5, ground * (f + 0.2), ground * (f + 0.24), "trim", out * 0.5)


def building(floors, columns, shop):
    mesh = Mesh(BUILDING_MATERIALS)
    mesh.box("wall", (-0.5, 0, -0.5), (0.5, 0.985, 0.5))
    mesh.box("trim", (-0.505, 0.97, -0.505), (0.505, 1.0, 0.505))  # the roof edge
    mesh.box("trim", (-0.2, 1.0, -0.15), (0.1, 1.03, 0.2))  # plant room on the roof
    for k in range(4):
        facade_face(mesh, k, floors, columns, shop)
    return mesh


def terminal():
    mesh = Mesh(BUILDING_MATERIALS)
    mesh.box("wall", (-0.5, 0, -0.5), (0.5, 0.9, 0.5))
    mesh.box("trim", (-0.51, 0.9, -0.53), (0.51, 1.0, 0.51))  # the roof slab
    # The glazed front toward the apron (-z), in bays between mullions.
    bays = 16
    for b in range(bays):
        u0, u1 = -0.5 + (b + 0.06) / bays, -0.5 + (b + 0.94) / bays
        for y0, y1, mat in ((0.04, 0.42, "lamp_shop"), (0.48, 0.86, "glass" if b % 3 else
                                                         "lamp_window")):
            mesh.box(mat, (u0, y0, -0.504), (u1, y1, -0.498))
    # A canopy on columns over the kerb.
    mesh.box("trim", (-0.45, 0.42, -0.62), (0.45, 0.46, -0.5))
    for i in range(7):
        x = -0.42 + i * 0.14
        mesh.box("trim", (x - 0.003, 0, -0.613), (x + 0.003, 0.42, -0.607))
    for k in (1, 2, 3):
        facade_face(mesh, k, 2, 14, False)
    return mesh


def hangar():
    mesh = Mesh(BUILDING_MATERIALS)
    mesh.box("wall", (-0.5, 0, -0.5), (0.5, 0.8, 0.5))
    # A gabled roof along z.
    for s in (-1, 1):
        mesh.flat("trim", [(0, 1.0, -0.51), (0, 1.0, 0.51), (s * 0.51, 0.79, 0.51),
                           (s * 0.51, 0.79, -0.51)], (s * 0.21, 0.51, 0))
    for z, n in ((0.51, 1), (-0.51, -1)):
        mesh.flat("wall", [(-0.5, 0.8, z), (0.5, 0.8, z), (0, 0.99, z)], (0, 0, n))
    mesh.flat("trim", [(-0.51, 0.79, -0.51), (0.51, 0.79, -0.51), (0.51, 0.79, 0.51),
                       (-0.51, 0.79, 0.51)], (0, -1, 0))
    # The big door toward the apron (+x), in panels.
    for p in range(5):
        z0, z1 = -0.4 + p * 0.16, -0.4 + p * 0.16 + 0.15
        mesh.box("trim", (0.5, 0.0, z0), (0.506, 0.7, z1))
    for k in (0, 2):
        facade_face(mesh, k, 1, 10, False, 0.3)
    return mesh


def tower():
    mesh = Mesh(BUILDING_MATERIALS)
    mesh.cylinder_y("wall", (0, 0), 0.32, 0, 0.82, 16)
    mesh.cylinder_y("trim", (0, 0), 0.5, 0.82, 0.85, 16)
    mesh.cylinder_y("lamp_window", (0, 0), 0.46, 0.85, 0.95, 16)
    mesh.cylinder_y("trim", (0, 0), 0.52, 0.95, 0.98, 16)
    mesh.cylinder_y("trim", (0, 0), 0.04, 0.98, 1.0, 6)
    for i in range(6):
        y = 0.1 + i * 0.12
        mesh.box("glass", (-0.06, y, 0.31), (0.06, y + 0.06, 0.335))
    return mesh


PLANT = [Material("bark", (0.3, 0.2, 0.12), roughness=0.9),
         Material("leaves", (0.18, 0.38, 0.14), roughness=0.85)]
WOOD_METAL = [Material("wood", (0.55, 0.36, 0.2), roughness=0.7),
              Material("metal", (0.2, 0.21, 0.22), metallic=0.8, roughness=0.4)]
BIN = [Material("bin", (0.12, 0.32, 0.2), roughness=0.6),
       Material("metal", (0.2, 0.21, 0.22), metallic=0.8, roughness=0.4)]
LAMP = [Material("metal", (0.25, 0.26, 0.28), metallic=0.8, roughness=0.4),
        Material("lamp_head", (1.0, 0.9, 0.7), emissive=(1.0, 0.88, 0.6))]


def tree():
    mesh = Mesh(PLANT)
    # Few triangles: a town holds a hundred of them, drawn by a software renderer too.
    mesh.cylinder_y("bark", (0, 0), 0.17, 0, 2.6, 6)
    for (x, y, z), r in (((0, 3.7, 0), (1.7, 1.5, 1.7)), ((0.3, 4.8, -0.2), (1.1, 1.0, 1.1))):
        mesh.blob("leaves", (x, y, z), r, 5, 8)
    return mesh


def hedge():
    mesh = Mesh(PLANT[1:])
    for i in range(3):
        mesh.blob("leaves", (-1.0 + i, 0.5, 0), (0.75, 0.5, 0.5), 5, 10)
    mesh.box("leaves", (-1.5, 0, -0.42), (1.5, 0.8, 0.42))
    return mesh


def bench():
    mesh = Mesh(WOOD_METAL)
    for i in range(3):  # seat slats
        z = -0.22 + i * 0.15
        mesh.box("wood", (-0.9, 0.42, z), (0.9, 0.46, z + 0.12))
    for i in range(2):  # back slats
        y = 0.58 + i * 0.16
        mesh.box("wood", (-0.9, y, -0.3), (0.9, y + 0.11, -0.26))
    for x in (-0.75, 0.75):
        mesh.box("metal", (x - 0.03, 0, -0.25), (x + 0.03, 0.42, 0.22))
        mesh.box("metal", (x - 0.03, 0.42, -0.32), (x + 0.03, 0.9, -0.26))
    return mesh


def litter_bin():
    mesh = Mesh(BIN)
    mesh.cylinder_y("bin", (0, 0), 0.28, 0.05, 0.92, 14)
    mesh.cylinder_y("metal", (0, 0), 0.31, 0.92, 1.0, 14)
    mesh.cylinder_y("metal", (0, 0), 0.06, 0.0, 0.05, 8)
    return mesh


def fence():
    """A run of rails on posts along x in the unit length; the game stretches it."""
    mesh = Mesh(WOOD_METAL[1:])
    posts = 28
    for i in range(posts + 1):
        x = -0.5 + i / posts
        mesh.box("metal", (x - 0.0012, 0, -0.06), (x + 0.0012, 1.0, 0.06))
    for y in (0.35, 0.9):
        mesh.box("metal", (-0.5, y, -0.03), (0.5, y + 0.05, 0.03))
    return mesh


def lamp_post():
    """A lamp post in metres: a pole with an arm reaching +z and a glowing head."""
    mesh = Mesh(LAMP)
    mesh.cylinder_y("metal", (0, 0), 0.09, 0, 5.6, 10)
    mesh.cylinder_y("metal", (0, 0), 0.18, 0, 0.5, 10)
    mesh.box("metal", (-0.05, 5.5, 0), (0.05, 5.6, 1.2))
    mesh.box("metal", (-0.2, 5.35, 1.0), (0.2, 5.55, 1.6))
    mesh.box("lamp_head", (-0.16, 5.3, 1.04), (0.16, 5.36, 1.56))
    return mesh


SHOWROOM = [Material("floor", (0.1, 0.105, 0.115), metallic=0.0, roughness=0.12, clearcoat=1.0),
            Material("metal", (0.55, 0.56, 0.6), metallic=1.0, roughness=0.3)]


def turntable():
    """The showroom's turntable: a bevelled disc 7 m across, 16 cm high."""
    mesh = Mesh(SHOWROOM)
    r = 3.5
    mesh.revolve_x("floor", [((0.0, 0.001), (-1, 0)), ((0.16, 0.001), (1, 0)),
                             ((0.16, r - 0.1), (1, 0)), ((0.1, r), (0.5, 1)), ((0.0, r), (-1, 0))],
                   48, (0, 0, 0))
    # revolve_x turns about x; the disc must lie in x-z: turn its points after.
    pos, nrm, uv, idx = mesh.parts["floor"]
    for i, (p, n) in enumerate(zip(pos, nrm)):
        pos[i] = (p[1], p[0], p[2])
        nrm[i] = (n[1], n[0], n[2])
    for t in range(0, len(idx), 3):  # the swap of two axes mirrors: keep the windings outward
        idx[t + 1], idx[t + 2] = idx[t + 2], idx[t + 1]
    return mesh


def spotlight():
    """A ceiling spotlight: a can on a stem, its lens facing down."""
    # The lens is no "lamp" (those glow at night only): the showroom lights it always.
    mesh = Mesh(SHOWROOM[1:] + [Material("lens", (1.0, 0.97, 0.9), emissive=(1, 0.97, 0.9))])
    mesh.cylinder_y("metal", (0, 0), 0.03, 0.3, 1.0, 6)
    mesh.cylinder_y("metal", (0, 0), 0.22, 0.0, 0.35, 14)
    mesh.cylinder_y("lens", (0, 0), 0.18, -0.02, 0.01, 14)
    return mesh


PEOPLE = [Material("clothes", (0.2, 0.3, 0.8), roughness=0.8),
          Material("skin", (0.85, 0.66, 0.52), roughness=0.6),
          Material("trousers", (0.15, 0.15, 0.2), roughness=0.8),
          Material("hair", (0.2, 0.13, 0.08), roughness=0.9)]


def pedestrian():
    """A walker in the unit box (the game scales it to 0.5 x 1.8 x 0.4 m), facing +z."""
    mesh = Mesh(PEOPLE)
    for x in (-0.2, 0.2):  # legs and shoes
        mesh.box("trousers", (x - 0.17, -0.47, -0.28), (x + 0.17, 0.0, 0.28))
        mesh.box("hair", (x - 0.18, -0.5, -0.3), (x + 0.18, -0.47, 0.42))
    mesh.blob("clothes", (0, 0.16, 0), (0.42, 0.2, 0.45), 6, 10)  # the body
    for x in (-0.42, 0.42):  # arms and hands
        mesh.box("clothes", (x - 0.08, -0.02, -0.2), (x + 0.08, 0.3, 0.2))
        mesh.blob("skin", (x, -0.05, 0), (0.08, 0.05, 0.18), 4, 6)
    mesh.cylinder_y("skin", (0, 0), 0.12, 0.32, 0.36, 8)  # the neck
    mesh.blob("skin", (0, 0.42, 0), (0.22, 0.068, 0.3), 6, 10)  # the head, round once scaled
    mesh.blob("hair", (0, 0.455, -0.03), (0.23, 0.045, 0.3), 4, 10)
    return mesh
