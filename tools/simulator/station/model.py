"""One charging station: what it holds and how it answers each request code."""

from . import history

# Request codes the station answers.
VERSION, STATUS, START_CHARGE, CLOCK, HISTORY, FORCED_CHARGE, LINK_TEST = (
    0x01, 0x0F, 0x11, 0x15, 0x17, 0x19, 0xF0)

IDLE_STATUS = {
    "pistolet": 1, "etat_charge": 0, "cp_state": 2, "temperature_c": 19,
    "tension_dv": 2304, "courant_da": 0, "energie_cwh": 0, "duree_min": 0,
    "mode": 0, "version": "V1.8.0", "puissance_w": 0, "erreur": 0,
    "mode_charge": 0, "tarif": 0, "reservation": 0,
}
STATUS_BYTES = 29  # 26 required bytes and the three optional ones
DEFAULT_VERSIONS = {"soft": "ZZ-FW 2.4.1", "hard": "ZZ-PCB rev C"}
MEMORY = 255  # sessions a station keeps: its record count is one byte


class Station:
    """The station's memory (status, versions, sessions, clock) and its answers.

    Without `recorded`, the station holds `sessions` for good. With `recorded` (a list of
    counts that never decrease), `sessions` is the station's whole life and the station moves
    on between connections: at its k-th connection it has recorded the first `recorded[k-1]`
    sessions of its life (the last count for every later connection) and holds the last 255 of
    them, having forgotten the older ones. It numbers the records it holds from 0, the oldest,
    so a record's number is the start index that reads it, and a session kept from one
    connection to the next may carry another number there."""

    def __init__(self, address, sessions, status=None, versions=None, page_size=13,
                 charge_answer=1, status_bytes=STATUS_BYTES, recorded=None):
        self.address = address
        self.life = list(sessions)
        self.recorded = list(recorded) if recorded is not None else None
        self.connections = 0  # connections so far: the state the station is in
        self._held = {}  # recorded count -> the sessions held then, numbered
        self.status = dict(IDLE_STATUS, **(status or {}))
        self.versions = dict(DEFAULT_VERSIONS, **(versions or {}))
        self.page_size = page_size
        self.charge_answer = charge_answer
        self.status_bytes = status_bytes
        self.clock = None  # last clock stamp received (7 bytes)

    @property
    def sessions(self):
        """The sessions held now (those of the first connection before any)."""
        return self.held(self.connections)

    def on_connect(self):
        """A client has connected: the station has moved on to its next state, if any."""
        self.connections += 1

    def recorded_at(self, connection):
        """How many sessions of its life the station has recorded at that connection (from 1;
        0 is taken as 1), None for a station that does not move on."""
        if self.recorded is None:
            return None
        return self.recorded[min(max(connection, 1), len(self.recorded)) - 1]

    def held(self, connection):
        """The sessions the station holds at that connection, oldest first."""
        recorded = self.recorded_at(connection)
        if recorded is None:
            return self.life
        if recorded not in self._held:
            kept = self.life[max(0, recorded - MEMORY):recorded]
            self._held[recorded] = [history.Session(s.debut, s.fin, s.energy_cwh, number)
                                    for number, s in enumerate(kept)]
        return self._held[recorded]

    def answer(self, request):
        """(answer code, data) for a well-formed request, None when the station
        stays silent (unknown code)."""
        code, data = request.code, request.data
        if code == VERSION:
            return 0x02, self.version_data()
        if code == STATUS:
            return 0x10, self.status_data()
        if code in (START_CHARGE, FORCED_CHARGE):
            return code + 1, bytes([self.charge_answer])
        if code == CLOCK:
            if len(data) >= 7:
                self.clock = bytes(data[:7])
            return 0x16, bytes([0x01])
        if code == HISTORY:
            start = data[0] if data else 0
            return 0x18, history.page(self.sessions, start, self.page_size)
        if code == LINK_TEST:
            return 0xF1, bytes([0xAA])
        return None

    def version_data(self):
        return _field(self.versions["soft"], 32) + _field(self.versions["hard"], 32)

    def status_data(self):
        s = self.status
        data = bytes([s["pistolet"], s["etat_charge"], s["cp_state"], (s["temperature_c"] + 40) & 0xFF])
        data += s["tension_dv"].to_bytes(2, "little") + s["courant_da"].to_bytes(2, "little")
        data += s["energie_cwh"].to_bytes(4, "little") + s["duree_min"].to_bytes(2, "little")
        data += bytes([s["mode"]]) + _field(s["version"], 8)
        data += s["puissance_w"].to_bytes(2, "little") + bytes([s["erreur"]])
        data += bytes([s["mode_charge"], s["tarif"], s["reservation"]])
        return data[:self.status_bytes]

    def history_pages(self, connection=None):
        """Every page a reader gets when it asks from 0 and goes on by N (at that connection;
        by default the present one)."""
        sessions = self.sessions if connection is None else self.held(connection)
        pages, start = [], 0
        while True:
            data = history.page(sessions, start, self.page_size)
            pages.append(data)
            start += data[1]
            if data[1] == 0 or start >= data[0]:
                return pages


def _field(text, width):
    raw = text.encode("utf-8")[:width]
    return raw + bytes(width - len(raw))
