"""The simulator over a private bus, as a BlueZ client sees it."""

import os
import subprocess
import unittest

import dbus

import harness as h
from harness import ADAPTER, CHAR, DESC, DEVICE, Link, Stations, device_path, request
from station import decode
from station.frames import crc16_modbus

DEFAULT = os.path.join(h.SIMULATOR, "scenarios", "default.json")
DALVEK, ZARO, CASQUE, NAMELESS = "0A:1B:2C:3D:4E:5F", "0A:1B:2C:3D:4E:60", "5C:F3:70:11:22:33", "7E:11:22:33:44:55"


def load(path):
    import json
    with open(path) as f:
        return json.load(f)


def data_of(frame):
    """The data field of a verified answer frame (fails the test otherwise)."""
    assert frame[0] == 0x68 and frame[-1] == 0x16 and len(frame) == frame[1] + 6, frame.hex(" ")
    crc = crc16_modbus(frame[:-3])
    assert frame[-3:-1] == bytes([crc >> 8, crc & 0xFF]), frame.hex(" ")
    return frame[3:-3]


class DefaultScenario(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.expected = h.dump(DEFAULT)

    def setUp(self):
        self.s = Stations(load(DEFAULT))
        self.addCleanup(self.s.close)

    def test_exports_and_tree_before_any_connection(self):
        self.assertEqual(self.s.env["BLUETOOTH_FORCE_DBUS_LE_VERSION"], "5.66")
        self.assertTrue(self.s.address.startswith("unix:path="))
        objects = self.s.objects()
        adapter = objects["/org/bluez/hci0"][ADAPTER]
        self.assertTrue(adapter["Powered"])
        devices = {str(p): i[DEVICE] for p, i in objects.items() if DEVICE in i}
        cases = [  # address, Name, Alias, RSSI (None = property absent)
            (DALVEK, "Zelvo DALVEK-01", "Zelvo DALVEK-01", -58),
            (ZARO, "ZARO-Garage", "ZARO-Garage", None),
            (CASQUE, "Casque BT", "Casque BT", -80),
            (NAMELESS, None, "7E-11-22-33-44-55", -91),
        ]
        self.assertEqual(len(devices), len(cases))
        for address, name, alias, rssi in cases:
            with self.subTest(address):
                d = devices[device_path(address)]
                self.assertEqual((d["Address"], d.get("Name"), d["Alias"], d.get("RSSI")),
                                 (address, name, alias, rssi))
                self.assertEqual(d["Adapter"], "/org/bluez/hci0")
                self.assertFalse(d["Connected"] or d["ServicesResolved"] or d["Paired"])
        self.assertFalse(any("/service" in str(p) for p in objects))
        with self.assertRaises(dbus.DBusException) as absent:
            self.s.iface(device_path(ZARO), h.PROPS).Get(DEVICE, "RSSI")
        self.assertEqual(absent.exception.get_dbus_name(), "org.freedesktop.DBus.Error.InvalidArgs")

    def test_discovery_sessions_and_removed_device_coming_back(self):
        adapter = self.s.iface("/org/bluez/hci0", ADAPTER)
        self.assertIn("Transport", adapter.GetDiscoveryFilters())
        adapter.SetDiscoveryFilter(h.opts(Transport="le"))
        mark = len(self.s.signals)
        adapter.StartDiscovery()
        with self.assertRaises(dbus.DBusException) as twice:
            adapter.StartDiscovery()
        self.assertEqual(twice.exception.get_dbus_name(), "org.bluez.Error.InProgress")
        adapter.RemoveDevice(dbus.ObjectPath(device_path(CASQUE)))
        h.wait_until(lambda: any(m == "InterfacesAdded" and str(a[0]) == device_path(CASQUE)
                                 for m, _, a in self.s.signals[mark:]))
        adapter.StopDiscovery()
        h.settle()
        with self.assertRaises(dbus.DBusException) as again:
            adapter.StopDiscovery()
        self.assertEqual(again.exception.get_dbus_name(), "org.bluez.Error.Failed")
        discovering = [a[1]["Discovering"] for m, p, a in self.s.signals[mark:]
                       if m == "PropertiesChanged" and a[0] == ADAPTER and "Discovering" in a[1]]
        self.assertEqual(discovering, [True, False])
        self.assertIn(device_path(CASQUE), self.s.objects())

    def test_session_with_a_station(self):
        mark = len(self.s.signals)
        link = Link(self.s, DALVEK)
        order = [(m, str(a[0]) if m == "InterfacesAdded" else sorted(a[1]))
                 for m, p, a in self.s.signals[mark:] if m == "InterfacesAdded" or a[0] == DEVICE]
        self.assertEqual(order[0], ("PropertiesChanged", ["Connected"]))
        self.assertEqual(order[-1], ("PropertiesChanged", ["ServicesResolved"]))
        self.assertTrue(all(m == "InterfacesAdded" for m, _ in order[1:-1]))
        self.assertRegex(link.notify_path, device_path(DALVEK) + r"/service[0-9a-f]{4}/char[0-9a-f]{4}$")

        # The CCCD reads 00 00, then 01 00 once written; a second start succeeds.
        cccd = self.s.iface(link.cccd_path, DESC)
        self.assertEqual(bytes(cccd.ReadValue(h.opts())), b"\x00\x00")
        link.subscribe()
        self.assertEqual(bytes(cccd.ReadValue(h.opts())), b"\x01\x00")
        self.s.iface(link.notify_path, CHAR).StartNotify()
        self.assertTrue(self.s.iface(link.notify_path, h.PROPS).Get(CHAR, "Notifying"))

        expected = self.expected[DALVEK]
        status = link.answer(bytes.fromhex("68 00 0F AE BE 16"))
        self.assertEqual(status[2], 0x10)
        self.assertEqual(decode.status(data_of(status)), expected["statut"])
        self.assertEqual(link.answer(bytes.fromhex("68 00 0F AE BE 16")), status)  # signalled again

        self.assertEqual(decode.versions(data_of(link.answer(request(0x01)))), expected["version"])

        pages, start = [], 0
        while True:
            frame = link.answer(bytes.fromhex("68 01 17 00 B0 EF 16") if start == 0 else request(0x17, [start]))
            self.assertEqual(frame[2], 0x18)
            pages.append(data_of(frame))
            start += pages[-1][1]
            if pages[-1][1] == 0 or start >= pages[-1][0]:
                break
        self.assertEqual(decode.history(pages), expected["historique"])

        clock = bytes.fromhex("88 13 1E 0E 04 06 1A")
        cases = [(request(0x15, clock), 0x16, b"\x01"), (request(0x11), 0x12, b"\x01"),
                 (request(0x19), 0x1A, b"\x01"), (request(0xF0), 0xF1, b"\xAA")]
        for frame, code, data in cases:
            with self.subTest(code=hex(frame[2])):
                answer = link.answer(frame)
                self.assertEqual((answer[2], data_of(answer)), (code, data))

        log = self.s.log("request")
        self.assertEqual(log[0]["hex"], "68 00 0F AE BE 16")
        self.assertEqual((log[0]["code"], log[0]["crc"], log[0]["type"]), (0x0F, "request", "command"))
        self.assertEqual([e["clock"] for e in log if e["code"] == 0x15], ["2026-06-04 14:30:05"])
        self.assertTrue(all(e["address"] == DALVEK for e in log))

        # Write with response is refused: FFF2 only takes write without response.
        with self.assertRaises(dbus.DBusException) as refused:
            self.s.iface(link.write_path, CHAR).WriteValue(dbus.Array(request(0xF0), signature="y"),
                                                           h.opts(type="request"))
        self.assertEqual(refused.exception.get_dbus_name(), "org.bluez.Error.NotPermitted")

        # After StopNotify the answer is not notified.
        self.s.iface(link.notify_path, CHAR).StopNotify()
        link.write(request(0xF0))
        h.wait_until(lambda: self.s.log("answer_lost"))
        self.assertEqual(self.s.log("answer_lost")[-1]["reason"], "notifications not enabled")

        mark = len(self.s.signals)
        self.s.iface(device_path(DALVEK), DEVICE).Disconnect()
        h.settle()
        changes = [dict(a[1]) for m, p, a in self.s.signals[mark:] if m == "PropertiesChanged" and a[0] == DEVICE]
        self.assertEqual(changes, [{"ServicesResolved": False}, {"Connected": False}])
        removed = {str(a[0]) for m, _, a in self.s.signals[mark:] if m == "InterfacesRemoved"}
        self.assertIn(link.notify_path, removed)
        self.assertFalse(any("/service" in str(p) for p in self.s.objects()))
        self.assertEqual([e["reason"] for e in self.s.log("disconnect")], ["request"])

    def test_version_probe_runs_the_owners_program(self):
        """Without BLUETOOTH_FORCE_DBUS_LE_VERSION, Qt runs the org.bluez owner with --version."""
        dbus_iface = dbus.Interface(self.s.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                    "org.freedesktop.DBus")
        pid = dbus_iface.GetConnectionUnixProcessID("org.bluez")
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            program = f.read().split(b"\0")[0].decode()
        self.assertTrue(program.endswith("bluetoothd-sim"), program)
        out = subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout
        self.assertEqual(out.strip(), "5.66")


if __name__ == "__main__":
    unittest.main()
