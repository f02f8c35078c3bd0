"""Prints what the simulator serves for a scenario, as the application reads it.

    /usr/bin/python3 tools/simulator/dump.py [scenario.json]

Output: one JSON object {"scenario": path, "peripherals": [...]}, one entry per
peripheral in scenario order with address, name (null when none), alias
(what BlueZ reports as the name), rssi (null when none) and station; a
station also has "statut", "version" and "historique" exactly as the
application's records (keys in their order, 32-bit float values in their
shortest form), "historique" being the whole history read page by page, and
"pages", the data fields of the successive history answers in hex. Faults
are not applied: this is what a well-behaved link delivers.

A station that moves on between connections (`recorded`) shows under
"historique" and "pages" what its first connection reads, and under
"states" what each connection reads: one item per count of `recorded`,
{"connection": k, "recorded": count, "held": sessions held, "historique",
"pages"}, the last one holding for every later connection too."""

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
            if station.recorded is not None:
                item["states"] = [state(station, k) for k in range(1, len(station.recorded) + 1)]
        out.append(item)
    return out


def state(station, connection):
    """What the station serves at that connection (from 1)."""
    pages = station.history_pages(connection)
    return {"connection": connection, "recorded": station.recorded_at(connection),
            "held": len(station.held(connection)), "historique": decode.history(pages),
            "pages": [page.hex(" ").upper() for page in pages]}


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
