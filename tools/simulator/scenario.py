"""Scenario files: which peripherals exist and which faults each one has.

See README.md beside this file for the format. Unknown keys are refused so
that a misspelt fault does not silently test nothing."""

import json
import re

from station import history
from station.model import Station, IDLE_STATUS

ADDRESS = re.compile(r"^[0-9A-F]{2}(:[0-9A-F]{2}){5}$")
DEFAULT_SESSIONS = 40
PERIPHERAL_KEYS = {"address", "name", "rssi", "station", "sessions", "status", "status_bytes",
                   "versions", "page_size", "charge_answer", "address_type", "faults", "seed"}
CODE_FAULTS = {"no_answer", "split_answer", "bad_crc", "other_characteristic_first"}
FAULT_KEYS = CODE_FAULTS | {"connect_fail", "connect_delay_ms", "missing_characteristics",
                            "late_answer_ms", "late_answer_codes", "answer_delay_ms",
                            "drop_at_request"}


class ScenarioError(ValueError):
    pass


class Faults:
    def __init__(self, spec):
        _check_keys(spec, FAULT_KEYS, "faults")
        self.connect_fail = bool(spec.get("connect_fail", False))
        self.connect_delay_ms = int(spec.get("connect_delay_ms", 0))
        missing = spec.get("missing_characteristics", False)
        if missing is True:
            missing = ["fff1", "fff2"]
        self.missing = {m.lower() for m in (missing or [])}
        if not self.missing <= {"fff1", "fff2"}:
            raise ScenarioError(f"missing_characteristics: fff1 and/or fff2, not {missing}")
        self.codes = {name: _codes(spec.get(name, False), name) for name in CODE_FAULTS}
        self.late_answer_ms = int(spec.get("late_answer_ms", 0))
        self.late_codes = _codes(spec.get("late_answer_codes", True), "late_answer_codes")
        self.answer_delay_ms = int(spec.get("answer_delay_ms", 0))
        self.drop_at_request = spec.get("drop_at_request")

    def has(self, name, code):
        """Whether the code fault `name` applies to request `code`."""
        codes = self.codes[name]
        return codes is ALL or code in codes

    def delay_ms(self, code):
        late = self.late_answer_ms if (self.late_codes is ALL or code in self.late_codes) else 0
        return self.answer_delay_ms + late


ALL = "all"


def _codes(value, name):
    if value is True:
        return ALL
    if value is False or value is None:
        return set()
    if isinstance(value, list):
        return {int(v, 16) if isinstance(v, str) else int(v) for v in value}
    raise ScenarioError(f"{name}: true, false or a list of request codes")


def _check_keys(spec, allowed, where):
    unknown = set(spec) - allowed
    if unknown:
        raise ScenarioError(f"{where}: unknown keys {sorted(unknown)}")


class Peripheral:
    def __init__(self, spec, seed):
        _check_keys(spec, PERIPHERAL_KEYS, "peripheral")
        self.address = spec["address"]
        if not ADDRESS.match(self.address):
            raise ScenarioError(f"address must be six upper-case pairs: {self.address}")
        self.name = spec.get("name")
        self.rssi = spec.get("rssi")
        self.address_type = spec.get("address_type", "public")
        self.is_station = bool(spec.get("station", False))
        self.faults = Faults(spec.get("faults", {}))
        self.station = self._station(spec, f"{spec.get('seed', seed)}/{self.address}") if self.is_station else None

    def _station(self, spec, seed):
        sessions = spec.get("sessions", DEFAULT_SESSIONS)
        if isinstance(sessions, list):
            sessions = history.from_list(sessions)
        else:
            sessions = history.generate(int(sessions), seed)
        if len(sessions) > 255:
            raise ScenarioError(f"{self.address}: at most 255 sessions (one-byte total)")
        status = spec.get("status", {})
        _check_keys(status, set(IDLE_STATUS), "status")
        page_size = int(spec.get("page_size", 13))
        if not 1 <= page_size <= 13:
            raise ScenarioError("page_size: 1 to 13 (an answer holds at most 255 data bytes)")
        return Station(self.address, sessions, status=status, versions=spec.get("versions"),
                       page_size=page_size, charge_answer=int(spec.get("charge_answer", 1)),
                       status_bytes=int(spec.get("status_bytes", 29)))

    @property
    def alias(self):
        """BlueZ's Alias: the name, or the address with dashes when there is none."""
        return self.name if self.name is not None else self.address.replace(":", "-")


class Scenario:
    def __init__(self, spec):
        _check_keys(spec, {"no_adapter", "adapter", "seed", "peripherals", "comment"}, "scenario")
        self.no_adapter = bool(spec.get("no_adapter", False))
        adapter = spec.get("adapter", {})
        self.adapter_address = adapter.get("address", "00:1A:7D:DA:71:13")
        self.adapter_name = adapter.get("name", "simulateur")
        seed = spec.get("seed", 2025)
        self.peripherals = [Peripheral(p, seed) for p in spec.get("peripherals", [])]
        addresses = [p.address for p in self.peripherals]
        if len(set(addresses)) != len(addresses):
            raise ScenarioError("two peripherals share an address")


def load(path):
    with open(path, encoding="utf-8") as f:
        return Scenario(json.load(f))
