"""Scenario files: which peripherals exist and which faults each one has.

See README.md beside this file for the format. Unknown keys are refused so
that a misspelt fault does not silently test nothing."""

import datetime
import json
import re

from station import history
from station.model import HISTORY, MEMORY, Station, IDLE_STATUS
from station.random_faults import RandomFaults, RandomFaultsError

ADDRESS = re.compile(r"^[0-9A-F]{2}(:[0-9A-F]{2}){5}$")
DEFAULT_SESSIONS = 40
PERIPHERAL_KEYS = {"address", "name", "rssi", "station", "sessions", "status", "status_bytes",
                   "versions", "page_size", "charge_answer", "address_type", "faults", "seed",
                   "vendor_service", "recorded"}
DAILY_KEYS = {"daily_from", "count"}
CODE_FAULTS = {"no_answer", "split_answer", "bad_crc", "other_characteristic_first"}
FAULT_KEYS = CODE_FAULTS | {"connect_fail", "connect_delay_ms", "missing_characteristics",
                            "late_answer_ms", "late_answer_codes", "late_answer_times",
                            "late_history_start",
                            "answer_delay_ms",
                            "drop_at_request", "drop_at_read", "read_fail", "read_delay_ms",
                            "random_faults", "connect_no_answer", "services_never_resolved",
                            "notify_no_answer", "disconnect_no_answer",
                            "service_vanish_at_request", "service_back_after_ms"}
ADAPTER_KEYS = {"address", "name", "removed_after_ms"}


class ScenarioError(ValueError):
    pass


class Faults:
    def __init__(self, desc, address=None):
        _check_keys(desc, FAULT_KEYS, "faults")
        self.address = address
        self.connect_fail = bool(desc.get("connect_fail", False))
        self.connect_delay_ms = int(desc.get("connect_delay_ms", 0))
        # Calls that bluetoothd (or the station behind it) never answers.
        self.connect_no_answer = bool(desc.get("connect_no_answer", False))
        self.services_never_resolved = bool(desc.get("services_never_resolved", False))
        notify = desc.get("notify_no_answer", False)
        if notify is not True and notify is not False and (
                not isinstance(notify, int) or notify < 1):
            raise ScenarioError("notify_no_answer: true, or how many of the first calls go unanswered")
        self.notify_no_answer = notify  # True: every call; N: the first N
        self.disconnect_no_answer = bool(desc.get("disconnect_no_answer", False))
        # The station's service goes away with the link up (its process restarting), and comes back.
        self.service_vanish_at_request = desc.get("service_vanish_at_request")
        self.service_back_after_ms = desc.get("service_back_after_ms")
        for key in ("service_vanish_at_request", "service_back_after_ms"):
            value = desc.get(key)
            if value is not None and (not isinstance(value, int) or isinstance(value, bool) or value < 1):
                raise ScenarioError(f"{key}: a whole number from 1")
        missing = desc.get("missing_characteristics", False)
        if missing is True:
            missing = ["fff1", "fff2"]
        self.missing = {m.lower() for m in (missing or [])}
        if not self.missing <= {"fff1", "fff2"}:
            raise ScenarioError(f"missing_characteristics: fff1 and/or fff2, not {missing}")
        self.codes = {name: _codes(desc.get(name, False), name) for name in CODE_FAULTS}
        self.late_answer_ms = int(desc.get("late_answer_ms", 0))
        self.late_codes = _codes(desc.get("late_answer_codes", True), "late_answer_codes")
        self.late_times = desc.get("late_answer_times")  # None: every time
        # Only the history request asking from this start index is late (None: any request of
        # the late codes).
        self.late_history_start = desc.get("late_history_start")
        if self.late_history_start is not None and (
                not isinstance(self.late_history_start, int) or not 0 <= self.late_history_start <= 255):
            raise ScenarioError("late_history_start: a start index from 0 to 255")
        self.answer_delay_ms = int(desc.get("answer_delay_ms", 0))
        self.drop_at_request = desc.get("drop_at_request")
        try:
            self.random = RandomFaults(desc["random_faults"]) if "random_faults" in desc else None
        except RandomFaultsError as e:
            raise ScenarioError(str(e)) from None
        self.fate = None  # the random fate of the request being answered
        self.log = None  # the simulator's log, once it is open (attach_log)
        self.drop_at_read = desc.get("drop_at_read")
        read_fail = desc.get("read_fail", False)
        if read_fail is True:
            read_fail = ["all"]
        self.read_fail = {r.lower() for r in (read_fail or [])}
        self.read_delay_ms = int(desc.get("read_delay_ms", 0))

    def notify_unanswered(self):
        """Whether this StartNotify (or CCCD write) goes unanswered; counts the calls."""
        if self.notify_no_answer is True:
            return True
        if self.notify_no_answer is False or self.notify_no_answer <= 0:
            return False
        self.notify_no_answer -= 1
        return True

    def read_fails(self, uuid):
        """Whether a read under the characteristic `uuid` (128-bit) is refused: "vendor" names
        the maker's own service, other names a 16-bit UUID such as "fff3"."""
        if "vendor" in self.read_fail and not uuid.endswith("-0000-1000-8000-00805f9b34fb"):
            return True
        return "all" in self.read_fail or uuid[4:8] in self.read_fail

    def has(self, name, code):
        """Whether the code fault `name` applies to request `code`."""
        if name == "no_answer":
            # The link asks this first, once for every well-formed request: that question
            # draws the request's random fate, which its later questions then read.
            self.fate = self._draw(code)
        codes = self.codes[name]
        if codes is ALL or code in codes:
            return True
        kind = self.fate.kind if self.fate else None
        return (name, kind) in (("no_answer", "drop"), ("bad_crc", "garble"))

    def delay_ms(self, code, data=b""):
        if self.late_history_start is not None:
            is_late = code == HISTORY and (data[0] if data else 0) == self.late_history_start
        else:
            is_late = self.late_codes is ALL or code in self.late_codes
        late = self.late_answer_ms if is_late else 0
        if late and self.late_times is not None:
            if self.late_times <= 0:
                late = 0
            else:
                self.late_times -= 1
        extra = self.fate.delay_ms if self.fate else 0
        return self.answer_delay_ms + late + extra

    def _draw(self, code):
        if self.random is None:
            return None
        fate = self.random.draw(code)
        if fate.kind and self.log:
            fields = {"delay_ms": fate.delay_ms} if fate.kind in ("delay", "late") else {}
            self.log("random_fault", address=self.address, kind=fate.kind, code=code,
                     draw=fate.draw, **fields)
        return fate


ALL = "all"


def _codes(value, name):
    if value is True:
        return ALL
    if value is False or value is None:
        return set()
    if isinstance(value, list):
        return {int(v, 16) if isinstance(v, str) else int(v) for v in value}
    raise ScenarioError(f"{name}: true, false or a list of request codes")


def _check_keys(desc, allowed, where):
    unknown = set(desc) - allowed
    if unknown:
        raise ScenarioError(f"{where}: unknown keys {sorted(unknown)}")


class Peripheral:
    def __init__(self, desc, seed):
        _check_keys(desc, PERIPHERAL_KEYS, "peripheral")
        self.address = desc["address"]
        if not ADDRESS.match(self.address):
            raise ScenarioError(f"address must be six upper-case pairs: {self.address}")
        self.name = desc.get("name")
        self.rssi = desc.get("rssi")
        self.address_type = desc.get("address_type", "public")
        self.is_station = bool(desc.get("station", False))
        self.vendor_service = bool(desc.get("vendor_service", False))
        self.faults = Faults(desc.get("faults", {}), self.address)
        self.station = self._station(desc, f"{desc.get('seed', seed)}/{self.address}") if self.is_station else None

    def _station(self, desc, seed):
        recorded = desc.get("recorded")
        sessions = desc.get("sessions", DEFAULT_SESSIONS)
        if isinstance(sessions, list):
            if recorded is not None and any("index" in item for item in sessions):
                raise ScenarioError(f"{self.address}: no index in the sessions of a station with "
                                    "recorded (it numbers the sessions it holds itself)")
            sessions = history.from_list(sessions)
        elif isinstance(sessions, dict):
            sessions = self._daily(sessions, seed)
        else:
            if int(sessions) > MEMORY:
                raise ScenarioError(f"{self.address}: at most 255 generated sessions")
            sessions = history.generate(int(sessions), seed)
        if recorded is not None:
            self._check_recorded(recorded, len(sessions))
        elif len(sessions) > MEMORY:
            raise ScenarioError(f"{self.address}: at most 255 sessions (one-byte total), "
                                "or a longer life with recorded")
        status = desc.get("status", {})
        _check_keys(status, set(IDLE_STATUS), "status")
        page_size = int(desc.get("page_size", 13))
        if not 1 <= page_size <= 13:
            raise ScenarioError("page_size: 1 to 13 (an answer holds at most 255 data bytes)")
        return Station(self.address, sessions, status=status, versions=desc.get("versions"),
                       page_size=page_size, charge_answer=int(desc.get("charge_answer", 1)),
                       status_bytes=int(desc.get("status_bytes", 29)), recorded=recorded)

    def _daily(self, desc, seed):
        """{"daily_from": "YYYY-MM-DD", "count": N}: one session a day from that day."""
        _check_keys(desc, DAILY_KEYS, "sessions")
        if set(desc) != DAILY_KEYS:
            raise ScenarioError(f"{self.address}: sessions: daily_from and count")
        try:
            first = datetime.date.fromisoformat(desc["daily_from"])
        except (TypeError, ValueError):
            raise ScenarioError(f"{self.address}: daily_from: a day YYYY-MM-DD, "
                                f"not {desc['daily_from']!r}") from None
        count = desc["count"]
        if not isinstance(count, int) or isinstance(count, bool) or count < 0:
            raise ScenarioError(f"{self.address}: count: a number of sessions, not {count!r}")
        return history.daily(first, count, seed)

    def _check_recorded(self, recorded, life):
        """How many sessions of its life the station has recorded at each connection: whole
        numbers that never decrease, none beyond its life."""
        ok = (isinstance(recorded, list) and recorded
              and all(isinstance(r, int) and not isinstance(r, bool) and 0 <= r <= life for r in recorded)
              and all(a <= b for a, b in zip(recorded, recorded[1:])))
        if not ok:
            raise ScenarioError(f"{self.address}: recorded: a list of session counts from 0 to the "
                                f"{life} sessions of its life, never decreasing, not {recorded!r}")

    @property
    def alias(self):
        """BlueZ's Alias: the name, or the address with dashes when there is none."""
        return self.name if self.name is not None else self.address.replace(":", "-")


class Scenario:
    def __init__(self, desc):
        _check_keys(desc, {"no_adapter", "adapter", "seed", "peripherals", "comment"}, "scenario")
        self.no_adapter = bool(desc.get("no_adapter", False))
        adapter = desc.get("adapter", {})
        _check_keys(adapter, ADAPTER_KEYS, "adapter")
        self.adapter_removed_after_ms = adapter.get("removed_after_ms")
        self.adapter_address = adapter.get("address", "00:1A:7D:DA:71:13")
        self.adapter_name = adapter.get("name", "simulateur")
        seed = desc.get("seed", 2025)
        self.peripherals = [Peripheral(p, seed) for p in desc.get("peripherals", [])]
        addresses = [p.address for p in self.peripherals]
        if len(set(addresses)) != len(addresses):
            raise ScenarioError("two peripherals share an address")

    def attach_log(self, log):
        """Random faults write each fault they inject to the simulator's log."""
        for peripheral in self.peripherals:
            peripheral.faults.log = log


def load(path):
    with open(path, encoding="utf-8") as f:
        return Scenario(json.load(f))
