"""The station model without a bus: frames, stamps, history pages, scenarios."""

import unittest

import harness  # noqa: F401 (puts tools/simulator on the path)
from scenario import Scenario, ScenarioError
from station import cp56, decode, history
from station.frames import Request, build_answer, crc16_modbus
from station.model import Station


class Frames(unittest.TestCase):
    def test_crc_check_values(self):
        self.assertEqual(crc16_modbus(b"123456789"), 0x4B37)
        self.assertEqual(crc16_modbus(b"\x68"), 0xAEBE)

    def test_answer_carries_crc_of_all_bytes_before_it_high_byte_first(self):
        self.assertEqual(build_answer(0x0F, b"").hex(" "), "68 00 0f 18 b0 16")
        self.assertEqual(build_answer(0xF1, b"\xAA").hex(" "), "68 01 f1 aa 6b 88 16")
        self.assertEqual(build_answer(0xF1, b"\xAA", bad_crc=True)[-3:].hex(" "), "6b 77 16")

    def test_requests_are_read_whatever_their_crc(self):
        cases = [  # frame, well formed, crc kind, data
            ("68 00 0F AE BE 16", True, "request", ""),
            ("68 01 17 02 B0 EF 16", True, "request", "02"),
            ("68 07 15 88 13 1E 0E 04 06 1A BE B2 16", True, "request", "88131e0e04061a"),
            ("68 00 0F 18 B0 16", True, "full", ""),
            ("68 00 0F 00 00 16", True, "bad", ""),
            ("68 02 0F 18 B0 16", False, None, ""),
            ("67 00 0F AE BE 16", False, None, ""),
            ("68 00 0F AE BE", False, None, ""),
        ]
        for text, well_formed, crc, data in cases:
            with self.subTest(text):
                r = Request(bytes.fromhex(text))
                self.assertEqual((r.well_formed, r.crc, r.data.hex()), (well_formed, crc, data))


class Stamps(unittest.TestCase):
    def test_text(self):
        cases = [
            ("88 13 1E 0E 04 06 1A", "2026-06-04 14:30:05"),
            ("88 13 9E 8E 84 06 1A", "2026-06-04 14:30:05"),  # IV, SU, weekday masked off
            ("60 EA 00 00 01 01 00", "2000-01-01 00:00:60"),
            ("00 00 3C 00 01 01 00", "invalide([00, 00, 3C, 00, 01, 01, 00])"),
            ("00 00 00 00 1F 02 1A", "2026-02-31 00:00:00"),
            ("00 00 00 00 01 01", "N/A"),
        ]
        for raw, text in cases:
            with self.subTest(raw):
                self.assertEqual(cp56.text(bytes.fromhex(raw)), text)

    def test_encoding_keeps_weekday_and_milliseconds(self):
        import datetime
        stamp = cp56.encode(datetime.datetime(2025, 3, 5, 14, 30, 7, 250000))  # a Wednesday
        self.assertEqual(stamp.hex(" "), "52 1c 1e 0e 65 03 19")
        self.assertEqual(cp56.text(stamp), "2025-03-05 14:30:07")


class History(unittest.TestCase):
    def test_generated_sessions_are_deterministic_and_realistic(self):
        sessions = history.generate(40, "seed")
        self.assertEqual([s.entry() for s in sessions], [s.entry() for s in history.generate(40, "seed")])
        entries = [decode.entry(s.entry()) for s in sessions]
        self.assertEqual([e["index"] for e in entries], list(range(40)))
        years = [(e["debut"][:4], e["fin"][:4]) for e in entries]
        self.assertEqual(years.count(("2000", "2000")), 3)
        self.assertEqual(years.count(("2000", "2025")), 1)
        months = {e["debut"][:7] for e in entries if e["debut"].startswith("2025")}
        self.assertEqual(months, {"2025-01", "2025-02", "2025-03", "2025-04"})
        for e in entries:
            self.assertTrue(5.0 <= e["energie"] <= 40.0, e)
            self.assertLess(e["debut"], e["fin"])

    def test_pages(self):
        station = Station("0A:00:00:00:00:01", history.generate(30, "p"), page_size=13)
        cases = [(0, 13), (13, 13), (26, 4), (30, 0), (200, 0)]
        for start, count in cases:
            with self.subTest(start=start):
                data = history.page(station.sessions, start, 13)
                self.assertEqual((data[0], data[1], len(data)), (30, count, 2 + 19 * count))
                if count:
                    self.assertEqual(data[2 + 18], start)  # record number of the first entry
        self.assertEqual([p[1] for p in station.history_pages()], [13, 13, 4])

    def test_largest_history_fits_one_byte_and_one_answer_per_page(self):
        station = Station("0A:00:00:00:00:01", history.generate(255, "big"))
        pages = station.history_pages()
        self.assertEqual(sum(p[1] for p in pages), 255)
        self.assertTrue(all(len(build_answer(0x18, p)) <= 255 for p in pages))

    def test_empty_history(self):
        station = Station("0A:00:00:00:00:01", [])
        self.assertEqual(station.history_pages(), [bytes([0, 0])])


class Answers(unittest.TestCase):
    def test_each_request_code(self):
        station = Station("0A:00:00:00:00:01", history.generate(20, "a"))
        cases = [  # request code, data, answer code, data length
            (0x01, b"", 0x02, 64), (0x0F, b"", 0x10, 29), (0x11, b"", 0x12, 1), (0x19, b"", 0x1A, 1),
            (0x15, bytes.fromhex("88131e0e04061a"), 0x16, 1), (0x17, b"\x00", 0x18, 2 + 13 * 19),
            (0xF0, b"", 0xF1, 1),
        ]
        for code, data, answer_code, length in cases:
            with self.subTest(code=hex(code)):
                frame = bytes([0x68, len(data), code]) + data + b"\x00\x00\x16"
                got_code, got = station.answer(Request(frame))
                self.assertEqual((got_code, len(got)), (answer_code, length))
        self.assertEqual(station.clock.hex(), "88131e0e04061a")
        self.assertIsNone(station.answer(Request(bytes.fromhex("68 00 42 AE BE 16"))))

    def test_status_layout_decodes_to_the_record(self):
        station = Station("0A:00:00:00:00:01", [], status={
            "pistolet": 0, "etat_charge": 1, "cp_state": 0, "temperature_c": 25, "tension_dv": 2298,
            "courant_da": 32, "energie_cwh": 12345, "duree_min": 90, "mode": 1, "version": "V1.0",
            "puissance_w": 7096}, status_bytes=26)
        self.assertEqual(station.status_data().hex(" "),
                         "00 01 00 41 fa 08 20 00 39 30 00 00 5a 00 01 56 31 2e 30 00 00 00 00 b8 1b 00")
        self.assertEqual(decode.status(station.status_data()), {
            "tension": 229.8, "courant": 3.2, "puissance": 7.096, "duree": 90.0, "energie": 123.45,
            "temperature": 25.0, "etat_charge": 1, "cp_state": 0, "type_erreur": 0, "version": "V1.0"})


class Scenarios(unittest.TestCase):
    def test_refused(self):
        cases = [
            {"peripherals": [{"address": "0a:1b:2c:3d:4e:5f"}]},
            {"peripherals": [{"address": "0A:1B:2C:3D:4E:5F", "fautes": {}}]},
            {"peripherals": [{"address": "0A:1B:2C:3D:4E:5F", "faults": {"no_answr": True}}]},
            {"peripherals": [{"address": "0A:1B:2C:3D:4E:5F", "station": True, "sessions": 256}]},
            {"peripherals": [{"address": "0A:1B:2C:3D:4E:5F"}, {"address": "0A:1B:2C:3D:4E:5F"}]},
        ]
        for desc in cases:
            with self.subTest(desc):
                with self.assertRaises(ScenarioError):
                    Scenario(desc)

    def test_unnamed_peripheral_alias_is_its_address_with_dashes(self):
        p = Scenario({"peripherals": [{"address": "7E:11:22:33:44:55"}]}).peripherals[0]
        self.assertEqual((p.name, p.alias, p.rssi), (None, "7E-11-22-33-44-55", None))

    def test_explicit_sessions(self):
        desc = {"peripherals": [{"address": "0A:1B:2C:3D:4E:5F", "station": True, "sessions": [
            {"debut": "2025-03-05 14:30:07", "fin": "2025-03-05 16:00:00", "energie": 12.34},
            {"debut": [0, 0, 60, 0, 1, 1, 0], "fin": "2000-01-01 01:00:00", "energie_centiemes": 1, "index": 9},
        ]}]}
        station = Scenario(desc).peripherals[0].station
        got = decode.history(station.history_pages())["entrees"]
        self.assertEqual(got, [
            {"index": 0, "debut": "2025-03-05 14:30:07", "fin": "2025-03-05 16:00:00", "energie": 12.34},
            {"index": 9, "debut": "invalide([00, 00, 3C, 00, 01, 01, 00])", "fin": "2000-01-01 01:00:00",
             "energie": 0.01},
        ])


if __name__ == "__main__":
    unittest.main()
