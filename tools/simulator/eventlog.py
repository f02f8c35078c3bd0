"""The simulator's log: one JSON object per line, flushed at once, so that a
test can read it while the simulator runs.

Every line has "mono" (CLOCK_MONOTONIC seconds, the clock of C++'s
steady_clock on Linux), "wall" (seconds since the epoch), "local" (local
time, YYYY-MM-DD HH:MM:SS.mmm) and "event"; the other keys depend on the
event (README.md lists them)."""

import datetime
import json
import time


class EventLog:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None

    def __call__(self, event, **fields):
        if not self.file:
            return
        wall = time.time()
        line = {
            "mono": round(time.monotonic(), 6),
            "wall": round(wall, 6),
            "local": datetime.datetime.fromtimestamp(wall).strftime("%Y-%m-%d %H:%M:%S.%f")[:-3],
            "event": event,
        }
        line.update(fields)
        self.file.write(json.dumps(line, ensure_ascii=False) + "\n")
        self.file.flush()
