#!/usr/bin/env python3
"""Writes every model the game draws to assets/models/ as binary glTF 2.0 (.glb).

    python3 tools/models/make_models.py            # writes the files
    python3 tools/models/make_models.py --check    # exit 1 when a committed file is stale

The cars take their sizes from data/cars.json (size, wheelbase, height); everything else
is fixed here. The build never runs this: the files are committed, so any of them can be
replaced by one exported from a modelling tool, keeping the material slots, the node
names and the scale.
"""

import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import cars  # noqa: E402
import furniture  # noqa: E402
import town  # noqa: E402
from glb import write_glb  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "models"


def car_list():
    text = (ROOT / "data" / "cars.json").read_text()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)["cars"]


def models():
    out = {}
    for car in car_list():
        mesh, nodes, extra = cars.car_model(car)
        out["car_" + car["name"].lower()] = write_glb(mesh, nodes, extra)
    out["wheel"] = write_glb(cars.wheel_model(), [])
    for name, mesh in (
        ("building_4f", town.building(4, 9, True)),
        ("building_6f", town.building(6, 9, True)),
        ("building_8f", town.building(8, 10, False)),
        ("mall", town.building(3, 24, True)),
        ("terminal", town.terminal()),
        ("hangar", town.hangar()),
        ("tower", town.tower()),
        ("tree", town.tree()),
        ("hedge", town.hedge()),
        ("bench", town.bench()),
        ("bin", town.litter_bin()),
        ("fence", town.fence()),
        ("lamp_post", town.lamp_post()),
        ("pedestrian", town.pedestrian()),
        ("turntable", town.turntable()),
        ("spotlight", town.spotlight()),
        ("sign", furniture.sign()),
        ("sign_post", furniture.sign_post()),
        ("lamp", furniture.lamp()),
        ("traffic_pole", furniture.traffic_pole()),
        ("street_pole", furniture.street_pole()),
        ("street_arm", furniture.street_arm()),
        ("street_head", furniture.street_head()),
        ("arrow", furniture.arrow()),
        ("chevron", furniture.chevron()),
        ("pointer", furniture.pointer()),
        ("park_here", furniture.park_here()),
    ):
        out[name] = write_glb(mesh, [])
    return out


def main():
    check = "--check" in sys.argv[1:]
    made = models()
    stale = []
    for name, data in sorted(made.items()):
        path = OUT / (name + ".glb")
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path)
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if check:
        extra = sorted(p for p in OUT.glob("*.glb") if p.stem not in made)
        for p in stale:
            print("%s is stale: run %s" % (p.relative_to(ROOT), sys.argv[0]))
        for p in extra:
            print("%s is made by nothing: remove it or add it to %s" % (p.relative_to(ROOT),
                                                                      sys.argv[0]))
        if stale or extra:
            sys.exit(1)
        print("%d models in %s are up to date" % (len(made), OUT.relative_to(ROOT)))
        return
    print("wrote %d models to %s" % (len(made), OUT.relative_to(ROOT)))


if __name__ == "__main__":
    main()
