"""The model generators' shared parts: a mesh builder that keeps one primitive per material,
and a writer of binary glTF 2.0 (.glb) files.

Every solid a builder adds is closed and wound counter-clockwise seen from outside, with
outward vertex normals; a triangle whose winding disagrees with its vertex normals is
turned, and a triangle with no area is dropped, so the game's model tests hold.
"""

import json
import math
import struct


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    length = math.sqrt(dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-12 else (0.0, 1.0, 0.0)


class Material:
    """A metal-roughness material; `lamp` materials glow at night in the game."""

    def __init__(self, name, color, metallic=0.0, roughness=0.6, clearcoat=0.0, emissive=None):
        self.name = name
        self.color = color
        self.metallic = metallic
        self.roughness = roughness
        self.clearcoat = clearcoat
        self.emissive = emissive

    def json(self):
        m = {
            "name": self.name,
            "pbrMetallicRoughness": {
                "baseColorFactor": [round(c, 4) for c in self.color] + [1.0],
                "metallicFactor": self.metallic,
                "roughnessFactor": self.roughness,
            },
        }
        if self.emissive:
            m["emissiveFactor"] = [round(c, 4) for c in self.emissive]
        if self.clearcoat > 0:
            m["extensions"] = {"KHR_materials_clearcoat": {"clearcoatFactor": self.clearcoat}}
        return m


class Mesh:
    """Triangles grouped by material, in the order the materials were given."""

    def __init__(self, materials):
        self.materials = materials
        self.parts = {m.name: ([], [], [], []) for m in materials}  # pos, nrm, uv, idx
        self.seen = {}

    def tri(self, mat, a, b, c):
        """One triangle of (position, normal, uv) corners, turned to agree with its normals."""
        pos, nrm, uv, idx = self.parts[mat]
        face = cross(sub(b[0], a[0]), sub(c[0], a[0]))
        if math.sqrt(dot(face, face)) < 1e-7:
            return
        if dot(face, (a[1][0] + b[1][0] + c[1][0], a[1][1] + b[1][1] + c[1][1],
                      a[1][2] + b[1][2] + c[1][2])) < 0:
            b, c = c, b
            face = (-face[0], -face[1], -face[2])
        # A corner whose normal turns away from the face sits on a crease: it takes the
        # face's own normal, so every corner agrees with the winding.
        f = norm(face)
        a, b, c = [(p, n if dot(norm(n), f) > 0.2 else f, t) for p, n, t in (a, b, c)]
        seen = self.seen.setdefault(mat, {})
        for p, n, t in (a, b, c):
            key = (tuple(round(v, 5) for v in p), tuple(round(v, 5) for v in norm(n)),
                   tuple(round(v, 5) for v in t))
            if key not in seen:  # shared corners share a vertex
                seen[key] = len(pos)
                pos.append(key[0])
                nrm.append(key[1])
                uv.append(key[2])
            idx.append(seen[key])

    def quad(self, mat, a, b, c, d):
        self.tri(mat, a, b, c)
        self.tri(mat, a, c, d)

    def flat(self, mat, corners, normal):
        """A flat convex polygon with one normal, fanned from its first corner."""
        n = norm(normal)
        u = norm(cross((0, 1, 0), n)) if abs(n[1]) < 0.9 else (1, 0, 0)
        v = cross(n, u)
        pts = [(c, n, (dot(c, u), dot(c, v))) for c in corners]
        for i in range(1, len(pts) - 1):
            self.tri(mat, pts[0], pts[i], pts[i + 1])

    def box(self, mat, lo, hi):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        self.flat(mat, [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0))
        self.flat(mat, [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], (-1, 0, 0))
        self.flat(mat, [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 1, 0))
        self.flat(mat, [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0))
        self.flat(mat, [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 0, 1))
        self.flat(mat, [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)], (0, 0, -1))

    def loft(self, rings, mats, cap_mat):
        """A solid swept through `rings`: each a list of (point, normal) of the same length,
        going round its section; quad j between ring i and i+1 gets mats(i, j). Both ends
        are capped flat in cap_mat."""
        count = len(rings[0])
        for i in range(len(rings) - 1):
            r0, r1 = rings[i], rings[i + 1]
            t0, t1 = i / (len(rings) - 1), (i + 1) / (len(rings) - 1)
            for j in range(count):
                k = (j + 1) % count
                s0, s1 = j / count, (j + 1) / count
                self.quad(mats(i, j), (r0[j][0], r0[j][1], (s0, t0)), (r0[k][0], r0[k][1], (s1, t0)),
                          (r1[k][0], r1[k][1], (s1, t1)), (r1[j][0], r1[j][1], (s0, t1)))
        for ring, sign in ((rings[0], -1), (rings[-1], 1)):
            pts = [p for p, _ in ring]
            centre = tuple(sum(p[a] for p in pts) / len(pts) for a in range(3))
            axis = sub(rings[-1][0][0], rings[0][0][0])
            n = norm((axis[0] * sign, axis[1] * sign, axis[2] * sign))
            for j in range(count):
                k = (j + 1) % count
                self.tri(cap_mat, (centre, n, (0.5, 0.5)), (pts[j], n, (0, 0)), (pts[k], n, (1, 0)))

    def revolve_x(self, mat, profile, segments, centre=(0, 0, 0)):
        """A closed solid turned about the x axis from a closed (x, r) profile, each point
        with a rough outward (x, r) normal; each profile edge is shaded flat across."""
        n = len(profile)
        for j in range(n):
            (x0, r0), n0 = profile[j]
            (x1, r1), n1 = profile[(j + 1) % n]
            ex, er = r1 - r0, -(x1 - x0)
            if ex * (n0[0] + n1[0]) + er * (n0[1] + n1[1]) < 0:
                ex, er = -ex, -er
            for s in range(segments):
                a0 = 2 * math.pi * s / segments
                a1 = 2 * math.pi * (s + 1) / segments
                def at(x, r, a):
                    return (centre[0] + x, centre[1] + r * math.cos(a), centre[2] + r * math.sin(a))
                def nrm(a):
                    return (ex, er * math.cos(a), er * math.sin(a))
                self.quad(mat, (at(x0, r0, a0), nrm(a0), (s / segments, j / n)),
                          (at(x1, r1, a0), nrm(a0), (s / segments, (j + 1) / n)),
                          (at(x1, r1, a1), nrm(a1), ((s + 1) / segments, (j + 1) / n)),
                          (at(x0, r0, a1), nrm(a1), ((s + 1) / segments, j / n)))

    def cylinder_y(self, mat, centre, radius, y0, y1, segments=12):
        cx, cz = centre
        ring = [(math.sin(2 * math.pi * s / segments), math.cos(2 * math.pi * s / segments))
                for s in range(segments)]
        for s in range(segments):
            (a, b), (c, d) = ring[s], ring[(s + 1) % segments]
            self.quad(mat, ((cx + a * radius, y0, cz + b * radius), (a, 0, b), (0, 0)),
                      ((cx + c * radius, y0, cz + d * radius), (c, 0, d), (1, 0)),
                      ((cx + c * radius, y1, cz + d * radius), (c, 0, d), (1, 1)),
                      ((cx + a * radius, y1, cz + b * radius), (a, 0, b), (0, 1)))
        for y, n in ((y1, (0, 1, 0)), (y0, (0, -1, 0))):
            self.flat(mat, [(cx + a * radius, y, cz + b * radius) for a, b in ring], n)

    def blob(self, mat, centre, radii, rows=6, cols=10):
        """An ellipsoid (foliage, shrubs)."""
        rings = []
        for r in range(rows + 1):
            phi = math.pi * r / rows
            rings.append([(math.sin(phi) * math.cos(2 * math.pi * c / cols), math.cos(phi),
                           math.sin(phi) * math.sin(2 * math.pi * c / cols)) for c in range(cols)])
        def at(d):
            return ((centre[0] + d[0] * radii[0], centre[1] + d[1] * radii[1],
                     centre[2] + d[2] * radii[2]),
                    (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2]))
        for r in range(rows):
            for c in range(cols):
                k = (c + 1) % cols
                a, b, cc, d = at(rings[r][c]), at(rings[r][k]), at(rings[r + 1][k]), at(rings[r + 1][c])
                self.quad(mat, (a[0], a[1], (0, 0)), (b[0], b[1], (1, 0)),
                          (cc[0], cc[1], (1, 1)), (d[0], d[1], (0, 1)))

    def used(self):
        return [m for m in self.materials if self.parts[m.name][3]]


def write_glb(mesh, nodes, extra_meshes=()):
    """The .glb bytes of `mesh` (node "body") plus named `nodes`: (name, translation,
    mesh_or_None, scale). One primitive per used material; 16-bit indices."""
    buffer = bytearray()
    views, accessors = [], []

    def add_view(data, target):
        while len(buffer) % 4:
            buffer.append(0)
        views.append({"buffer": 0, "byteOffset": len(buffer), "byteLength": len(data),
                      "target": target})
        buffer.extend(data)
        return len(views) - 1

    def primitives(m, material_index):
        out = []
        for mat in m.used():
            pos, nrm, uv, idx = m.parts[mat.name]
            if len(pos) > 65535:
                raise SystemExit("a primitive of more than 65535 vertices")
            flat_pos = [c for p in pos for c in p]
            pv = add_view(struct.pack("<%df" % len(flat_pos), *flat_pos), 34962)
            accessors.append({"bufferView": pv, "componentType": 5126, "count": len(pos),
                              "type": "VEC3",
                              "min": [min(p[a] for p in pos) for a in range(3)],
                              "max": [max(p[a] for p in pos) for a in range(3)]})
            flat_n = [c for n in nrm for c in n]
            nv = add_view(struct.pack("<%df" % len(flat_n), *flat_n), 34962)
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(nrm),
                              "type": "VEC3"})
            flat_uv = [round(c, 5) for t in uv for c in t]
            tv = add_view(struct.pack("<%df" % len(flat_uv), *flat_uv), 34962)
            accessors.append({"bufferView": tv, "componentType": 5126, "count": len(uv),
                              "type": "VEC2"})
            iv = add_view(struct.pack("<%dH" % len(idx), *idx), 34963)
            accessors.append({"bufferView": iv, "componentType": 5123, "count": len(idx),
                              "type": "SCALAR"})
            a = len(accessors)
            out.append({"attributes": {"POSITION": a - 4, "NORMAL": a - 3, "TEXCOORD_0": a - 2},
                        "indices": a - 1, "material": material_index[mat.name]})
        return out

    materials = list(mesh.materials)
    material_index = {m.name: i for i, m in enumerate(materials)}
    meshes = [{"name": "body", "primitives": primitives(mesh, material_index)}]
    for extra in extra_meshes:
        meshes.append({"name": extra[0], "primitives": primitives(extra[1], material_index)})
    gltf_nodes = [{"name": "body", "mesh": 0}]
    for name, translation, mesh_index, scale in nodes:
        n = {"name": name, "translation": [round(v, 5) for v in translation]}
        if mesh_index is not None:
            n["mesh"] = mesh_index
        if scale is not None:
            n["scale"] = [round(v, 5) for v in scale]
        gltf_nodes.append(n)
    doc = {
        "asset": {"version": "2.0", "generator": "kerbside tools/models"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(gltf_nodes)))}],
        "nodes": gltf_nodes,
        "meshes": meshes,
        "materials": [m.json() for m in materials],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(buffer)}],
    }
    if any(m.clearcoat > 0 for m in materials):
        doc["extensionsUsed"] = ["KHR_materials_clearcoat"]
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    while len(buffer) % 4:
        buffer.append(0)
    total = 12 + 8 + len(text) + 8 + len(buffer)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) +
            text + struct.pack("<II", len(buffer), 0x004E4942) + bytes(buffer))
