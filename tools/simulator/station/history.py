"""The charge sessions a station has recorded, and its history pages.

Generated sessions are deterministic for a given seed: mostly evening and
morning charges of 5 to 40 kWh through 2025, plus a block recorded after a
power cut had reset the station's clock to 2000-01-01 (three sessions wholly
in 2000, then one that started in 2000 and ended after the clock was set
again, so its end is a 2025 date).

Daily sessions (`daily`) are one evening charge a day from a given day, with
no power cut: a commuter's car plugged in between 17:00 and 22:59 and
unplugged the next morning at the latest."""

import datetime
import math
import random

from . import cp56

ENTRY_SIZE = 19
RESET_BLOCK = 4  # sessions recorded while the clock read 2000
CLOCK_RESET = datetime.datetime(2000, 1, 1)
ENERGY_CWH = (500, 4000)  # generated sessions: 5 to 40 kWh
DAILY_ENERGY_CWH = (400, 3000)  # daily sessions: 4 to 30 kWh


class Session:
    def __init__(self, debut, fin, energy_cwh, index):
        self.debut = bytes(debut)  # 7-byte CP56Time2a stamps, as stored
        self.fin = bytes(fin)
        self.energy_cwh = energy_cwh  # hundredths of a kWh
        self.index = index  # record number byte

    def entry(self):
        """The 19 bytes of a history entry: start, end, energy LE, record number."""
        return self.debut + self.fin + self.energy_cwh.to_bytes(4, "little") + bytes([self.index])


def page(sessions, start, page_size):
    """Data field of a history answer from record `start`: total, N, N entries."""
    total = len(sessions)
    chosen = sessions[start:start + page_size] if start < total else []
    return bytes([total, len(chosen)]) + b"".join(s.entry() for s in chosen)


def generate(count, seed):
    """`count` sessions (0 to 255) in recording order."""
    rng = random.Random(seed)
    reset = RESET_BLOCK if count >= 8 else 0
    normal = count - reset
    months = 4 if normal <= 60 else min(12, math.ceil(normal / 20))
    first = datetime.datetime(2025, 1, 1)
    days = ((datetime.datetime(2025 + months // 12, months % 12 + 1, 1)) - first).days
    reset_after = round(normal * 0.6)

    out = []  # (start stamp, end stamp, energy)
    previous_end = first
    for i in range(normal):
        if reset and i == reset_after:
            previous_end = _reset_block(rng, previous_end, out)
        day = first + datetime.timedelta(days=i * days // normal)
        start = _plug_in(rng, day)
        if start < previous_end + datetime.timedelta(minutes=30):
            start = previous_end + datetime.timedelta(minutes=rng.randint(30, 240), seconds=rng.randint(0, 59))
        energy, end = _charge(rng, start)
        out.append((cp56.encode(start), cp56.encode(end), energy))
        previous_end = end
    return [Session(d, f, e, i) for i, (d, f, e) in enumerate(out)]


def _plug_in(rng, day):
    hour = rng.choice([6, 7, 8, 12, 17, 18, 18, 19, 19, 20, 21, 22])
    return day.replace(hour=hour, minute=rng.randint(0, 59), second=rng.randint(0, 59),
                       microsecond=rng.randint(0, 999) * 1000)


def daily(first_day, count, seed):
    """`count` sessions, one a day from the date `first_day`, in recording order. Each starts
    on its own day between 17:00 and 22:59 and ends before 11:00 the next day, so no two
    overlap. Record numbers are the positions (a station with more than 256 of them numbers
    the ones it holds: model.Station)."""
    rng = random.Random(seed)
    first = datetime.datetime(first_day.year, first_day.month, first_day.day)
    out = []
    for i in range(count):
        day = first + datetime.timedelta(days=i)
        start = day.replace(hour=rng.randint(17, 22), minute=rng.randint(0, 59),
                            second=rng.randint(0, 59), microsecond=rng.randint(0, 999) * 1000)
        energy, end = _charge(rng, start, DAILY_ENERGY_CWH)
        out.append(Session(cp56.encode(start), cp56.encode(_wall_clock(end)), energy, i))
    return out


def _wall_clock(moment):
    """The time a station's clock that follows French summer time reads: on the last Sunday
    of March it goes from 02:00 straight to 03:00, so no stamp reads 02:xx that night."""
    if moment.month == 3 and moment.day >= 25 and moment.isoweekday() == 7 and moment.hour == 2:
        return moment + datetime.timedelta(hours=1)
    return moment


def _charge(rng, start, energy_cwh=ENERGY_CWH):
    energy = rng.randint(*energy_cwh)
    kw = rng.choice([3.7, 7.4, 7.4, 11.0]) * rng.uniform(0.85, 1.0)
    minutes = energy / 100 / kw * 60 + rng.uniform(0, 90)  # the car stays plugged a while
    end = start + datetime.timedelta(minutes=minutes)
    return energy, end.replace(microsecond=rng.randint(0, 999) * 1000)


def _reset_block(rng, previous_end, out):
    """Sessions recorded after a power cut; returns the real end of the last one."""
    cut = previous_end + datetime.timedelta(days=1, hours=rng.randint(1, 12))
    clock = CLOCK_RESET + datetime.timedelta(hours=2, minutes=rng.randint(0, 59), seconds=rng.randint(0, 59))
    for k in range(RESET_BLOCK):
        energy, end = _charge(rng, clock)
        if k == RESET_BLOCK - 1:
            # The clock was set again during this charge: its end is a real date.
            end = cut + (end - CLOCK_RESET)
        out.append((cp56.encode(clock), cp56.encode(end), energy))
        if k < RESET_BLOCK - 1:
            clock = _plug_in(rng, (end + datetime.timedelta(hours=3)).replace(hour=0))
            if clock < end + datetime.timedelta(minutes=30):
                clock = end + datetime.timedelta(minutes=rng.randint(30, 120))
    return end


def from_list(items):
    """Sessions from a scenario's explicit list (see the README)."""
    sessions = []
    for position, item in enumerate(items):
        energy = item.get("energie_centiemes")
        if energy is None:
            energy = round(float(item["energie"]) * 100)
        sessions.append(Session(_stamp(item["debut"]), _stamp(item["fin"]), int(energy),
                                int(item.get("index", position))))
    return sessions


def _stamp(value):
    if isinstance(value, list):  # seven raw bytes, e.g. an invalid stamp
        if len(value) != 7:
            raise ValueError(f"a raw stamp has seven bytes: {value}")
        return bytes(value)
    return cp56.encode(cp56.parse_text(value))
