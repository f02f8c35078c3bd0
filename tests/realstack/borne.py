"""A charging station served by BlueZ itself: a GATT application registered with
GattManager1 on one controller (service FFF0: FFF1 notify, FFF2 write without response,
FFF3 notify) and an advertisement carrying its name, answering with the station model of the
simulated stations (tools/simulator/station) and a peripheral of one of their scenarios.

    /usr/bin/python3 borne.py --scenario FILE [--adresse ADDRESS] [--adaptateur hci1]

One JSON object a line on stdout (`evenement`: pret, requete, notification, reponse_perdue,
mtu, fin); commands one JSON object a line on stdin:

    {"faire": "decouper", "octets": N}   answers cut into notifications of N bytes (0: whole)
    {"faire": "autre_caracteristique"}   FFF3 notifies 01 02 03 04 just before each answer
    {"faire": "normal"}                  both back to the plain answers
    {"faire": "notifier_fff3"}           FFF3 notifies 01 02 03 04 once, now
    {"faire": "quitter"}                 the application and advertisement unregistered, then exit
"""

import argparse
import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(ICI, "..", "..", "tools", "simulator"))

import scenario as scenarios  # noqa: E402
from station.frames import Request, build_answer, hex_bytes  # noqa: E402

BLUEZ = "org.bluez"
GATT_MANAGER = "org.bluez.GattManager1"
AD_MANAGER = "org.bluez.LEAdvertisingManager1"
SERVICE = "org.bluez.GattService1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"
ADVERTISEMENT = "org.bluez.LEAdvertisement1"
PROPS = "org.freedesktop.DBus.Properties"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
RACINE = "/zelvo/borne"
AUTRE_POUSSEE = bytes([0x01, 0x02, 0x03, 0x04])
# btvirt loses advertising reports at the start of a scan: advertising again at this interval
# lets a 3 s scan find the station.
REANNONCE_MS = 700


def uuid16(court):
    return f"0000{court:04x}-0000-1000-8000-00805f9b34fb"


def dire(evenement, **champs):
    print(json.dumps(dict(evenement=evenement, **champs), ensure_ascii=False), flush=True)


class Echec(dbus.DBusException):
    _dbus_error_name = "org.bluez.Error.Failed"


class Application(dbus.service.Object):
    """The ObjectManager BlueZ reads the service and characteristics from."""

    def __init__(self, bus):
        super().__init__(bus, RACINE)
        self.objets = []

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return {o.path: o.proprietes() for o in self.objets}


class Service(dbus.service.Object):
    def __init__(self, bus, chemin, uuid):
        super().__init__(bus, chemin)
        self.path = chemin
        self.uuid = uuid

    def proprietes(self):
        return {SERVICE: {"UUID": self.uuid, "Primary": dbus.Boolean(True)}}


class Caracteristique(dbus.service.Object):
    def __init__(self, bus, service, numero, uuid, drapeaux, ecriture=None):
        self.path = f"{service.path}/char{numero}"
        super().__init__(bus, self.path)
        self.service = service
        self.uuid = uuid
        self.drapeaux = drapeaux
        self.ecriture = ecriture
        self.notifie = False
        self.valeur = b""

    def proprietes(self):
        return {CHARACTERISTIC: {
            "UUID": self.uuid,
            "Service": dbus.ObjectPath(self.service.path),
            "Flags": dbus.Array(self.drapeaux, signature="s"),
        }}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, nom):
        return self.proprietes()[interface][nom]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.proprietes().get(interface, {})

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changes, invalidees):
        pass

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="ay")
    def ReadValue(self, options):
        return dbus.Array(self.valeur, signature="y")

    @dbus.service.method(CHARACTERISTIC, in_signature="aya{sv}")
    def WriteValue(self, valeur, options):
        if self.ecriture is None:
            raise Echec("écriture refusée")
        mtu = int(options.get("mtu", 0))
        self.ecriture(bytes(valeur), mtu)

    @dbus.service.method(CHARACTERISTIC)
    def StartNotify(self):
        self.notifie = True
        dire("abonnement", uuid=self.uuid, actif=True)

    @dbus.service.method(CHARACTERISTIC)
    def StopNotify(self):
        self.notifie = False
        dire("abonnement", uuid=self.uuid, actif=False)

    def notifier(self, valeur):
        """One notification: bluetoothd sends a Value change to the subscribed clients."""
        self.valeur = bytes(valeur)
        self.PropertiesChanged(CHARACTERISTIC, {"Value": dbus.Array(self.valeur, signature="y")}, [])


class Annonce(dbus.service.Object):
    def __init__(self, bus, nom):
        self.path = f"{RACINE}/annonce"
        super().__init__(bus, self.path)
        self.nom = nom

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        proprietes = {"Type": "peripheral", "ServiceUUIDs": dbus.Array([uuid16(0xFFF0)], signature="s")}
        if self.nom is not None:
            proprietes["LocalName"] = self.nom
        return proprietes

    @dbus.service.method(ADVERTISEMENT)
    def Release(self):
        pass


class Borne:
    """The station behind the characteristics: requests written to FFF2 reach the station model,
    its answers go out as FFF1 notifications, bent by the scenario's answer faults."""

    def __init__(self, bus, peripherique):
        self.peripherique = peripherique
        self.station = peripherique.station
        self.defauts = peripherique.faults
        self.requetes = 0
        self.decoupe = 0
        self.autre_avant = False
        self.application = Application(bus)
        service = Service(bus, f"{RACINE}/service0", uuid16(0xFFF0))
        self.fff1 = Caracteristique(bus, service, 0, uuid16(0xFFF1), ["notify"])
        self.fff2 = Caracteristique(bus, service, 1, uuid16(0xFFF2), ["write-without-response"],
                                    ecriture=self.requete)
        self.fff3 = Caracteristique(bus, service, 2, uuid16(0xFFF3), ["notify"])
        self.application.objets = [service, self.fff1, self.fff2, self.fff3]

    def requete(self, valeur, mtu):
        requete = Request(valeur)
        self.requetes += 1
        dire("requete", hex=hex_bytes(valeur), code=requete.code, n=self.requetes, mtu=mtu,
             bien_formee=requete.well_formed)
        if not requete.well_formed or self.defauts.has("no_answer", requete.code):
            return
        reponse = self.station.answer(requete)
        if reponse is None:
            return
        trame = build_answer(*reponse, bad_crc=self.defauts.has("bad_crc", requete.code))
        morceaux = [trame]
        if self.defauts.has("split_answer", requete.code):
            morceaux = [trame[:len(trame) // 2], trame[len(trame) // 2:]]
        if self.decoupe:
            morceaux = [trame[i:i + self.decoupe] for i in range(0, len(trame), self.decoupe)]
        autre = self.autre_avant or self.defauts.has("other_characteristic_first", requete.code)
        delai = self.defauts.delay_ms(requete.code, requete.data)
        numero = self.requetes

        def envoyer():
            if autre:
                self.pousser_fff3()
            for morceau in morceaux:
                if not self.fff1.notifie:
                    dire("reponse_perdue", raison="notifications non activées", hex=hex_bytes(morceau))
                    continue
                self.fff1.notifier(morceau)
                dire("notification", uuid=self.fff1.uuid, hex=hex_bytes(morceau), repond=numero)
            return False

        if delai:
            GLib.timeout_add(delai, envoyer)
        else:
            GLib.idle_add(envoyer)

    def pousser_fff3(self):
        self.fff3.notifier(AUTRE_POUSSEE)
        dire("notification", uuid=self.fff3.uuid, hex=hex_bytes(AUTRE_POUSSEE))


def main():
    analyse = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    analyse.add_argument("--scenario", required=True)
    analyse.add_argument("--adresse", help="the scenario's peripheral (default: its first station)")
    analyse.add_argument("--adaptateur", default="hci1")
    args = analyse.parse_args()

    scene = scenarios.load(args.scenario)
    bornes = [p for p in scene.peripherals if p.is_station]
    if args.adresse:
        bornes = [p for p in bornes if p.address == args.adresse]
    if not bornes:
        print(f"borne : aucune borne {args.adresse or ''} dans {args.scenario}", file=sys.stderr)
        return 2
    peripherique = bornes[0]

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    chemin = f"/org/bluez/{args.adaptateur}"
    adaptateur = dbus.Interface(bus.get_object(BLUEZ, chemin), PROPS)
    adresse = str(adaptateur.Get("org.bluez.Adapter1", "Address"))
    borne = Borne(bus, peripherique)
    annonce = Annonce(bus, peripherique.name)
    gatt = dbus.Interface(bus.get_object(BLUEZ, chemin), GATT_MANAGER)
    annonces = dbus.Interface(bus.get_object(BLUEZ, chemin), AD_MANAGER)
    boucle = GLib.MainLoop()
    etat = {"annonce": False}

    def fin(code=0):
        try:
            if etat["annonce"]:
                annonces.UnregisterAdvertisement(annonce.path)
            gatt.UnregisterApplication(RACINE)
        except dbus.DBusException:
            pass
        dire("fin")
        boucle.quit()
        return code

    def reannoncer():
        # Unregistered and registered again: a new advertising set that a scan just started meets.
        # Asynchronous: bluetoothd reads the advertisement back from this process meanwhile.
        if etat["annonce"]:
            try:
                annonces.UnregisterAdvertisement(annonce.path)
            except dbus.DBusException:
                pass
            etat["annonce"] = False

        def enregistree():
            etat["annonce"] = True

        annonces.RegisterAdvertisement(annonce.path, {}, reply_handler=enregistree,
                                       error_handler=lambda e: dire("annonce_refusee", erreur=str(e)))
        return True

    tampon = bytearray()

    def lire(_fd, _condition):
        morceau = os.read(0, 4096)
        if not morceau:
            fin()
            return False
        tampon.extend(morceau)
        while b"\n" in tampon:
            ligne, _, reste = bytes(tampon).partition(b"\n")
            tampon[:] = reste
            if not commande(ligne.decode("utf-8", "replace")):
                return False
        return True

    def commande(ligne):
        try:
            ordre = json.loads(ligne)
        except ValueError:
            dire("commande_illisible", ligne=ligne.strip())
            return True
        faire = ordre.get("faire")
        if faire == "decouper":
            borne.decoupe = int(ordre.get("octets", 0))
        elif faire == "autre_caracteristique":
            borne.autre_avant = True
        elif faire == "normal":
            borne.decoupe, borne.autre_avant = 0, False
        elif faire == "notifier_fff3":
            borne.pousser_fff3()
        elif faire == "quitter":
            fin()
            return False
        else:
            dire("commande_inconnue", faire=faire)
            return True
        dire("fait", faire=faire)
        return True

    def enregistree():
        reannoncer()
        GLib.timeout_add(REANNONCE_MS, reannoncer)
        dire("pret", adresse=adresse, nom=peripherique.name, adaptateur=args.adaptateur)

    def refusee(erreur):
        dire("application_refusee", erreur=str(erreur))
        boucle.quit()

    # Asynchronous: bluetoothd reads the application's objects from this process before answering.
    gatt.RegisterApplication(RACINE, {}, reply_handler=enregistree, error_handler=refusee)
    GLib.io_add_watch(0, GLib.IO_IN | GLib.IO_HUP, lire)
    boucle.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
