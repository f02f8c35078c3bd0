"""Remote GATT objects of a connected device, as BlueZ publishes them:
<device>/serviceXXXX, .../charXXXX, .../descXXXX, XXXX being the attribute
handle in lower-case hex."""

import dbus
import dbus.service

from .objects import BluezObject, ay, error, strings

SERVICE = "org.bluez.GattService1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"
DESCRIPTOR = "org.bluez.GattDescriptor1"
CCCD = "00002902-0000-1000-8000-00805f9b34fb"
MTU = 517  # large enough for the station's longest answer (255 bytes) in one notification


def uuid16(short):
    return f"0000{short:04x}-0000-1000-8000-00805f9b34fb"


def read(char, descriptor, value, reply, fail):
    """Answer a read of `char` (or of its descriptor `descriptor`, a UUID) through the
    characteristic's `on_read` hook when it has one: the device's faults bend reads."""
    if char.on_read:
        char.on_read(char, descriptor, value, reply, fail)
    else:
        reply(value)


class Service(BluezObject):
    def __init__(self, conn, device, handle, uuid, manager):
        super().__init__(conn, f"{device.path}/service{handle:04x}", manager)
        self.props[SERVICE] = {
            "UUID": dbus.String(uuid),
            "Device": dbus.ObjectPath(device.path),
            "Primary": dbus.Boolean(True),
            "Includes": dbus.Array([], signature="o"),
            "Handle": dbus.UInt16(handle),
        }


class Characteristic(BluezObject):
    """A characteristic; writes of type command reach `on_write(char, value)`, reads of it
    and of its descriptors go through `on_read`, and `unanswered(uuid, method)` says whether a
    StartNotify or CCCD write is left without an answer."""

    def __init__(self, conn, service, handle, uuid, flags, manager, on_write=None, value=b"", log=None,
                 on_read=None, unanswered=None):
        super().__init__(conn, f"{service.path}/char{handle:04x}", manager)
        self.uuid = uuid
        self.flags = flags
        self.on_write = on_write
        self.on_read = on_read  # (char, descriptor uuid or None, value, reply, fail)
        self.unanswered = unanswered
        self.log = log
        self.sessions = {}  # sender -> name-owner watch: one notify session per client
        props = {
            "UUID": dbus.String(uuid),
            "Service": dbus.ObjectPath(service.path),
            "Value": ay(value),
            "Flags": strings(flags),
            "Handle": dbus.UInt16(handle + 1),  # the value handle follows the declaration
            "MTU": dbus.UInt16(MTU),
        }
        if self.notifies:
            props["Notifying"] = dbus.Boolean(False)
            props["NotifyAcquired"] = dbus.Boolean(False)
        if "write-without-response" in flags:
            props["WriteAcquired"] = dbus.Boolean(False)
        self.props[CHARACTERISTIC] = props

    @property
    def notifies(self):
        return "notify" in self.flags or "indicate" in self.flags

    @property
    def notifying(self):
        return bool(self.sessions)

    def notify(self, value, force=False):
        """Send a notification: a Value change, signalled even when the value
        repeats. Only while a client has a notify session, unless `force`."""
        if not (self.notifying or force):
            return False
        self.set_props(CHARACTERISTIC, always=True, Value=ay(value))
        return True

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="ay",
                         async_callbacks=("reply", "fail"))
    def ReadValue(self, options, reply, fail):
        if "read" not in self.flags:
            return fail(error("org.bluez.Error.NotPermitted", "Read not permitted"))
        offset = int(options.get("offset", 0))
        value = self.props[CHARACTERISTIC]["Value"]
        if offset > len(value):
            return fail(error("org.bluez.Error.InvalidOffset", "Invalid offset"))
        read(self, None, ay(bytes(value)[offset:]), reply, fail)

    @dbus.service.method(CHARACTERISTIC, in_signature="aya{sv}", out_signature="")
    def WriteValue(self, value, options):
        kind = str(options.get("type", ""))
        if not kind:  # BlueZ's choice when the caller names none
            kind = "request" if "write" in self.flags else "command"
        needed = {"command": "write-without-response", "request": "write", "reliable": "reliable-write"}
        if kind not in needed:
            raise error("org.bluez.Error.InvalidArguments", f"Invalid write type '{kind}'")
        if needed[kind] not in self.flags:
            raise error("org.bluez.Error.NotPermitted", "Write not permitted")
        if kind == "reliable":
            raise error("org.bluez.Error.NotSupported", "Operation is not supported")
        if int(options.get("offset", 0)):
            raise error("org.bluez.Error.InvalidOffset", "Invalid offset")
        if self.on_write:
            self.on_write(self, bytes(value), kind)

    @dbus.service.method(CHARACTERISTIC, in_signature="", out_signature="", sender_keyword="sender",
                         async_callbacks=("reply", "fail"))
    def StartNotify(self, sender=None, reply=None, fail=None):
        if not self.notifies:
            fail(error("org.bluez.Error.NotSupported", "Operation is not supported"))
            return
        if self.unanswered and self.unanswered(self.uuid, "StartNotify"):
            return  # no reply, no session
        self.start_session(sender, "StartNotify")
        reply()

    @dbus.service.method(CHARACTERISTIC, in_signature="", out_signature="", sender_keyword="sender")
    def StopNotify(self, sender=None):
        if sender not in self.sessions:
            raise error("org.bluez.Error.Failed", "No notify session started")
        self.stop_session(sender, "StopNotify")

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="hq")
    def AcquireWrite(self, options):
        raise error("org.bluez.Error.NotSupported", "Operation is not supported")

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="hq")
    def AcquireNotify(self, options):
        raise error("org.bluez.Error.NotSupported", "Operation is not supported")

    def start_session(self, sender, how):
        """A client's notify session; a second start by the same client succeeds
        without change, as BlueZ answers an already active session."""
        if sender in self.sessions:
            return
        watch = self.connection.watch_name_owner(sender, lambda owner: owner or self._client_gone(sender))
        self.sessions[sender] = watch
        self.set_props(CHARACTERISTIC, Notifying=dbus.Boolean(True))
        if self.log:
            self.log("start_notify", uuid=self.uuid, how=how, client=sender)

    def stop_session(self, sender, how):
        watch = self.sessions.pop(sender, None)
        if watch is None:
            return
        watch.cancel()
        self.set_props(CHARACTERISTIC, Notifying=dbus.Boolean(self.notifying))
        if self.log:
            self.log("stop_notify", uuid=self.uuid, how=how, client=sender)

    def _client_gone(self, sender):
        # A client that leaves the bus loses its session, as with BlueZ.
        if sender in self.sessions:
            self.stop_session(sender, "client left the bus")

    def close(self):
        """The link is gone: sessions end without signals (the object goes away)."""
        for watch in self.sessions.values():
            watch.cancel()
        self.sessions.clear()


class Descriptor(BluezObject):
    """A descriptor; the CCCD reflects and drives its characteristic's notify sessions."""

    def __init__(self, conn, char, handle, uuid, manager, value=b""):
        super().__init__(conn, f"{char.path}/desc{handle:04x}", manager)
        self.char = char
        self.uuid = uuid
        self.props[DESCRIPTOR] = {
            "UUID": dbus.String(uuid),
            "Characteristic": dbus.ObjectPath(char.path),
            "Value": ay(value),
            "Flags": strings(["read", "write"]),
            "Handle": dbus.UInt16(handle),
        }

    def current(self):
        if self.uuid == CCCD:
            return bytes([0x01 if self.char.notifying else 0x00, 0x00])
        return bytes(self.props[DESCRIPTOR]["Value"])

    @dbus.service.method(DESCRIPTOR, in_signature="a{sv}", out_signature="ay",
                         async_callbacks=("reply", "fail"))
    def ReadValue(self, options, reply, fail):
        value = self.current()
        self.set_props(DESCRIPTOR, Value=ay(value))
        read(self.char, self.uuid, ay(value[int(options.get("offset", 0)):]), reply, fail)

    @dbus.service.method(DESCRIPTOR, in_signature="aya{sv}", out_signature="", sender_keyword="sender",
                         async_callbacks=("reply", "fail"))
    def WriteValue(self, value, options, sender=None, reply=None, fail=None):
        value = bytes(value)
        if self.uuid == CCCD:
            # Accepted (bluetoothd itself refuses CCCD writes and wants StartNotify):
            # bit 0 or 1 set opens the writer's notify session, 00 00 closes it.
            if self.char.log:
                self.char.log("cccd_write", uuid=self.char.uuid, value=value.hex(" ").upper(), client=sender)
            if len(value) < 1 or len(value) > 2:
                fail(error("org.bluez.Error.InvalidValueLength", "Invalid value length"))
                return
            if self.char.unanswered and self.char.unanswered(self.char.uuid, "CCCD write"):
                return  # no reply, no change
            if value[0] & 0x03:
                self.char.start_session(sender, "CCCD write")
            else:
                self.char.stop_session(sender, "CCCD write")
            value = self.current()
        self.set_props(DESCRIPTOR, Value=ay(value))
        reply()
