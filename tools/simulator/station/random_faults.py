"""Seeded random faults: a share of the station's answers dropped, delayed or
garbled, the same ones on every run with the same seed.

Every request drawn takes the next two numbers of one random sequence (one
for its fate, one for a delay, drawn even when unused), so the k-th request
always meets the k-th fate, whatever its code and whatever happened before."""

import random

KINDS = ("drop", "delay", "garble")
KEYS = {"seed", "drop", "delay", "delay_ms", "garble", "requests"}


class RandomFaultsError(ValueError):
    pass


class Fate:
    """What happens to one answer: kind None (answered as usual), "drop" (no
    answer), "delay" (sent delay_ms late) or "garble" (its CRC spoilt)."""

    def __init__(self, draw, kind, delay_ms):
        self.draw = draw  # 1 for the first request drawn
        self.kind = kind
        self.delay_ms = delay_ms if kind == "delay" else 0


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
            raise RandomFaultsError("random_faults: drop + delay + garble must not exceed 1")
        low_high = desc.get("delay_ms", [0, 0])
        if (not isinstance(low_high, list) or len(low_high) != 2
                or not all(isinstance(v, int) for v in low_high) or not 0 <= low_high[0] <= low_high[1]):
            raise RandomFaultsError("random_faults: delay_ms is [low, high] in ms, 0 <= low <= high")
        self.delay_range = tuple(low_high)
        self.requests = desc.get("requests")  # faults only for the first N requests drawn
        if self.requests is not None and (not isinstance(self.requests, int) or self.requests < 0):
            raise RandomFaultsError("random_faults: requests is a count of requests")
        self.random = random.Random(self.seed)
        self.drawn = 0

    def draw(self):
        """The fate of the next request."""
        self.drawn += 1
        u = self.random.random()
        delay = self.random.randint(*self.delay_range)
        if self.requests is not None and self.drawn > self.requests:
            return Fate(self.drawn, None, 0)
        bound = 0.0
        for kind in KINDS:
            bound += self.shares[kind]
            if u < bound:
                return Fate(self.drawn, kind, delay)
        return Fate(self.drawn, None, 0)
