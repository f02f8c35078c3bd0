"""What a reader of the station's answers makes of them: the records the
application returns (status, versions, history), with its 32-bit float
arithmetic and its number form. Used by dump.py and the self-test to say
what the simulator serves."""

import struct

from . import cp56
from .history import ENTRY_SIZE


def f32(x):
    """x rounded to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def div32(value, divisor):
    """value / divisor in 32-bit float arithmetic. Rounding the double quotient
    of two 32-bit floats to 32 bits gives the correctly rounded 32-bit quotient
    (a double has more than 2 x 24 + 2 bits of precision)."""
    return f32(f32(value) / f32(divisor))


def json_number(x):
    """The shortest decimal that reads back as the same 32-bit float, as a
    Python float (json writes 229.8, 90.0)."""
    for digits in range(1, 10):
        text = f"{x:.{digits}g}"
        if f32(float(text)) == x:
            return float(text)
    return x


def status(data):
    """The status record from a status data field (at least 26 bytes)."""
    u16 = lambda o: data[o] | data[o + 1] << 8
    kept = []
    for b in data[15:23]:
        if b == 0:
            break
        if 0x21 <= b <= 0x7E:
            kept.append(chr(b))
    return {
        "tension": json_number(div32(u16(4), 10)),
        "courant": json_number(div32(u16(6), 10)),
        "puissance": json_number(div32(u16(23), 1000)),
        "duree": json_number(f32(u16(12))),
        "energie": json_number(div32(int.from_bytes(data[8:12], "little"), 100)),
        "temperature": json_number(f32(data[3] - 40)),
        "etat_charge": data[1],
        "cp_state": data[2],
        "type_erreur": data[25],
        "version": "".join(kept) or "N/A",
    }


def text_field(field):
    """A fixed-width text field: up to the first zero, trimmed; N/A when it
    starts with zero; the byte list of the whole field when not UTF-8."""
    cut = field.split(b"\x00", 1)[0]
    if not cut:
        return "N/A"
    try:
        return cut.decode("utf-8").strip()
    except UnicodeDecodeError:
        return "[" + ", ".join(f"{b:02X}" for b in field) + "]"


def versions(data):
    return {"version_soft": text_field(data[0:32]), "version_hard": text_field(data[32:64])}


def entry(raw):
    return {
        "index": raw[18],
        "debut": cp56.text(raw[0:7]),
        "fin": cp56.text(raw[7:14]),
        "energie": json_number(div32(int.from_bytes(raw[14:18], "little"), 100)),
    }


def history(pages):
    """The history record read from successive page data fields, in order."""
    total, entries = 0, []
    for data in pages:
        total = data[0]
        for i in range(data[1]):
            raw = data[2 + ENTRY_SIZE * i: 2 + ENTRY_SIZE * (i + 1)]
            if len(raw) == ENTRY_SIZE:
                entries.append(entry(raw))
    return {"total_enregistrements": total, "enregistrements_paquet": len(entries),
            "entrees": entries}
