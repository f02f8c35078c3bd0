"""org.bluez.Adapter1 at /org/bluez/hci0: discovery sessions per client, the
discovery filter, and the peripherals that "advertise" while discovering."""

import dbus
import dbus.service
from gi.repository import GLib

from .objects import BluezObject, error, strings

ADAPTER = "org.bluez.Adapter1"
PATH = "/org/bluez/hci0"
FILTER_KEYS = {"UUIDs": "as", "RSSI": "n", "Pathloss": "q", "Transport": "s",
               "DuplicateData": "b", "Discoverable": "b", "Pattern": "s"}
ADVERTISING_MS = 200  # how soon and how often advertising peripherals are seen


class Adapter(BluezObject):
    def __init__(self, conn, manager, log, address, name, removed_after_ms=None):
        super().__init__(conn, PATH, manager)
        self.log = log
        self.removed_after_ms = removed_after_ms  # fault: the adapter goes away while discovering
        self.removed = False
        self.devices = {}  # address -> Device currently published
        self.known = []  # every Device the scenario has, published or not
        self.discovery = {}  # client -> name-owner watch
        self.filters = {}  # client -> filter dict
        self.timer = None
        self.props[ADAPTER] = {
            "Address": dbus.String(address),
            "AddressType": dbus.String("public"),
            "Name": dbus.String(name),
            "Alias": dbus.String(name),
            "Class": dbus.UInt32(0x000000),
            "Powered": dbus.Boolean(True),
            "PowerState": dbus.String("on"),
            "Discoverable": dbus.Boolean(False),
            "DiscoverableTimeout": dbus.UInt32(180),
            "Pairable": dbus.Boolean(True),
            "PairableTimeout": dbus.UInt32(0),
            "Discovering": dbus.Boolean(False),
            "UUIDs": strings(["00001800-0000-1000-8000-00805f9b34fb",
                              "00001801-0000-1000-8000-00805f9b34fb"]),
            "Modalias": dbus.String("usb:v1D6Bp0246d0542"),
            "Roles": strings(["central", "peripheral"]),
        }
        self.writable = {(ADAPTER, k) for k in
                         ("Alias", "Powered", "Discoverable", "DiscoverableTimeout", "Pairable", "PairableTimeout")}

    def publish(self, device):
        """Make a device object visible, as when its advertisement is first seen."""
        if device not in self.known:
            self.known.append(device)
        if device.peripheral.address not in self.devices:
            self.devices[device.peripheral.address] = device
            self.manager.add(device, announce=True)

    @dbus.service.method(ADAPTER, in_signature="", out_signature="", sender_keyword="sender")
    def StartDiscovery(self, sender=None):
        if sender in self.discovery:
            raise error("org.bluez.Error.InProgress", "Operation already in progress")
        self.discovery[sender] = self.connection.watch_name_owner(
            sender, lambda owner: owner or self._end_session(sender, "client left the bus"))
        self.log("discovery_start", client=sender, filter=_plain(self.filters.get(sender, {})))
        self.set_props(ADAPTER, Discovering=dbus.Boolean(True))
        if self.timer is None:
            self.timer = GLib.timeout_add(ADVERTISING_MS, self._advertise)
        if self.removed_after_ms is not None:
            GLib.timeout_add(self.removed_after_ms, self._remove)

    def _remove(self):
        """The adapter goes away (unplugged): its devices first, then itself, each announced
        with InterfacesRemoved as bluetoothd does. It does not come back."""
        if self.removed:
            return False
        self.removed = True
        for watch in self.discovery.values():
            watch.cancel()
        self.discovery.clear()
        self.filters.clear()
        if self.timer is not None:
            GLib.source_remove(self.timer)
            self.timer = None
        for device in list(self.devices.values()):
            device.drop("device removed")
            self.manager.remove(device)
        self.devices.clear()
        self.known.clear()
        self.manager.remove(self)
        self.log("adapter_removed")
        return False

    @dbus.service.method(ADAPTER, in_signature="", out_signature="", sender_keyword="sender")
    def StopDiscovery(self, sender=None):
        if sender not in self.discovery:
            raise error("org.bluez.Error.Failed", "No discovery started")
        self._end_session(sender, "StopDiscovery")

    def _end_session(self, sender, how):
        watch = self.discovery.pop(sender, None)
        if watch is None:
            return
        watch.cancel()
        self.filters.pop(sender, None)
        self.log("discovery_stop", client=sender, how=how)
        if not self.discovery:
            if self.timer is not None:
                GLib.source_remove(self.timer)
                self.timer = None
            self.set_props(ADAPTER, Discovering=dbus.Boolean(False))

    def _advertise(self):
        # Peripherals removed with RemoveDevice come back once they advertise again.
        for device in self.known:
            self.publish(device)
        return True

    @dbus.service.method(ADAPTER, in_signature="a{sv}", out_signature="", sender_keyword="sender")
    def SetDiscoveryFilter(self, properties, sender=None):
        for key, value in properties.items():
            if key not in FILTER_KEYS:
                raise error("org.bluez.Error.InvalidArguments", "Invalid arguments in method call")
            if key == "Transport" and value not in ("auto", "bredr", "le"):
                raise error("org.bluez.Error.InvalidArguments", "Invalid arguments in method call")
        if properties:
            self.filters[sender] = dict(properties)
        else:
            self.filters.pop(sender, None)  # an empty filter clears the client's filter
        self.log("discovery_filter", client=sender, filter=_plain(properties))

    @dbus.service.method(ADAPTER, in_signature="", out_signature="as")
    def GetDiscoveryFilters(self):
        return strings(FILTER_KEYS)

    @dbus.service.method(ADAPTER, in_signature="o", out_signature="")
    def RemoveDevice(self, path):
        device = next((d for d in self.devices.values() if d.path == str(path)), None)
        if device is None:
            raise error("org.bluez.Error.DoesNotExist", "Does Not Exist")
        device.drop("device removed")
        del self.devices[device.peripheral.address]
        self.manager.remove(device)
        self.log("device_removed", address=device.peripheral.address)


def _plain(properties):
    """A discovery filter as plain JSON values for the log."""
    out = {}
    for key, value in properties.items():
        if isinstance(value, dbus.Array):
            out[key] = [str(v) for v in value]
        elif isinstance(value, dbus.Boolean):
            out[key] = bool(value)
        elif isinstance(value, (dbus.String, str)):
            out[key] = str(value)
        else:
            out[key] = int(value)
    return out
