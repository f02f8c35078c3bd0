"""Base of every published object: typed properties, org.freedesktop.DBus.Properties
with PropertiesChanged, introspection that lists the properties, and the
ObjectManager at "/" that announces objects as they come and go."""

import re

import dbus
import dbus.service

PROPS = "org.freedesktop.DBus.Properties"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"


def error(name, message=""):
    """A D-Bus error to raise from a method, e.g. error("org.bluez.Error.Failed", "...")."""
    exc = dbus.DBusException(message)
    exc._dbus_error_name = name
    return exc


def ay(data):
    return dbus.Array([dbus.Byte(b) for b in data], signature="y")


def strings(items):
    return dbus.Array([dbus.String(s) for s in items], signature="s")


def signature_of(value):
    """The D-Bus signature of a value built with dbus-python's types."""
    simple = {dbus.Boolean: "b", dbus.Byte: "y", dbus.Int16: "n", dbus.UInt16: "q",
              dbus.Int32: "i", dbus.UInt32: "u", dbus.String: "s", dbus.ObjectPath: "o"}
    if isinstance(value, dbus.Array):
        return "a" + value.signature
    if isinstance(value, dbus.Dictionary):
        return "a{" + value.signature + "}"
    return simple[type(value)]


class BluezObject(dbus.service.Object):
    """One object path with one or more interfaces and their properties."""

    def __init__(self, conn, path, manager):
        super().__init__(conn, path)
        self.path = path
        self.manager = manager
        self.props = {}  # interface -> {name: dbus-typed value}
        self.writable = set()  # (interface, name)

    def interfaces(self):
        return dbus.Dictionary(
            {iface: dbus.Dictionary(values, signature="sv") for iface, values in self.props.items()},
            signature="sa{sv}")

    def set_props(self, iface, always=False, **changes):
        """Store new values and signal those that changed (all of them when `always`)."""
        changed = {k: v for k, v in changes.items() if always or self.props[iface].get(k) != v}
        self.props[iface].update(changes)
        if changed:
            self.PropertiesChanged(iface, dbus.Dictionary(changed, signature="sv"), strings([]))

    def drop_prop(self, iface, name):
        if self.props[iface].pop(name, None) is not None:
            self.PropertiesChanged(iface, dbus.Dictionary({}, signature="sv"), strings([name]))

    def on_set(self, iface, name, value):
        """Called for a Set of a writable property; subclasses apply it."""
        self.set_props(iface, **{name: value})

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, iface, name):
        try:
            return self.props[iface][name]
        except KeyError:
            raise error("org.freedesktop.DBus.Error.InvalidArgs", f"No such property '{name}'")

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, iface):
        if iface not in self.props:
            raise error("org.freedesktop.DBus.Error.InvalidArgs", f"No such interface '{iface}'")
        return dbus.Dictionary(self.props[iface], signature="sv")

    @dbus.service.method(PROPS, in_signature="ssv", out_signature="")
    def Set(self, iface, name, value):
        if name not in self.props.get(iface, {}) and (iface, name) not in self.writable:
            raise error("org.freedesktop.DBus.Error.InvalidArgs", f"No such property '{name}'")
        if (iface, name) not in self.writable:
            raise error("org.freedesktop.DBus.Error.PropertyReadOnly", f"Property '{name}' is not writable")
        expected = signature_of(self.props[iface][name]) if name in self.props[iface] else None
        if expected and expected != signature_of(value):
            raise error("org.freedesktop.DBus.Error.InvalidArgs", f"Invalid type for '{name}'")
        self.on_set(iface, name, value)

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, iface, changed, invalidated):
        pass

    @dbus.service.method(INTROSPECTABLE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        """dbus-python's introspection, with each interface's properties added."""
        xml = super().Introspect(object_path, connection)
        for iface, values in self.props.items():
            lines = "".join(
                f'    <property name="{name}" type="{signature_of(v)}" '
                f'access="{"readwrite" if (iface, name) in self.writable else "read"}"/>\n'
                for name, v in values.items())
            pattern = f'(<interface name="{re.escape(iface)}">\n)'
            if re.search(pattern, xml):
                xml = re.sub(pattern, lambda m: m.group(1) + lines, xml, count=1)
            else:
                xml = xml.replace("</node>", f'  <interface name="{iface}">\n{lines}  </interface>\n</node>', 1)
        return xml


class ObjectManager(dbus.service.Object):
    """The root object "/": GetManagedObjects and the InterfacesAdded/Removed signals."""

    def __init__(self, conn):
        super().__init__(conn, "/")
        self.objects = {}  # path -> BluezObject, in the order they were added

    def add(self, obj, announce=True):
        if not obj.locations:  # withdrawn earlier (RemoveDevice), published again
            obj.add_to_connection(self.connection, obj.path)
        self.objects[obj.path] = obj
        if announce:
            self.InterfacesAdded(dbus.ObjectPath(obj.path), obj.interfaces())

    def remove(self, obj):
        """Withdraw an object and announce it (callers remove children first, as BlueZ does)."""
        if self.objects.pop(obj.path, None) is None:
            return
        self.InterfacesRemoved(dbus.ObjectPath(obj.path), strings(obj.props.keys()))
        obj.remove_from_connection()

    @dbus.service.method(OBJECT_MANAGER, in_signature="", out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return dbus.Dictionary({dbus.ObjectPath(p): o.interfaces() for p, o in self.objects.items()},
                               signature="oa{sa{sv}}")

    @dbus.service.signal(OBJECT_MANAGER, signature="oa{sa{sv}}")
    def InterfacesAdded(self, path, interfaces):
        pass

    @dbus.service.signal(OBJECT_MANAGER, signature="oas")
    def InterfacesRemoved(self, path, interfaces):
        pass


class BluezRoot(BluezObject):
    """/org/bluez with the agent and profile managers, which bluetoothd always has.
    The simulated stations need no pairing agent, so registrations are only kept."""

    def __init__(self, conn, manager):
        super().__init__(conn, "/org/bluez", manager)
        self.props = {"org.bluez.AgentManager1": {}, "org.bluez.ProfileManager1": {}}

    @dbus.service.method("org.bluez.AgentManager1", in_signature="os", out_signature="")
    def RegisterAgent(self, agent, capability):
        pass

    @dbus.service.method("org.bluez.AgentManager1", in_signature="o", out_signature="")
    def UnregisterAgent(self, agent):
        pass

    @dbus.service.method("org.bluez.AgentManager1", in_signature="o", out_signature="")
    def RequestDefaultAgent(self, agent):
        pass

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="osa{sv}", out_signature="")
    def RegisterProfile(self, profile, uuid, options):
        pass

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="o", out_signature="")
    def UnregisterProfile(self, profile):
        pass
