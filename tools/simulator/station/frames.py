"""Station frames as the station firmware writes and reads them.

Frame: 68, L, code, L data bytes, CRC-16/MODBUS high byte first, 16.
The station's answers carry the CRC of the L + 3 bytes before the CRC field.
The application's requests carry the CRC of only their first L + 1 bytes;
the station accepts both and reports which one it saw.
"""

START = 0x68
END = 0x16


def crc16_modbus(data):
    """CRC-16/MODBUS (reflected 0xA001, init 0xFFFF, no final xor), bit by bit."""
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def build_answer(code, data, bad_crc=False):
    """An answer frame; bad_crc flips the CRC's low byte (a corrupted answer)."""
    data = bytes(data)
    if len(data) > 255:
        raise ValueError("data field longer than 255 bytes")
    head = bytes([START, len(data), code]) + data
    crc = crc16_modbus(head)
    if bad_crc:
        crc ^= 0x00FF
    return head + bytes([crc >> 8, crc & 0xFF, END])


class Request:
    """A received request: code, data, and what its CRC field matches."""

    def __init__(self, raw):
        self.raw = bytes(raw)
        self.well_formed = (
            len(self.raw) >= 6
            and self.raw[0] == START
            and self.raw[-1] == END
            and len(self.raw) == self.raw[1] + 6
        )
        self.code = self.raw[2] if len(self.raw) >= 3 else None
        self.data = self.raw[3:-3] if self.well_formed else b""
        self.crc = self._crc_kind() if self.well_formed else None

    def _crc_kind(self):
        length = self.raw[1]
        received = (self.raw[-3] << 8) | self.raw[-2]
        if received == crc16_modbus(self.raw[: length + 1]):
            return "request"  # the application's convention: first L + 1 bytes
        if received == crc16_modbus(self.raw[: length + 3]):
            return "full"  # the answers' convention: all L + 3 bytes
        return "bad"


def hex_bytes(data):
    """Bytes as upper-case pairs separated by spaces: 68 00 0F."""
    return " ".join(f"{b:02X}" for b in data)
