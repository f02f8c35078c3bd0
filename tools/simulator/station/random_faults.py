"""Seeded random faults: a share of the station's answers dropped, delayed,
garbled or sent late, the same ones on every run with the same seed.

Every request drawn takes the next two numbers of one random sequence (one
for its fate, one for a delay, drawn even when unused), so the k-th request
always meets the k-th fate, whatever its code and whatever happened before."""

import random

KINDS = ("drop", "delay", "garble", "late")
KEYS = {"seed", "drop", "delay", "delay_ms", "garble", "late", "late_ms", "late_codes", "requests"}


class RandomFaultsError(ValueError):
    pass


class Fate:
    """What happens to one answer: kind None (answered as usual), "drop" (no
    answer), "delay" or "late" (sent delay_ms late) or "garble" (its CRC
    spoilt)."""

    def __init__(self, draw, kind, delay_ms):
        self.draw = draw  # 1 for the first request drawn
        self.kind = kind
        self.delay_ms = delay_ms if kind in ("delay", "late") else 0


def _range(desc, key):
    low_high = desc.get(key, [0, 0])
    if (not isinstance(low_high, list) or len(low_high) != 2
            or not all(isinstance(v, int) for v in low_high) or not 0 <= low_high[0] <= low_high[1]):
        raise RandomFaultsError(f"random_faults: {key} is [low, high] in ms, 0 <= low <= high")
    return tuple(low_high)


def _codes(value):
    """None for every code, else the set of request codes (numbers or "0x17" strings)."""
    if value is None:
        return None
    if not isinstance(value, list):
        raise RandomFaultsError("random_faults: late_codes is a list of request codes")
    try:
        return {int(v, 16) if isinstance(v, str) else int(v) for v in value}
    except ValueError:
        raise RandomFaultsError("random_faults: late_codes is a list of request codes") from None


class RandomFaults:
    def __init__(self, desc):
        if not isinstance(desc, dict):
            raise RandomFaultsError("random_faults: an object")
        unknown = set(desc) - KEYS
        if unknown:
            raise RandomFaultsError(f"random_faults: unknown keys {sorted(unknown)}")
        if not isinstance(desc.get("seed"), int):
            raise RandomFaultsError("random_faults: an integer seed is required")
        self.seed = desc["seed"]
        self.shares = {}
        for kind in KINDS:
            share = desc.get(kind, 0)
            if not isinstance(share, (int, float)) or not 0 <= share <= 1:
                raise RandomFaultsError(f"random_faults: {kind} is a share from 0 to 1")
            self.shares[kind] = float(share)
        if sum(self.shares.values()) > 1:
            raise RandomFaultsError("random_faults: drop + delay + garble + late must not exceed 1")
        self.delay_range = _range(desc, "delay_ms")
        # "late": the answer sent late_ms late, meant to be past the application's wait, only
        # for the late_codes (every code when absent); other codes drawing it are answered as usual.
        self.late_range = _range(desc, "late_ms")
        self.late_codes = _codes(desc.get("late_codes"))
        self.requests = desc.get("requests")  # faults only for the first N requests drawn
        if self.requests is not None and (not isinstance(self.requests, int) or self.requests < 0):
            raise RandomFaultsError("random_faults: requests is a count of requests")
        self.random = random.Random(self.seed)
        self.drawn = 0

    def draw(self, code=None):
        """The fate of the next request, of request code `code`."""
        self.drawn += 1
        u = self.random.random()
        delay = self.random.randint(*self.delay_range)
        if self.requests is not None and self.drawn > self.requests:
            return Fate(self.drawn, None, 0)
        bound = 0.0
        for kind in KINDS:
            start, bound = bound, bound + self.shares[kind]
            if u >= bound:
                continue
            if kind == "late":
                if self.late_codes is not None and code not in self.late_codes:
                    return Fate(self.drawn, None, 0)
                # Spread over late_ms by where the draw fell in its share: no third number is
                # drawn, so the sequence of the other kinds stays as it was.
                low, high = self.late_range
                delay = min(high, low + int((u - start) / self.shares[kind] * (high - low + 1)))
            return Fate(self.drawn, kind, delay)
        return Fate(self.drawn, None, 0)
