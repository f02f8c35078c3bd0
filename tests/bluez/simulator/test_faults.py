"""The scenario's faults, each on its own station of one scenario."""

import unittest

import dbus

import harness as h
from harness import DEVICE, FFF3, Link, Stations, device_path, request
from station.frames import crc16_modbus

STATUS = request(0x0F)
LINK_TEST = request(0xF0)
LINK_TEST_ANSWER = bytes.fromhex("68 01 F1 AA 6B 88 16")


def station(n, **faults):
    return {"address": f"0A:00:00:00:00:{n:02X}", "name": f"BLE {n}", "rssi": -60, "station": True,
            "sessions": 20, "faults": faults}


SCENARIO = {"peripherals": [
    station(1, connect_fail=True),
    station(2, missing_characteristics=True),
    station(3, no_answer=["0x0F"]),
    station(4, split_answer=True),
    station(5, other_characteristic_first=True),
    station(6, bad_crc=[0x0F]),
    station(7, drop_at_request=2),
    station(8, late_answer_ms=1000, late_answer_codes=[0x0F]),
    station(9, late_answer_ms=1000, late_answer_codes=[0x0F], late_answer_times=1),
    station(10, late_answer_ms=1000, late_history_start=13),
]}


def verifies(frame):
    if len(frame) < 6 or frame[0] != 0x68 or frame[-1] != 0x16 or len(frame) != frame[1] + 6:
        return False
    crc = crc16_modbus(frame[:-3])
    return frame[-3:-1] == bytes([crc >> 8, crc & 0xFF])


class Faults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Stations(SCENARIO)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def connect(self, n):
        link = Link(self.s, f"0A:00:00:00:00:{n:02X}")
        link.subscribe()
        return link

    def events(self, n, event):
        return [e for e in self.s.log(event) if e.get("address") == f"0A:00:00:00:00:{n:02X}"]

    def test_connect_fail(self):
        with self.assertRaises(dbus.DBusException) as failed:
            self.s.iface(device_path("0A:00:00:00:00:01"), DEVICE).Connect()
        self.assertEqual(failed.exception.get_dbus_name(), "org.bluez.Error.Failed")
        props = self.s.iface(device_path("0A:00:00:00:00:01"), h.PROPS)
        self.assertFalse(props.Get(DEVICE, "Connected"))
        self.assertEqual(len(self.events(1, "connect_failed")), 1)

    def test_missing_characteristics(self):
        link = Link(self.s, "0A:00:00:00:00:02")
        self.assertEqual((link.notify_path, link.write_path), (None, None))
        self.assertIsNotNone(self.s.find("0A:00:00:00:00:02", FFF3))

    def test_no_answer_for_the_listed_code_only(self):
        link = self.connect(3)
        mark = len(self.s.signals)
        link.write(STATUS)
        link.write(LINK_TEST)  # answered in order: a status answer would come first
        h.wait_until(lambda: self.s.notifications(mark))
        h.settle()
        self.assertEqual(self.s.notifications(mark), [(link.notify_path, LINK_TEST_ANSWER)])
        self.assertEqual([e["reason"] for e in self.events(3, "no_answer")], ["no_answer fault"])

    def test_split_answer(self):
        link = self.connect(4)
        (p1, first), (p2, second) = link.exchange(STATUS, count=2)
        self.assertEqual((p1, p2), (link.notify_path, link.notify_path))
        self.assertFalse(verifies(first))
        self.assertTrue(verifies(first + second))

    def test_other_characteristic_first(self):
        link = self.connect(5)
        (p1, other), (p2, answer) = link.exchange(LINK_TEST, count=2)
        self.assertEqual(p1, self.s.find("0A:00:00:00:00:05", FFF3))
        self.assertEqual((p2, answer), (link.notify_path, LINK_TEST_ANSWER))
        self.assertFalse(verifies(other))

    def test_bad_crc_for_the_listed_code_only(self):
        link = self.connect(6)
        bad = link.answer(STATUS)
        self.assertEqual((bad[0], bad[1], bad[-1], len(bad)), (0x68, 29, 0x16, 35))
        self.assertFalse(verifies(bad))
        self.assertEqual(link.answer(LINK_TEST), LINK_TEST_ANSWER)

    def test_link_drop_at_second_request_then_reconnect(self):
        address = "0A:00:00:00:00:07"
        link = self.connect(7)
        self.assertEqual(link.answer(LINK_TEST), LINK_TEST_ANSWER)
        mark = len(self.s.signals)
        link.write(LINK_TEST)
        h.wait_until(lambda: any(m == "PropertiesChanged" and p == device_path(address) and
                                 a[1].get("Connected") is not None for m, p, a in self.s.signals[mark:]))
        changes = [dict(a[1]) for m, p, a in self.s.signals[mark:]
                   if m == "PropertiesChanged" and p == device_path(address)]
        self.assertEqual(changes, [{"ServicesResolved": False}, {"Connected": False}])
        self.assertEqual(self.s.notifications(mark), [])
        # The signal can come before the simulator has written the drop to its log.
        h.wait_until(lambda: self.events(7, "disconnect"))
        self.assertEqual([e["at_request"] for e in self.events(7, "link_drop")], [2])
        self.assertEqual([e["reason"] for e in self.events(7, "disconnect")], ["link drop"])
        with self.assertRaises(dbus.DBusException):  # the GATT objects went with the link
            link.write(LINK_TEST)

        again = self.connect(7)  # the count starts again with the new connection
        self.assertEqual(again.answer(LINK_TEST), LINK_TEST_ANSWER)
        self.assertEqual([e["n"] for e in self.events(7, "request")], [1, 2, 1])

    def test_late_answer_comes_after_the_next_one(self):
        link = self.connect(8)
        mark = len(self.s.signals)
        link.write(STATUS)
        link.write(LINK_TEST)
        h.wait_until(lambda: len(self.s.notifications(mark)) >= 2)
        (_, first), (_, second) = self.s.notifications(mark)
        self.assertEqual(first, LINK_TEST_ANSWER)
        self.assertEqual(second[2], 0x10)

    def test_late_answer_times(self):
        link = self.connect(9)
        for order in ([0xF1, 0x10], [0x10, 0xF1]):  # late the first time only
            mark = len(self.s.signals)
            link.write(STATUS)
            link.write(LINK_TEST)
            h.wait_until(lambda: len(self.s.notifications(mark)) >= 2)
            self.assertEqual([frame[2] for _, frame in self.s.notifications(mark)], order)


    def test_late_history_page_is_the_chosen_one_only(self):
        link = self.connect(10)
        history = [request(0x17, bytes([start])) for start in (13, 0, 13)]
        mark = len(self.s.signals)
        link.write(history[0])  # late
        link.write(history[1])  # answered at once: first
        h.wait_until(lambda: len(self.s.notifications(mark)) >= 2)
        self.assertEqual([frame[4] for _, frame in self.s.notifications(mark)], [13, 7])  # N
        # Each notification names the request it answers (numbers since Connect).
        self.assertEqual([e["answers"] for e in self.events(10, "notify")], [2, 1])
        self.assertEqual(link.answer(history[2])[4], 7)  # late every time, as no count is given
        self.assertEqual(link.answer(STATUS)[2], 0x10)


class NoAdapter(unittest.TestCase):
    def test_bluez_is_there_without_adapter_or_devices(self):
        s = Stations({"no_adapter": True, "peripherals": [{"address": "0A:1B:2C:3D:4E:5F", "station": True}]})
        self.addCleanup(s.close)
        interfaces = {name for ifaces in s.objects().values() for name in ifaces}
        self.assertNotIn(h.ADAPTER, interfaces)
        self.assertNotIn(DEVICE, interfaces)
        self.assertIn("org.bluez.AgentManager1", interfaces)


if __name__ == "__main__":
    unittest.main()
