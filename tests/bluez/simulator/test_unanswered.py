"""Calls that bluetoothd leaves without an answer, and a station's service that goes with the
link up and comes back as new objects: each on its own station of one scenario."""

import unittest

import dbus

import harness as h
from harness import CHAR, DEVICE, FFF1, PROPS, Link, Stations, device_path, request

LINK_TEST = request(0xF0)
LINK_TEST_ANSWER = bytes.fromhex("68 01 F1 AA 6B 88 16")
STATION_SERVICE = "0000fff0-0000-1000-8000-00805f9b34fb"


def address(n):
    return f"0A:00:00:00:01:{n:02X}"


def station(n, **faults):
    return {"address": address(n), "name": f"BLE {n}", "station": True, "sessions": 5,
            "faults": faults}


SCENARIO = {"peripherals": [
    station(1, connect_no_answer=True),
    station(2, services_never_resolved=True),
    station(3, notify_no_answer=1),
    station(4, disconnect_no_answer=True),
    station(5, service_vanish_at_request=2, service_back_after_ms=300),
    station(6, service_vanish_at_request=2),
]}


class Call:
    """A method called without waiting: its reply or error, once it comes."""

    def __init__(self, method, *args):
        self.reply = self.error = None
        method(*args, reply_handler=self._replied, error_handler=self._failed)

    def _replied(self, *values):
        self.reply = values

    def _failed(self, e):
        self.error = e

    @property
    def answered(self):
        return self.reply is not None or self.error is not None


class Unanswered(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Stations(SCENARIO)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def device(self, n):
        return self.s.iface(device_path(address(n)), DEVICE)

    def prop(self, n, name):
        return self.s.iface(device_path(address(n)), PROPS).Get(DEVICE, name)

    def events(self, n, event):
        return [e for e in self.s.log(event) if e.get("address") == address(n)]

    def wait_event(self, n, event, count=1):
        h.wait_until(lambda: len(self.events(n, event)) >= count)
        h.settle()  # what the simulator sent before its log line has arrived

    def test_connect_left_unanswered_until_a_disconnect(self):
        connect = Call(self.device(1).Connect)
        self.wait_event(1, "unanswered")
        self.assertFalse(connect.answered)
        self.assertFalse(self.prop(1, "Connected"))
        self.device(1).Disconnect()  # ends the attempt
        h.wait_until(lambda: connect.answered)
        self.assertEqual(connect.error.get_dbus_name(), "org.bluez.Error.Failed")
        self.assertEqual(self.events(1, "connected"), [])

    def test_services_never_resolved(self):
        connect = Call(self.device(2).Connect)
        self.wait_event(2, "unanswered")
        self.assertFalse(connect.answered)
        self.assertEqual((self.prop(2, "Connected"), self.prop(2, "ServicesResolved")), (True, False))
        self.assertIsNotNone(self.s.find(address(2), FFF1))
        self.device(2).Disconnect()
        h.wait_until(lambda: connect.answered)
        self.assertIsNotNone(connect.error)
        self.assertFalse(self.prop(2, "Connected"))
        self.assertEqual([e["reason"] for e in self.events(2, "disconnect")], ["request"])

    def test_start_notify_unanswered_the_first_time_only(self):
        link = Link(self.s, address(3))
        char = self.s.iface(link.notify_path, CHAR)
        first = Call(char.StartNotify)
        self.wait_event(3, "unanswered")
        self.assertFalse(first.answered)
        props = self.s.iface(link.notify_path, PROPS)
        self.assertFalse(props.Get(CHAR, "Notifying"))
        char.StartNotify()  # the second is answered, and the session starts
        self.assertTrue(props.Get(CHAR, "Notifying"))
        self.assertEqual(link.answer(LINK_TEST), LINK_TEST_ANSWER)
        self.assertEqual([e["method"] for e in self.events(3, "unanswered")], ["StartNotify"])

    def test_disconnect_unanswered_keeps_the_link(self):
        Link(self.s, address(4))
        disconnect = Call(self.device(4).Disconnect)
        self.wait_event(4, "unanswered")
        self.assertFalse(disconnect.answered)
        self.assertTrue(self.prop(4, "Connected"))
        self.assertEqual(self.events(4, "disconnect"), [])

    def test_service_goes_with_the_link_up_and_comes_back_as_new_objects(self):
        link = Link(self.s, address(5))
        link.subscribe()
        self.assertEqual(link.answer(LINK_TEST), LINK_TEST_ANSWER)  # request 1
        mark = len(self.s.signals)
        link.write(LINK_TEST)  # request 2: the service goes, unanswered
        self.wait_event(5, "service_removed")
        removed = {str(a[0]) for m, p, a in self.s.signals[mark:] if m == "InterfacesRemoved"}
        self.assertIn(link.notify_path, removed)
        self.assertIn(link.cccd_path, removed)
        self.assertIsNone(self.s.find(address(5), FFF1))
        self.assertNotIn(STATION_SERVICE, self.prop(5, "UUIDs"))
        self.assertEqual((self.prop(5, "Connected"), self.prop(5, "ServicesResolved")), (True, True))
        with self.assertRaises(dbus.DBusException):
            link.write(LINK_TEST)

        self.wait_event(5, "service_added")
        self.assertIn(STATION_SERVICE, self.prop(5, "UUIDs"))
        back = self.s.find(address(5), FFF1)
        self.assertIsNotNone(back)
        self.assertNotEqual(back, link.notify_path)  # new handles
        again = Link(self.s, address(5))  # Connect on a connected device: answered at once
        self.assertEqual(again.notify_path, back)
        again.subscribe()
        self.assertEqual(again.answer(LINK_TEST), LINK_TEST_ANSWER)
        self.assertEqual(len(self.events(5, "connect")), 1)  # the link stayed up throughout
        self.assertEqual([e["n"] for e in self.events(5, "request")], [1, 2, 3])

    def test_service_gone_stays_gone_across_connections(self):
        link = Link(self.s, address(6))
        link.subscribe()
        self.assertEqual(link.answer(LINK_TEST), LINK_TEST_ANSWER)
        link.write(LINK_TEST)
        self.wait_event(6, "service_removed")
        self.device(6).Disconnect()
        self.assertIsNone(Link(self.s, address(6)).notify_path)
        self.assertNotIn(STATION_SERVICE, self.prop(6, "UUIDs"))


if __name__ == "__main__":
    unittest.main()
