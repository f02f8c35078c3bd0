"""The simulated stations: a BlueZ-like org.bluez service on a private bus.

Run it through ./bluetoothd-sim (which also answers --version like bluetoothd):
    bluetoothd-sim --bus ADDRESS [--scenario FILE] [--log FILE]
ADDRESS defaults to $DBUS_SYSTEM_BUS_ADDRESS; without either it refuses to
start rather than take org.bluez on the machine's real system bus."""

import argparse
import os
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

import scenario as scenarios
from bluez.adapter import Adapter
from bluez.device import Device
from bluez.link import Link
from bluez.objects import BluezRoot, ObjectManager
from eventlog import EventLog

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(prog="bluetoothd-sim", description=__doc__.splitlines()[0])
    parser.add_argument("--bus", default=os.environ.get("DBUS_SYSTEM_BUS_ADDRESS"),
                        help="address of the private bus to serve on")
    parser.add_argument("--scenario", default=os.path.join(HERE, "scenarios", "default.json"))
    parser.add_argument("--log", help="JSON-lines log of requests and link events")
    args = parser.parse_args()
    if not args.bus:
        parser.error("no --bus and no DBUS_SYSTEM_BUS_ADDRESS: refusing the real system bus")

    try:
        scene = scenarios.load(args.scenario)
    except (OSError, ValueError, KeyError) as e:
        print(f"bluetoothd-sim: scenario {args.scenario}: {e}", file=sys.stderr)
        return 2

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    conn = dbus.bus.BusConnection(args.bus)
    log = EventLog(args.log)
    scene.attach_log(log)
    objects = publish(conn, scene, log)
    # Take the name last: once org.bluez has an owner, every object is there.
    name = dbus.service.BusName("org.bluez", conn, do_not_queue=True)
    log("ready", scenario=os.path.abspath(args.scenario), pid=os.getpid(),
        adapter=not scene.no_adapter, peripherals=[p.address for p in scene.peripherals])

    loop = GLib.MainLoop()
    for sig in (signal.SIGINT, signal.SIGTERM):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, sig, loop.quit)
    conn.call_on_disconnection(lambda _conn: loop.quit())  # the bus went away
    loop.run()
    log("exit")
    del objects, name  # held until here: the objects and the name live as long as the loop
    return 0


def publish(conn, scene, log):
    manager = ObjectManager(conn)
    root = BluezRoot(conn, manager)
    manager.add(root, announce=False)
    if scene.no_adapter:
        return [manager, root]
    adapter = Adapter(conn, manager, log, scene.adapter_address, scene.adapter_name,
                      scene.adapter_removed_after_ms)
    manager.add(adapter, announce=False)
    for peripheral in scene.peripherals:
        link = Link(peripheral, log) if peripheral.is_station else None
        adapter.publish(Device(conn, adapter.path, peripheral, manager, log, link))
    return [manager, root, adapter]


if __name__ == "__main__":
    sys.exit(main())
