"""Starts scripts/stations with a scenario and talks to it as a D-Bus client.

Waits are bounded only to avoid hanging (TIMEOUT); no test measures time."""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree

import dbus  # noqa: E402
import dbus.mainloop.glib  # noqa: E402
from gi.repository import GLib  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SIMULATOR = os.path.join(ROOT, "tools", "simulator")
sys.path.insert(0, SIMULATOR)

TIMEOUT = 20  # seconds; only a guard against hanging
PROPS = "org.freedesktop.DBus.Properties"
OM = "org.freedesktop.DBus.ObjectManager"
DEVICE = "org.bluez.Device1"
ADAPTER = "org.bluez.Adapter1"
CHAR = "org.bluez.GattCharacteristic1"
DESC = "org.bluez.GattDescriptor1"
FFF1 = "0000fff1-0000-1000-8000-00805f9b34fb"
FFF2 = "0000fff2-0000-1000-8000-00805f9b34fb"
FFF3 = "0000fff3-0000-1000-8000-00805f9b34fb"
CCCD = "00002902-0000-1000-8000-00805f9b34fb"

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)


def opts(**options):
    """A D-Bus a{sv} of options (dbus-python would guess a{ss})."""
    return dbus.Dictionary(options, signature="sv")


def device_path(address):
    return "/org/bluez/hci0/dev_" + address.replace(":", "_")


class Stations:
    """scripts/stations running a scenario, with a client connection to its bus."""

    def __init__(self, scenario):
        self.dir = tempfile.TemporaryDirectory(prefix="simtest.")
        self.scenario = os.path.join(self.dir.name, "scenario.json")
        with open(self.scenario, "w") as f:
            json.dump(scenario, f)
        self.log_path = os.path.join(self.dir.name, "log.jsonl")
        env_file = os.path.join(self.dir.name, "env")
        errors = os.path.join(self.dir.name, "stderr")
        with open(errors, "w") as err:
            self.process = subprocess.Popen(
                [os.path.join(ROOT, "scripts", "stations"), "--env-file", env_file, "--log", self.log_path,
                 self.scenario], stdout=subprocess.DEVNULL, stderr=err)
        wait_until(lambda: os.path.exists(env_file) or self.process.poll() is not None, pump=False)
        if self.process.poll() is not None:
            with open(errors) as err:
                raise RuntimeError(f"scripts/stations ended with {self.process.returncode}: {err.read()}")
        with open(env_file) as f:
            self.env = dict(line.removeprefix("export ").strip().split("=", 1) for line in f)
        self.address = self.env["DBUS_SYSTEM_BUS_ADDRESS"]
        self.bus = dbus.bus.BusConnection(self.address)
        self.signals = []  # (member, path, args) in arrival order
        for member, iface in (("PropertiesChanged", PROPS), ("InterfacesAdded", OM), ("InterfacesRemoved", OM)):
            self.bus.add_signal_receiver(self._collect(member), signal_name=member, dbus_interface=iface,
                                         path_keyword="path")

    def _collect(self, member):
        return lambda *args, path=None: self.signals.append((member, str(path), args))

    def close(self):
        self.bus.close()
        self.process.terminate()
        self.process.wait(TIMEOUT)
        self.dir.cleanup()

    def iface(self, path, name):
        return dbus.Interface(self.bus.get_object("org.bluez", path, introspect=False), name)

    def objects(self):
        return self.iface("/", OM).GetManagedObjects()

    def log(self, event=None):
        # The simulator may be writing a line while it is read: only whole lines count, a line still
        # being written is read on the next call.
        with open(self.log_path) as f:
            lines = [json.loads(line) for line in f if line.endswith("\n")]
        return [e for e in lines if event is None or e["event"] == event]

    def find(self, address, uuid, under=None):
        """Path of the GATT object with this UUID under the device (or the path `under`), or None."""
        prefix = (under or device_path(address)) + "/"
        for path, ifaces in self.objects().items():
            for name in (CHAR, DESC):
                if path.startswith(prefix) and name in ifaces and ifaces[name]["UUID"] == uuid:
                    return str(path)
        return None

    def notifications(self, since=0):
        """(characteristic path, value bytes) of Value changes after signal `since`."""
        out = []
        for member, path, args in self.signals[since:]:
            if member == "PropertiesChanged" and args[0] == CHAR and "Value" in args[1]:
                out.append((path, bytes(args[1]["Value"])))
        return out


class Link:
    """A connected station seen from the client: subscribe, write, await answers."""

    def __init__(self, stations, address):
        self.s = stations
        self.address = address
        self.s.iface(device_path(address), DEVICE).Connect()
        settle()
        self.notify_path = self.s.find(address, FFF1)
        self.write_path = self.s.find(address, FFF2)
        self.cccd_path = self.s.find(address, CCCD, under=self.notify_path) if self.notify_path else None

    def subscribe(self):
        """Enable notifications as Qt does when the CCCD is written with 01 00."""
        self.s.iface(self.cccd_path, DESC).WriteValue(dbus.Array([1, 0], signature="y"), opts())

    def write(self, frame):
        self.s.iface(self.write_path, CHAR).WriteValue(
            dbus.Array(list(frame), signature="y"), opts(type="command"))

    def exchange(self, frame, count=1):
        """Write a request and return the first `count` notifications that follow."""
        mark = len(self.s.signals)
        self.write(frame)
        wait_until(lambda: len(self.s.notifications(mark)) >= count)
        return self.s.notifications(mark)[:count]

    def answer(self, frame):
        path, value = self.exchange(frame)[0]
        assert path == self.notify_path, path
        return value


def settle():
    """Deliver the signals already received (those sent before a call's reply)."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(condition, pump=True):
    """Run the GLib loop (to receive signals) until `condition()`; fail after TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    context = GLib.MainContext.default()
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting (no answer from the simulator)")
        if pump and context.pending():
            context.iteration(False)
        else:
            time.sleep(0.002)


def request(code, data=b""):
    """A request as the application builds it: CRC over the first L + 1 bytes."""
    from station.frames import crc16_modbus
    head = bytes([0x68, len(data), code]) + bytes(data)
    crc = crc16_modbus(head[:len(data) + 1])
    return head + bytes([crc >> 8, crc & 0xFF, 0x16])


def dump(scenario_path):
    out = subprocess.run(["/usr/bin/python3", os.path.join(SIMULATOR, "dump.py"), scenario_path],
                         check=True, capture_output=True, text=True).stdout
    return {p["address"]: p for p in json.loads(out)["peripherals"]}
