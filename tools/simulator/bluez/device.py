"""org.bluez.Device1: one peripheral, its connection and its GATT objects.

Like bluetoothd with a device that is not bonded, the GATT objects exist only
while connected: Connect sets Connected, announces the objects with
InterfacesAdded, then sets ServicesResolved and replies; a disconnection
(asked for, or a link drop) clears ServicesResolved and Connected, then
withdraws the objects with InterfacesRemoved. A station's service may also go
with the link up, and come back as new objects (its process restarting)."""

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
        self.service_gone = False  # the station's service went away (service_vanish_at_request)
        self.generation = 0  # times the station's service came back: its objects take new handles
        props = {
            "Address": dbus.String(peripheral.address),
            "AddressType": dbus.String(peripheral.address_type),
            "Alias": dbus.String(peripheral.alias),
            "Paired": dbus.Boolean(False),
            "Trusted": dbus.Boolean(False),
            "Blocked": dbus.Boolean(False),
            "LegacyPairing": dbus.Boolean(False),
            "Connected": dbus.Boolean(False),
            "UUIDs": self._uuids(),
            "Adapter": dbus.ObjectPath(adapter_path),
            "ServicesResolved": dbus.Boolean(False),
        }
        if peripheral.name is not None:
            props["Name"] = dbus.String(peripheral.name)
        if peripheral.rssi is not None:
            props["RSSI"] = dbus.Int16(peripheral.rssi)
        self.props[DEVICE] = props
        self.writable = {(DEVICE, "Alias"), (DEVICE, "Trusted"), (DEVICE, "Blocked")}

    def _uuids(self):
        station = [] if self.service_gone else [STATION_SERVICE]
        return strings((station if self.peripheral.is_station else [BATTERY_SERVICE])
                       + ([VENDOR_SERVICE] if self.peripheral.vendor_service else []))

    @property
    def connected(self):
        return bool(self.props[DEVICE]["Connected"])

    def on_set(self, iface, name, value):
        if name == "Alias" and not value:  # an empty alias restores BlueZ's default
            value = dbus.String(self.peripheral.alias)
        self.set_props(iface, **{name: value})

    @dbus.service.method(DEVICE, in_signature="", out_signature="", async_callbacks=("reply", "fail"))
    def Connect(self, reply, fail):
        if self.pending:
            fail(error("org.bluez.Error.InProgress", "In Progress"))
            return
        if self.connected:
            reply()
            return
        self.log("connect", address=self.peripheral.address)
        if self.peripheral.faults.connect_no_answer:
            # Neither connected nor failed: only a Disconnect ends the attempt.
            self.log("unanswered", address=self.peripheral.address, method="Connect")
            self.pending = (None, reply, fail)
            return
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
        if self.peripheral.faults.services_never_resolved:
            # The link is up but bluetoothd's discovery of the services never ends: Connect
            # replies with ServicesResolved, so it never does.
            self.log("unanswered", address=self.peripheral.address, method="Connect",
                     reason="services never resolved")
            self.pending = (None, reply, fail)
            return False
        self.set_props(DEVICE, ServicesResolved=dbus.Boolean(True))
        self.log("connected", address=self.peripheral.address)
        reply()
        return False

    @dbus.service.method(DEVICE, in_signature="", out_signature="", async_callbacks=("reply", "fail"))
    def Disconnect(self, reply, fail):
        if self.peripheral.faults.disconnect_no_answer:
            self.log("unanswered", address=self.peripheral.address, method="Disconnect")
            return
        if self.pending:
            timer, _, pending_fail = self.pending
            if timer is not None:
                GLib.source_remove(timer)
            self.pending = None
            pending_fail(error("org.bluez.Error.Failed", "Operation aborted"))
        if self.connected:
            self.drop("request")
        reply()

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

    def vanish_service(self):
        """The station's service goes while the link stays up, as when its process stops: like
        bluetoothd after a Service Changed indication, the service's objects are withdrawn
        (InterfacesRemoved, children first) and its UUID leaves the device's UUIDs. With
        service_back_after_ms it comes back that much later, as new objects."""
        if self.service_gone:
            return
        self.service_gone = True
        ours = [o for o in self.gatt if o.path == self._station_path()
                or o.path.startswith(self._station_path() + "/")]
        for obj in reversed(ours):
            if isinstance(obj, Characteristic):
                obj.close()
            self.manager.remove(obj)
        self.gatt = [o for o in self.gatt if o not in ours]
        self.set_props(DEVICE, UUIDs=self._uuids())
        self.log("service_removed", address=self.peripheral.address)
        back = self.peripheral.faults.service_back_after_ms
        if back:
            GLib.timeout_add(back, self._service_back)

    def _service_back(self):
        self.service_gone = False
        self.generation += 1
        if self.connected:
            self._publish_station_service()
        self.set_props(DEVICE, UUIDs=self._uuids())
        self.log("service_added", address=self.peripheral.address,
                 handle=self._station_handle(), connected=self.connected)
        return False  # once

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

    def _station_handle(self):
        """The station's service handle: a service that came back has new handles, as a GATT
        server registered anew may give it."""
        return 0x000C + 0x0040 * self.generation

    def _station_path(self):
        return f"{self.path}/service{self._station_handle():04x}"

    def _unanswered(self, uuid, method):
        """Whether a StartNotify or CCCD write of `uuid` goes unanswered (notify_no_answer)."""
        if not self.peripheral.faults.notify_unanswered():
            return False
        self.log("unanswered", address=self.peripheral.address, method=method, uuid=uuid)
        return True

    def _add(self, obj):
        self.gatt.append(obj)
        self.manager.add(obj)
        return obj

    def _char(self, service, handle, short, flags, value=b"", with_cccd=False):
        conn, m = self.connection, self.manager
        on_write = self.link.on_write if self.link else None
        address = self.peripheral.address

        def log(event, **fields):  # GATT events name their device
            self.log(event, address=address, **fields)

        uuid = short if isinstance(short, str) else uuid16(short)
        c = self._add(Characteristic(conn, service, handle, uuid, flags, m, on_write, value, log,
                                     self.on_read, self._unanswered))
        if with_cccd:
            self._add(Descriptor(conn, c, handle + 2, CCCD, m))

    def _publish_station_service(self):
        base = self._station_handle()
        missing = self.peripheral.faults.missing
        service = self._add(Service(self.connection, self, base, STATION_SERVICE, self.manager))
        if "fff1" not in missing:
            self._char(service, base + 1, 0xFFF1, ["notify"], with_cccd=True)
        if "fff2" not in missing:
            self._char(service, base + 4, 0xFFF2, ["write-without-response"])
        # A third characteristic on which a station may push other data.
        self._char(service, base + 6, 0xFFF3, ["notify"], with_cccd=True)

    def _publish_gatt(self):
        if self.peripheral.is_station:
            if not self.service_gone:
                self._publish_station_service()
        else:
            service = self._add(Service(self.connection, self, 0x0010, BATTERY_SERVICE, self.manager))
            self._char(service, 0x0011, 0x2A19, ["read", "notify"], value=bytes([0x55]), with_cccd=True)
        if self.peripheral.vendor_service:
            vendor = self._add(Service(self.connection, self, 0x0020, VENDOR_SERVICE, self.manager))
            self._char(vendor, 0x0021, VENDOR_CHARACTERISTIC, ["read", "notify"], value=b"\x01\x00",
                       with_cccd=True)
