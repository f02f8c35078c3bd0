"""Prints what the simulator serves for a scenario, as the application reads it.

    /usr/bin/python3 tools/simulator/dump.py [scenario.json]

Output: one JSON object {"scenario": path, "peripherals": [...]}, one entry per
peripheral in scenario order with address, name (null when none), alias
(what BlueZ reports as the name), rssi (null when none) and station; a
station also has "statut", "version" and "historique" exactly as the
application's records (keys in their order, 32-bit float values in their
shortest form), "historique" being the whole history read page by page, and
"pages", the data fields of the successive history answers in hex. Faults
are not applied: this is what a well-behaved link delivers."""

import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import scenario as scenarios  # noqa: E402
from station import decode  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def describe(scene):
    out = []
    for p in scene.peripherals:
        item = {"address": p.address, "name": p.name, "alias": p.alias, "rssi": p.rssi,
                "station": p.is_station}
        if p.is_station:
            station = p.station
            pages = station.history_pages()
            item["statut"] = decode.status(station.status_data())
            item["version"] = decode.versions(station.version_data())
            item["historique"] = decode.history(pages)
            item["pages"] = [page.hex(" ").upper() for page in pages]
        out.append(item)
    return out


def main(argv):
    path = argv[1] if len(argv) > 1 else os.path.join(HERE, "scenarios", "default.json")
    try:
        scene = scenarios.load(path)
    except (OSError, ValueError, KeyError) as e:
        print(f"dump.py: scenario {path}: {e}", file=sys.stderr)
        return 2
    json.dump({"scenario": os.path.abspath(path), "peripherals": describe(scene)},
              sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
