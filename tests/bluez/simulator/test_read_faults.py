"""Faults on GATT reads (Qt reads every descriptor while it discovers a service) and an
adapter that goes away while discovering."""

import unittest

import dbus

import harness as h
from harness import CCCD, DESC, FFF1, FFF3, Link, Stations, device_path


def station(n, **faults):
    return {"address": f"0A:00:00:00:01:{n:02X}", "name": f"BLE {n}", "station": True,
            "sessions": 3, "faults": faults}


SCENARIO = {"peripherals": [
    station(1, drop_at_read=2),
    station(2, read_fail=["fff3"]),
    station(3, read_delay_ms=300),
    dict(station(4, read_fail=["vendor"]), vendor_service=True),
]}
VENDOR_CHARACTERISTIC = "5a0e7c01-8d1f-4b6e-9c2a-3f4b5c6d7e8f"


class ReadFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Stations(SCENARIO)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def cccd(self, link, uuid):
        return self.s.find(link.address, CCCD, under=self.s.find(link.address, uuid))

    def read(self, path):
        return bytes(self.s.iface(path, DESC).ReadValue(h.opts()))

    def events(self, n, event):
        return [e for e in self.s.log(event) if e.get("address") == f"0A:00:00:00:01:{n:02X}"]

    def test_drop_at_read_fails_that_read_and_ends_the_link(self):
        link = Link(self.s, "0A:00:00:00:01:01")
        self.assertEqual(self.read(self.cccd(link, FFF1)), bytes([0, 0]))
        with self.assertRaises(dbus.DBusException) as failed:
            self.read(self.cccd(link, FFF3))
        self.assertEqual(failed.exception.get_dbus_name(), "org.bluez.Error.Failed")
        h.settle()
        props = self.s.iface(device_path(link.address), h.PROPS)
        self.assertFalse(props.Get(h.DEVICE, "Connected"))
        self.assertEqual([e["at_read"] for e in self.events(1, "link_drop")], [2])
        self.assertEqual([e["reason"] for e in self.events(1, "disconnect")], ["link drop"])
        self.assertEqual([e["n"] for e in self.events(1, "read")], [1, 2])

    def test_read_fail_refuses_the_listed_characteristic_only(self):
        link = Link(self.s, "0A:00:00:00:01:02")
        self.assertEqual(self.read(self.cccd(link, FFF1)), bytes([0, 0]))
        with self.assertRaises(dbus.DBusException) as failed:
            self.read(self.cccd(link, FFF3))
        self.assertEqual(failed.exception.get_dbus_name(), "org.bluez.Error.Failed")
        props = self.s.iface(device_path(link.address), h.PROPS)
        self.assertTrue(props.Get(h.DEVICE, "Connected"))  # the link stays up
        self.assertEqual([e["uuid"] for e in self.events(2, "read_failed")], [FFF3])
        self.assertEqual(self.events(2, "disconnect"), [])

    def test_read_delay_answers_late_but_answers(self):
        link = Link(self.s, "0A:00:00:00:01:03")
        self.assertEqual(self.read(self.cccd(link, FFF1)), bytes([0, 0]))
        read = self.events(3, "read")
        self.assertEqual(len(read), 1)
        self.assertEqual(read[0]["descriptor"], CCCD)

    def test_read_fail_of_the_vendor_service_leaves_the_station_service_readable(self):
        link = Link(self.s, "0A:00:00:00:01:04")
        vendor = self.s.find(link.address, VENDOR_CHARACTERISTIC)
        self.assertIsNotNone(vendor)
        self.assertNotEqual(vendor.rsplit("/", 1)[0], link.notify_path.rsplit("/", 1)[0])  # services
        for path, iface in ((vendor, h.CHAR), (self.cccd(link, VENDOR_CHARACTERISTIC), DESC)):
            with self.assertRaises(dbus.DBusException):
                self.s.iface(path, iface).ReadValue(h.opts())
        self.assertEqual(self.read(self.cccd(link, FFF3)), bytes([0, 0]))
        self.assertEqual([e["uuid"] for e in self.events(4, "read_failed")], [VENDOR_CHARACTERISTIC] * 2)
        props = self.s.iface(device_path(link.address), h.PROPS)
        self.assertIn("5a0e7c00-8d1f-4b6e-9c2a-3f4b5c6d7e8f", props.Get(h.DEVICE, "UUIDs"))


class AdapterRemoved(unittest.TestCase):
    def test_adapter_goes_away_while_discovering(self):
        s = Stations({"adapter": {"removed_after_ms": 100}, "peripherals": [station(1)]})
        try:
            adapter = s.iface("/org/bluez/hci0", h.ADAPTER)
            adapter.StartDiscovery()
            h.wait_until(lambda: s.log("adapter_removed"))
            h.settle()
            removed = [args[0] for member, _, args in s.signals if member == "InterfacesRemoved"]
            self.assertEqual([str(p) for p in removed], [device_path("0A:00:00:00:01:01"), "/org/bluez/hci0"])
            self.assertNotIn("/org/bluez/hci0", [str(p) for p in s.objects()])
        finally:
            s.close()

    def test_unknown_adapter_key_is_refused(self):
        from scenario import Scenario, ScenarioError
        with self.assertRaises(ScenarioError):
            Scenario({"adapter": {"removed_after": 100}})


if __name__ == "__main__":
    unittest.main()
