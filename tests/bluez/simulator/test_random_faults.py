"""Seeded random faults: the same fates for the same seed, each one applied to
its request and written to the log."""

import collections
import unittest

import harness as h
from harness import Link, Stations, request
from scenario import Scenario, ScenarioError
from station.frames import crc16_modbus
from station.random_faults import RandomFaults

ADDRESS = "0A:00:00:00:00:01"
LINK_TEST = request(0xF0)
LINK_TEST_ANSWER = bytes.fromhex("68 01 F1 AA 6B 88 16")
# High shares so that a few dozen requests meet every kind; short delays.
FAULTS = {"seed": 11, "drop": 0.2, "delay": 0.2, "delay_ms": [150, 300], "garble": 0.2, "requests": 30}
REQUESTS = 40


def verifies(frame):
    if len(frame) < 6 or frame[0] != 0x68 or frame[-1] != 0x16 or len(frame) != frame[1] + 6:
        return False
    crc = crc16_modbus(frame[:-3])
    return frame[-3:-1] == bytes([crc >> 8, crc & 0xFF])


def fates(desc, count):
    faults = RandomFaults(desc)
    return [(f.kind, f.delay_ms) for f in (faults.draw() for _ in range(count))]


def scenario(random_faults):
    station = {"address": ADDRESS, "station": True, "faults": {"random_faults": random_faults}}
    return {"peripherals": [station]}


class Draws(unittest.TestCase):
    def test_same_seed_same_fates_other_seed_other_fates(self):
        self.assertEqual(fates(FAULTS, 500), fates(FAULTS, 500))
        self.assertNotEqual(fates(FAULTS, 500), fates(dict(FAULTS, seed=12), 500))

    def test_shares_and_delays_over_many_draws(self):
        desc = {"seed": 3, "drop": 0.03, "delay": 0.05, "delay_ms": [200, 2500], "garble": 0.04}
        drawn = fates(desc, 40000)
        counts = collections.Counter(kind for kind, _ in drawn)
        for kind, share in (("drop", 0.03), ("delay", 0.05), ("garble", 0.04), (None, 0.88)):
            self.assertAlmostEqual(counts[kind] / len(drawn), share, delta=0.01, msg=kind)
        delays = [d for kind, d in drawn if kind == "delay"]
        self.assertTrue(all(200 <= d <= 2500 for d in delays))
        self.assertLess(min(delays), 400)
        self.assertGreater(max(delays), 2300)
        self.assertTrue(all(d == 0 for kind, d in drawn if kind != "delay"))

    def test_faults_end_after_the_requests_count_without_shifting_the_sequence(self):
        bounded = fates(FAULTS, 100)
        unbounded = fates({k: v for k, v in FAULTS.items() if k != "requests"}, 100)
        self.assertEqual(bounded[:30], unbounded[:30])
        self.assertEqual(bounded[30:], [(None, 0)] * 70)
        self.assertEqual(fates({"seed": 1, "drop": 1}, 3), [("drop", 0)] * 3)
        self.assertEqual(fates({"seed": 1}, 3), [(None, 0)] * 3)

    def test_late_answers_for_the_listed_codes_only_leave_the_other_fates_as_they_were(self):
        without = {"seed": 5, "drop": 0.02, "delay": 0.04, "delay_ms": [100, 2400], "garble": 0.04}
        late = dict(without, late=0.1, late_ms=[2100, 2600], late_codes=["0x17"])
        codes = [0x17 if k % 5 == 0 else 0x0F for k in range(20000)]
        plain, with_late = RandomFaults(without), RandomFaults(late)
        drawn = [(plain.draw(c), with_late.draw(c), c) for c in codes]
        for before, after, code in drawn:
            if after.kind == "late":
                self.assertEqual(code, 0x17)
                self.assertIsNone(before.kind)
                self.assertTrue(2100 <= after.delay_ms <= 2600)
            else:
                self.assertEqual((after.kind, after.delay_ms), (before.kind, before.delay_ms))
        lates = [a.delay_ms for _, a, _ in drawn if a.kind == "late"]
        self.assertAlmostEqual(len(lates) / codes.count(0x17), 0.1, delta=0.02)
        self.assertLess(min(lates), 2200)
        self.assertGreater(max(lates), 2500)
        # Without late_codes, every code may be late.
        every = RandomFaults({"seed": 1, "late": 1, "late_ms": [2100, 2100]})
        self.assertEqual([(f.kind, f.delay_ms) for f in (every.draw(c) for c in (0x01, 0x17))],
                         [("late", 2100)] * 2)

    def test_refused_descriptions(self):
        for desc in [
            {"drop": 0.1},  # no seed
            {"seed": "1"},
            {"seed": 1, "drop": 1.5},
            {"seed": 1, "garble": -0.1},
            {"seed": 1, "drop": 0.5, "delay": 0.4, "garble": 0.2},  # more than everything
            {"seed": 1, "delay_ms": [300, 200]},
            {"seed": 1, "delay_ms": [200]},
            {"seed": 1, "delay_ms": 200},
            {"seed": 1, "requests": -1},
            {"seed": 1, "dorp": 0.1},
            {"seed": 1, "drop": 0.5, "late": 0.6},
            {"seed": 1, "late": 0.1, "late_ms": [2600, 2100]},
            {"seed": 1, "late": 0.1, "late_codes": "0x17"},
            {"seed": 1, "late": 0.1, "late_codes": ["history"]},
            [1, 2],
        ]:
            with self.subTest(desc=desc), self.assertRaises(ScenarioError):
                Scenario(scenario(desc))


class OnTheLink(unittest.TestCase):
    """Requests one at a time: each one's log lines and answer match the fate
    drawn independently from the same description."""

    @classmethod
    def setUpClass(cls):
        cls.s = Stations(scenario(FAULTS))
        link = Link(cls.s, ADDRESS)
        link.subscribe()
        cls.answers = []  # notifications that followed each request
        for _ in range(REQUESTS):
            log_mark, signal_mark = len(cls.s.log()), len(cls.s.signals)
            link.write(LINK_TEST)
            # Answered or given up for good: a drop says so at once, a delay in its time.
            h.wait_until(lambda: cls.s.notifications(signal_mark) or
                         any(e["event"] == "no_answer" for e in cls.s.log()[log_mark:]))
            h.settle()
            cls.answers.append(cls.s.notifications(signal_mark))
        # The log cut at each request: the simulator writes everything of one request
        # (its fault, its answer) before it reads the next one.
        cls.lines = []
        for e in cls.s.log():
            if e["event"] == "request":
                cls.lines.append([])
            if cls.lines:
                cls.lines[-1].append(e)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def test_each_request_meets_its_drawn_fate(self):
        expected = fates(FAULTS, REQUESTS)
        self.assertEqual(len(self.lines), REQUESTS)
        for k, ((kind, delay), lines, answers) in enumerate(zip(expected, self.lines, self.answers), start=1):
            with self.subTest(request=k, kind=kind):
                request_line = lines[0]
                self.assertEqual((request_line["event"], request_line["n"]), ("request", k))
                injected = [e for e in lines if e["event"] == "random_fault"]
                if kind is None:
                    self.assertEqual(injected, [])
                    self.assertEqual([a for _, a in answers], [LINK_TEST_ANSWER])
                    continue
                fields = {"address": ADDRESS, "kind": kind, "code": 0xF0, "draw": k}
                if kind == "delay":
                    fields["delay_ms"] = delay
                self.assertEqual([{f: e.get(f) for f in fields} for e in injected], [fields])
                if kind == "drop":
                    self.assertEqual(answers, [])
                    reasons = [e["reason"] for e in lines if e["event"] == "no_answer"]
                    self.assertEqual(reasons, ["no_answer fault"])
                elif kind == "garble":
                    (_, answer), = answers
                    self.assertEqual(len(answer), len(LINK_TEST_ANSWER))
                    self.assertFalse(verifies(answer))
                else:
                    self.assertEqual([a for _, a in answers], [LINK_TEST_ANSWER])
                    sent = next(e for e in lines if e["event"] == "notify")
                    waited = sent["mono"] - request_line["mono"]
                    self.assertGreaterEqual(waited, delay / 1000 - 1e-5)  # the log rounds to the µs

    def test_every_kind_met_and_none_after_the_requests_count(self):
        kinds = [kind for kind, _ in fates(FAULTS, REQUESTS)]
        self.assertTrue({"drop", "delay", "garble", None} <= set(kinds[:30]))
        self.assertEqual(kinds[30:], [None] * 10)
        self.assertEqual(len(self.s.log("random_fault")), sum(k is not None for k in kinds))


if __name__ == "__main__":
    unittest.main()
