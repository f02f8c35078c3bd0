"""Daily sessions, and a station that forgets its oldest sessions between connections."""

import datetime
import unittest

import harness as h
from harness import DEVICE, Link, Stations, device_path, request
from scenario import Scenario, ScenarioError
from station import cp56, decode, history
from station.frames import build_answer, crc16_modbus
from station.model import Station

FROM_MAY, FORGETS, SLOW = "0A:1B:2C:3D:4E:5F", "0A:1B:2C:3D:4E:60", "0A:1B:2C:3D:4E:61"


def daily(first, count):
    return {"daily_from": first, "count": count}


def one_station(**keys):
    return Scenario({"peripherals": [dict({"address": FROM_MAY, "station": True}, **keys)]}).peripherals[0]


def day(text):
    return datetime.date.fromisoformat(text)


def check_answers(test, pages):
    """Pages a reader gets are station answers: one byte total on each, entries that add up to
    it, data fields that fit a frame, the record number of each entry its start index."""
    total, start = pages[0][0], 0
    for data in pages:
        test.assertEqual(data[0], total)
        test.assertEqual(len(data), 2 + 19 * data[1])
        build_answer(0x18, data)  # refuses a data field over 255 bytes
        test.assertEqual([data[2 + 19 * i + 18] for i in range(data[1])], list(range(start, start + data[1])))
        start += data[1]
    test.assertEqual(start, total)


class DailySessions(unittest.TestCase):
    def test_one_session_a_day_from_the_first_day(self):
        cases = [  # daily_from, count, total, pages, first start, last start
            ("2025-05-01", 255, 255, 20, "2025-05-01", "2026-01-10"),
            ("2025-01-01", 120, 120, 10, "2025-01-01", "2025-04-30"),
            ("2024-02-28", 3, 3, 1, "2024-02-28", "2024-03-01"),  # a leap year's 29 February
            ("2025-05-01", 0, 0, 1, None, None),
        ]
        for first, count, total, n_pages, first_start, last_start in cases:
            with self.subTest(first=first, count=count):
                station = one_station(sessions=daily(first, count)).station
                pages = station.history_pages()
                read = decode.history(pages)
                self.assertEqual((read["total_enregistrements"], read["enregistrements_paquet"], len(pages)),
                                 (total, total, n_pages))
                if total:
                    check_answers(self, pages)
                    days = [e["debut"][:10] for e in read["entrees"]]
                    self.assertEqual((days[0], days[-1]), (first_start, last_start))
                    self.assertEqual(days, [str(day(first) + datetime.timedelta(days=i)) for i in range(count)])

    def test_sessions_are_plausible_evening_charges_stamped_as_the_station_writes(self):
        sessions = one_station(sessions=daily("2025-01-01", 375), recorded=[375]).station.life
        moments = [(cp56.parse_text(cp56.text(s.debut)), cp56.parse_text(cp56.text(s.fin))) for s in sessions]
        for i, (start, end) in enumerate(moments):
            with self.subTest(i=i):
                self.assertTrue(17 <= start.hour <= 22, start)
                self.assertTrue(start < end < (start + datetime.timedelta(days=1)).replace(hour=11, minute=0),
                                (start, end))
                if i + 1 < len(moments):
                    self.assertLess(end, moments[i + 1][0])  # no two overlap
                self.assertTrue(400 <= sessions[i].energy_cwh <= 3000)
                for stamp, moment in ((sessions[i].debut, start), (sessions[i].fin, end)):
                    self.assertEqual(stamp[4] >> 5, moment.isoweekday())  # day of the week written
        milliseconds = {(s.debut[0] | s.debut[1] << 8) % 1000 for s in sessions}
        self.assertGreater(len(milliseconds), 1)  # stamps carry milliseconds
        self.assertFalse([e for _, e in moments if e.date() == datetime.date(2025, 3, 30) and e.hour == 2])

    def test_same_seed_and_address_same_sessions(self):
        entries = lambda address, seed: [
            s.entry() for s in Scenario({"seed": seed, "peripherals": [
                {"address": address, "station": True, "sessions": daily("2025-05-01", 30)}]}).peripherals[0].station.life]
        self.assertEqual(entries(FROM_MAY, 1), entries(FROM_MAY, 1))
        self.assertNotEqual(entries(FROM_MAY, 1), entries(FORGETS, 1))
        self.assertNotEqual(entries(FROM_MAY, 1), entries(FROM_MAY, 2))

    def test_summer_time_night_has_no_two_oclock(self):
        cases = [  # moment, as the station's clock reads it
            ("2025-03-30 02:15:07", "2025-03-30 03:15:07"),
            ("2026-03-29 02:59:59", "2026-03-29 03:59:59"),
            ("2025-03-30 01:59:59", "2025-03-30 01:59:59"),
            ("2025-03-30 03:00:00", "2025-03-30 03:00:00"),
            ("2025-03-23 02:15:07", "2025-03-23 02:15:07"),  # a Sunday, not the last of March
            ("2025-10-26 02:15:07", "2025-10-26 02:15:07"),  # the autumn hour happens twice
        ]
        for moment, read in cases:
            with self.subTest(moment):
                self.assertEqual(str(history._wall_clock(cp56.parse_text(moment))), read)


class ForgettingStation(unittest.TestCase):
    # A life of 375 daily sessions from 2025-01-01 (the last on 2026-01-10).
    RECORDED = [0, 120, 255, 300, 375]
    CASES = [  # connection, recorded, total, pages, first start, last start
        (1, 0, 0, 1, None, None),
        (2, 120, 120, 10, "2025-01-01", "2025-04-30"),
        (3, 255, 255, 20, "2025-01-01", "2025-09-12"),
        (4, 300, 255, 20, "2025-02-15", "2025-10-27"),
        (5, 375, 255, 20, "2025-05-01", "2026-01-10"),
        (6, 375, 255, 20, "2025-05-01", "2026-01-10"),  # after the list: as at its last item
        (9, 375, 255, 20, "2025-05-01", "2026-01-10"),
    ]

    def setUp(self):
        self.station = one_station(sessions=daily("2025-01-01", 375), recorded=self.RECORDED).station

    def test_each_connection_holds_the_last_255_recorded_numbered_from_0(self):
        life = [(s.debut, s.fin, s.energy_cwh) for s in self.station.life]
        for connection, recorded, total, n_pages, first_start, last_start in self.CASES:
            with self.subTest(connection=connection):
                self.assertEqual(self.station.recorded_at(connection), recorded)
                pages = self.station.history_pages(connection)
                read = decode.history(pages)
                self.assertEqual((read["total_enregistrements"], read["enregistrements_paquet"], len(pages)),
                                 (total, total, n_pages))
                check_answers(self, pages)
                entries = read["entrees"]
                self.assertEqual([e["index"] for e in entries], list(range(total)))
                self.assertEqual((entries[0]["debut"][:10], entries[-1]["debut"][:10]) if entries else (None, None),
                                 (first_start, last_start))
                # The sessions held are the life's, unchanged but for their number.
                held = [(s.debut, s.fin, s.energy_cwh) for s in self.station.held(connection)]
                self.assertEqual(held, life[recorded - total:recorded])

    def test_the_station_moves_on_at_each_connection(self):
        served = []
        for _ in range(6):
            self.station.on_connect()
            served.append(len(self.station.sessions))
        self.assertEqual(served, [0, 120, 255, 255, 255, 255])

    def test_explicit_life_longer_than_a_byte(self):
        # The energy tells the position in the life.
        items = [{"debut": "2025-01-01 20:00:00", "fin": "2025-01-01 21:00:00", "energie_centiemes": k}
                 for k in range(300)]
        station = one_station(sessions=items, recorded=[200, 300]).station
        cases = [(1, 200, 150, 150), (2, 255, 105, 150)]  # connection, held, number of the 151st, its energy
        for connection, held, number, cwh in cases:
            with self.subTest(connection=connection):
                sessions = station.held(connection)
                self.assertEqual(len(sessions), held)
                self.assertEqual((sessions[number].index, sessions[number].energy_cwh), (number, cwh))


class Scenarios(unittest.TestCase):
    def test_refused(self):
        items = [{"debut": "2025-01-01 20:00:00", "fin": "2025-01-01 21:00:00", "energie": 1, "index": 3}]
        cases = [
            {"sessions": daily("2025-05-01", 256)},  # more than a byte, and no recorded
            {"sessions": {"daily_from": "2025-05-01"}},
            {"sessions": {"count": 3}},
            {"sessions": {"daily_from": "2025-05-01", "count": 3, "every": 2}},
            {"sessions": daily("2025-13-01", 3)},
            {"sessions": daily("2025-05-01 20:00:00", 3)},
            {"sessions": daily("2025-05-01", -1)},
            {"sessions": daily("2025-05-01", "3")},
            {"sessions": daily("2025-05-01", 375), "recorded": [300, 120]},
            {"sessions": daily("2025-05-01", 375), "recorded": [376]},
            {"sessions": daily("2025-05-01", 375), "recorded": []},
            {"sessions": daily("2025-05-01", 375), "recorded": 375},
            {"sessions": daily("2025-05-01", 375), "recorded": ["120"]},
            {"sessions": daily("2025-05-01", 375), "recorded": [-1, 120]},
            {"sessions": 300, "recorded": [300]},  # counted sessions stay within a byte
            {"sessions": items, "recorded": [1]},  # it numbers what it holds itself
        ]
        for keys in cases:
            with self.subTest(keys):
                with self.assertRaises(ScenarioError):
                    one_station(**keys)

    def test_a_station_without_recorded_stays_as_it_is(self):
        station = one_station(sessions=daily("2025-05-01", 255)).station
        before = station.history_pages()
        for _ in range(3):
            station.on_connect()
        self.assertEqual(station.history_pages(), before)
        self.assertIsNone(station.recorded_at(2))


def data_of(frame):
    assert frame[0] == 0x68 and frame[-1] == 0x16 and len(frame) == frame[1] + 6, frame.hex(" ")
    crc = crc16_modbus(frame[:-3])
    assert frame[-3:-1] == bytes([crc >> 8, crc & 0xFF]), frame.hex(" ")
    return frame[3:-3]


def read_history(link):
    """The history as the application reads it: from 0, on by N, until all are read."""
    pages, start, count = [], 0, 0
    while True:
        frame = link.answer(request(0x17, [start]))
        assert frame[2] == 0x18, frame.hex(" ")
        pages.append(data_of(frame))
        count += pages[-1][1]
        start += pages[-1][1]
        if pages[-1][1] == 0 or count >= pages[-1][0] or start >= pages[-1][0]:
            return pages


class OverTheBus(unittest.TestCase):
    SCENARIO = {"peripherals": [
        {"address": FROM_MAY, "name": "Zelvo DALVEK-01", "station": True, "sessions": daily("2025-05-01", 255)},
        {"address": FORGETS, "name": "Zelvo DALVEK-02", "station": True, "sessions": daily("2025-01-01", 375),
         "recorded": [120, 375]},
        {"address": SLOW, "name": "Zelvo DALVEK-03", "station": True, "sessions": daily("2025-01-01", 300),
         "recorded": [100, 300], "faults": {"connect_delay_ms": 500}},
    ]}

    @classmethod
    def setUpClass(cls):
        cls.s = Stations(cls.SCENARIO)
        cls.expected = h.dump(cls.s.scenario)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def session(self, address):
        """Connects, reads the whole history, disconnects; returns the pages read."""
        link = Link(self.s, address)
        link.subscribe()
        pages = read_history(link)
        self.s.iface(device_path(address), DEVICE).Disconnect()
        h.settle()
        return pages

    def test_a_full_history_from_may(self):
        expected = self.expected[FROM_MAY]
        self.assertNotIn("states", expected)
        for _ in range(2):  # the same at every connection
            pages = self.session(FROM_MAY)
            self.assertEqual([p.hex(" ").upper() for p in pages], expected["pages"])
            self.assertEqual(decode.history(pages), expected["historique"])
        entries = expected["historique"]["entrees"]
        self.assertEqual((expected["historique"]["total_enregistrements"], entries[0]["debut"][:10],
                          entries[-1]["debut"][:10]), (255, "2025-05-01", "2026-01-10"))
        self.assertFalse([e for e in self.s.log("history_state") if e["address"] == FROM_MAY])

    def test_the_forgetting_station_at_each_connection(self):
        states = self.expected[FORGETS]["states"]
        self.assertEqual([(s["connection"], s["recorded"], s["held"]) for s in states], [(1, 120, 120), (2, 375, 255)])
        self.assertEqual(self.expected[FORGETS]["historique"], states[0]["historique"])
        cases = [  # connection, the state it reads, first start, last start
            (1, 0, "2025-01-01", "2025-04-30"),
            (2, 1, "2025-05-01", "2026-01-10"),
            (3, 1, "2025-05-01", "2026-01-10"),
        ]
        for connection, state, first_start, last_start in cases:
            with self.subTest(connection=connection):
                pages = self.session(FORGETS)
                self.assertEqual([p.hex(" ").upper() for p in pages], states[state]["pages"])
                read = decode.history(pages)
                self.assertEqual(read, states[state]["historique"])
                self.assertEqual((read["entrees"][0]["debut"][:10], read["entrees"][-1]["debut"][:10]),
                                 (first_start, last_start))
        logged = [(e["connection"], e["recorded"], e["held"]) for e in self.s.log("history_state")
                  if e["address"] == FORGETS]
        self.assertEqual(logged, [(1, 120, 120), (2, 375, 255), (3, 375, 255)])

    def test_a_cancelled_connection_does_not_move_the_station_on(self):
        device = self.s.iface(device_path(SLOW), DEVICE)
        outcome = []
        device.Connect(reply_handler=lambda: outcome.append("connected"),
                       error_handler=lambda e: outcome.append(e.get_dbus_name()))
        device.Disconnect()
        h.wait_until(lambda: outcome)
        self.assertEqual(outcome, ["org.bluez.Error.Failed"])
        pages = self.session(SLOW)  # the first connection that succeeds
        self.assertEqual(decode.history(pages), self.expected[SLOW]["states"][0]["historique"])
        self.assertEqual([e["connection"] for e in self.s.log("history_state") if e["address"] == SLOW], [1])


if __name__ == "__main__":
    unittest.main()
