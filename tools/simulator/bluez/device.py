"""org.bluez.Device1: one peripheral, its connection and its GATT objects.

Like bluetoothd with a device that is not bonded, the GATT objects exist only
while connected: Connect sets Connected, announces the objects with
InterfacesAdded, then sets ServicesResolved and replies; a disconnection
(asked for, or a link drop) clears ServicesResolved and Connected, then
withdraws the objects with InterfacesRemoved."""

import dbus
import dbus.service
from gi.repository import GLib

from .gatt import CCCD, Characteristic, Descriptor, Service, uuid16
from .objects import BluezObject, error, strings

DEVICE = "org.bluez.Device1"
STATION_SERVICE = uuid16(0xFFF0)
BATTERY_SERVICE = uuid16(0x180F)
# A maker's own service beside the station's (a firmware update service, say), with one readable
# characteristic.
VENDOR_SERVICE = "5a0e7c00-8d1f-4b6e-9c2a-3f4b5c6d7e8f"
VENDOR_CHARACTERISTIC = "5a0e7c01-8d1f-4b6e-9c2a-3f4b5c6d7e8f"


class Device(BluezObject):
    def __init__(self, conn, adapter_path, peripheral, manager, log, link):
        path = f"{adapter_path}/dev_{peripheral.address.replace(':', '_')}"
        super().__init__(conn, path, manager)
        self.peripheral = peripheral
        self.log = log
        self.link = link  # the station behind the radio, or None
        self.gatt = []  # GATT objects while connected, parents first
        self.pending = None  # (timer id, reply, error) of a Connect in progress
        self.reads = 0  # GATT reads since the last Connect
        self.link_count = 0  # bumped at every connect and disconnect: a late read of an old link fails
        props = {
            "Address": dbus.String(peripheral.address),
            "AddressType": dbus.String(peripheral.address_type),
            "Alias": dbus.String(peripheral.alias),
            "Paired": dbus.Boolean(False),
            "Trusted": dbus.Boolean(False),
            "Blocked": dbus.Boolean(False),
            "LegacyPairing": dbus.Boolean(False),
            "Connected": dbus.Boolean(False),
            "UUIDs": strings([STATION_SERVICE if peripheral.is_station else BATTERY_SERVICE]
                             + ([VENDOR_SERVICE] if peripheral.vendor_service else [])),
            "Adapter": dbus.ObjectPath(adapter_path),
            "ServicesResolved": dbus.Boolean(False),
        }
        if peripheral.name is not None:
            props["Name"] = dbus.String(peripheral.name)
        if peripheral.rssi is not None:
            props["RSSI"] = dbus.Int16(peripheral.rssi)
        self.props[DEVICE] = props
        self.writable = {(DEVICE, "Alias"), (DEVICE, "Trusted"), (DEVICE, "Blocked")}

    @property
    def connected(self):
        return bool(self.props[DEVICE]["Connected"])

    def on_set(self, iface, name, value):
        if name == "Alias" and not value:  # an empty alias restores BlueZ's default
            value = dbus.String(self.peripheral.alias)
        self.set_props(iface, **{name: value})

    @dbus.service.method(DEVICE, in_signature="", out_signature="", async_callbacks=("reply", "fail"))
    def Connect(self, reply, fail):
        if self.connected:
            reply()
            return
        if self.pending:
            fail(error("org.bluez.Error.InProgress", "In Progress"))
            return
        self.log("connect", address=self.peripheral.address)
        timer = GLib.timeout_add(self.peripheral.faults.connect_delay_ms, self._finish_connect)
        self.pending = (timer, reply, fail)

    def _finish_connect(self):
        _, reply, fail = self.pending
        self.pending = None
        if self.peripheral.faults.connect_fail:
            self.log("connect_failed", address=self.peripheral.address)
            fail(error("org.bluez.Error.Failed", "le-connection-abort-by-local"))
            return False
        self.reads = 0
        self.link_count += 1
        self.set_props(DEVICE, Connected=dbus.Boolean(True))
        self._publish_gatt()
        if self.link:
            self.link.on_connect(self)
        self.set_props(DEVICE, ServicesResolved=dbus.Boolean(True))
        self.log("connected", address=self.peripheral.address)
        reply()
        return False

    @dbus.service.method(DEVICE, in_signature="", out_signature="")
    def Disconnect(self):
        if self.pending:
            timer, _, fail = self.pending
            GLib.source_remove(timer)
            self.pending = None
            fail(error("org.bluez.Error.Failed", "Operation aborted"))
        if self.connected:
            self.drop("request")

    def drop(self, reason):
        """End the link: by request, by a link drop, or because the device is removed."""
        if not self.connected:
            return
        self.link_count += 1
        if self.link:
            self.link.on_disconnect()
        self.set_props(DEVICE, ServicesResolved=dbus.Boolean(False))
        self.set_props(DEVICE, Connected=dbus.Boolean(False))
        for obj in reversed(self.gatt):
            if isinstance(obj, Characteristic):
                obj.close()
            self.manager.remove(obj)
        self.gatt = []
        self.log("disconnect", address=self.peripheral.address, reason=reason)

    @dbus.service.method(DEVICE, in_signature="s", out_signature="")
    def ConnectProfile(self, uuid):
        raise error("org.bluez.Error.NotAvailable", "Operation currently not available")

    @dbus.service.method(DEVICE, in_signature="s", out_signature="")
    def DisconnectProfile(self, uuid):
        raise error("org.bluez.Error.NotAvailable", "Operation currently not available")

    @dbus.service.method(DEVICE, in_signature="", out_signature="")
    def Pair(self):
        # The stations need no pairing; refusing it keeps the devices unbonded.
        raise error("org.bluez.Error.AuthenticationFailed", "Authentication Failed")

    @dbus.service.method(DEVICE, in_signature="", out_signature="")
    def CancelPairing(self):
        raise error("org.bluez.Error.DoesNotExist", "Does Not Exist")

    def on_read(self, char, descriptor, value, reply, fail):
        """A GATT read (Qt reads every descriptor while it discovers a service's details):
        the faults may drop the link on it, refuse it or answer it late."""
        faults = self.peripheral.faults
        address = self.peripheral.address
        self.reads += 1
        entry = {"address": address, "uuid": char.uuid, "n": self.reads}
        if descriptor:
            entry["descriptor"] = descriptor
        self.log("read", **entry)
        if faults.drop_at_read == self.reads:
            self.log("link_drop", address=address, at_read=self.reads)
            self.drop("link drop")
            fail(error("org.bluez.Error.Failed", "Not connected"))
            return
        if faults.read_fails(char.uuid):
            self.log("read_failed", address=address, uuid=char.uuid, reason="read_fail fault")
            fail(error("org.bluez.Error.Failed", "Operation failed with ATT error: 0x0e"))
            return
        if not faults.read_delay_ms:
            reply(value)
            return
        link_count = self.link_count

        def late():
            if link_count != self.link_count:
                fail(error("org.bluez.Error.Failed", "Not connected"))
            else:
                reply(value)
            return False  # once

        GLib.timeout_add(faults.read_delay_ms, late)

    def characteristic(self, short_uuid):
        wanted = uuid16(short_uuid)
        return next((o for o in self.gatt if isinstance(o, Characteristic) and o.uuid == wanted), None)

    def _publish_gatt(self):
        conn, m = self.connection, self.manager
        on_write = self.link.on_write if self.link else None
        address = self.peripheral.address

        def log(event, **fields):  # GATT events name their device
            self.log(event, address=address, **fields)

        def add(obj):
            self.gatt.append(obj)
            m.add(obj)
            return obj

        def char(service, handle, short, flags, value=b"", with_cccd=False):
            uuid = short if isinstance(short, str) else uuid16(short)
            c = add(Characteristic(conn, service, handle, uuid, flags, m, on_write, value, log,
                                   self.on_read))
            if with_cccd:
                add(Descriptor(conn, c, handle + 2, CCCD, m))

        if self.peripheral.is_station:
            missing = self.peripheral.faults.missing
            service = Service(conn, self, 0x000C, STATION_SERVICE, m)
            add(service)
            if "fff1" not in missing:
                char(service, 0x000D, 0xFFF1, ["notify"], with_cccd=True)
            if "fff2" not in missing:
                char(service, 0x0010, 0xFFF2, ["write-without-response"])
            # A third characteristic on which a station may push other data.
            char(service, 0x0012, 0xFFF3, ["notify"], with_cccd=True)
        else:
            service = Service(conn, self, 0x0010, BATTERY_SERVICE, m)
            add(service)
            char(service, 0x0011, 0x2A19, ["read", "notify"], value=bytes([0x55]), with_cccd=True)
        if self.peripheral.vendor_service:
            vendor = add(Service(conn, self, 0x0020, VENDOR_SERVICE, m))
            char(vendor, 0x0021, VENDOR_CHARACTERISTIC, ["read", "notify"], value=b"\x01\x00",
                 with_cccd=True)
