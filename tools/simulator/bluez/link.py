"""The station behind a device's characteristics: requests written to FFF2
reach the station model, its answers go out as notifications of FFF1, and
the scenario's faults bend that path."""

from gi.repository import GLib

from station import cp56
from station.frames import Request, build_answer, hex_bytes

OTHER_PUSH = bytes([0x01, 0x02, 0x03, 0x04])  # what FFF3 pushes: not an answer frame


class Link:
    def __init__(self, peripheral, log):
        self.peripheral = peripheral
        self.station = peripheral.station
        self.faults = peripheral.faults
        self.log = log
        self.device = None
        self.requests = 0  # requests received since the last Connect
        self.connection = 0  # bumped at every connect and disconnect: late answers of an old link are lost
        self.vanished = False  # the station's service went once (service_vanish_at_request)

    def on_connect(self, device):
        self.device = device
        self.requests = 0
        self.connection += 1
        self.station.on_connect()
        recorded = self.station.recorded_at(self.station.connections)
        if recorded is not None:  # a station that moves on between connections
            self.log("history_state", address=self.peripheral.address,
                     connection=self.station.connections, recorded=recorded,
                     held=len(self.station.sessions))

    def on_disconnect(self):
        self.connection += 1

    def on_write(self, char, value, kind):
        address = self.peripheral.address
        if not char.uuid.startswith("0000fff2"):
            self.log("write", address=address, uuid=char.uuid, hex=hex_bytes(value), type=kind)
            return
        request = Request(value)
        self.requests += 1
        entry = {"address": address, "hex": hex_bytes(value), "code": request.code,
                 "n": self.requests, "type": kind, "well_formed": request.well_formed, "crc": request.crc}
        if request.well_formed and request.code == 0x15 and len(request.data) >= 7:
            entry["clock"] = cp56.text(request.data[:7])
        self.log("request", **entry)

        if self.faults.drop_at_request == self.requests:
            GLib.idle_add(self._drop)
            return
        if self.faults.service_vanish_at_request == self.requests and not self.vanished:
            self.vanished = True
            GLib.idle_add(self._vanish)
            return
        if not request.well_formed:
            return self._silent("malformed request")
        if self.faults.has("no_answer", request.code):
            return self._silent("no_answer fault")
        answer = self.station.answer(request)
        if answer is None:
            return self._silent("unknown request code")
        frame = build_answer(*answer, bad_crc=self.faults.has("bad_crc", request.code))
        parts = [frame]
        if self.faults.has("split_answer", request.code):
            parts = [frame[:len(frame) // 2], frame[len(frame) // 2:]]
        other_first = self.faults.has("other_characteristic_first", request.code)
        delay = self.faults.delay_ms(request.code, request.data)
        connection, number = self.connection, self.requests

        def send():
            self._send(connection, parts, other_first, number)
            return False  # once

        if delay:
            GLib.timeout_add(delay, send)
        else:
            GLib.idle_add(send)

    def _silent(self, reason):
        self.log("no_answer", address=self.peripheral.address, reason=reason)

    def _drop(self):
        self.log("link_drop", address=self.peripheral.address, at_request=self.requests)
        self.device.drop("link drop")
        return False

    def _vanish(self):
        self.log("service_vanish", address=self.peripheral.address, at_request=self.requests)
        self.device.vanish_service()
        return False

    def _send(self, connection, parts, other_first, number):
        address = self.peripheral.address
        if connection != self.connection or not self.device.connected:
            self.log("answer_lost", address=address, reason="link gone", hex=hex_bytes(b"".join(parts)))
            return
        notify_char = self.device.characteristic(0xFFF1)
        if other_first:
            other = self.device.characteristic(0xFFF3)
            # Pushed even though no client enabled FFF3: a station that talks out of turn.
            other.notify(OTHER_PUSH, force=True)
            self.log("notify", address=address, uuid=other.uuid, hex=hex_bytes(OTHER_PUSH))
        for part in parts:
            if notify_char is None or not notify_char.notify(part):
                reason = "no notify characteristic" if notify_char is None else "notifications not enabled"
                self.log("answer_lost", address=address, reason=reason, hex=hex_bytes(part))
                continue
            self.log("notify", address=address, uuid=notify_char.uuid, hex=hex_bytes(part), answers=number)
