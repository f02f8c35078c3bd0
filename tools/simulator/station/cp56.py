"""CP56Time2a time stamps (IEC 60870-5-4), seven bytes:
milliseconds of the minute (little-endian), minute, hour, day | weekday << 5,
month, year - 2000. The station writes the day of the week (1 = Monday) as a
real IEC 60870 device does; readers must mask it off."""

import datetime


def encode(moment, with_weekday=True):
    """A datetime as a stamp; the millisecond field keeps the milliseconds."""
    ms = moment.second * 1000 + moment.microsecond // 1000
    weekday = moment.isoweekday() if with_weekday else 0
    return bytes([
        ms & 0xFF, ms >> 8,
        moment.minute,
        moment.hour,
        moment.day | (weekday << 5),
        moment.month,
        (moment.year - 2000) & 0xFF,
    ])


def fields(stamp):
    """(year, month, day, hour, minute, second) as read from the stamp, unchecked."""
    b = stamp
    return (
        (b[6] & 0x7F) + 2000,
        b[5] & 0x0F,
        b[4] & 0x1F,
        b[3] & 0x1F,
        b[2] & 0x3F,
        (b[0] | (b[1] << 8)) // 1000,
    )


def text(stamp):
    """The date text a reader makes of a stamp: YYYY-MM-DD HH:MM:SS,
    invalide([..]) for minute >= 60, hour >= 24, day 0 or month outside 1..12,
    N/A when fewer than seven bytes."""
    if len(stamp) < 7:
        return "N/A"
    year, month, day, hour, minute, second = fields(stamp)
    if minute >= 60 or hour >= 24 or day == 0 or not 1 <= month <= 12:
        return "invalide([" + ", ".join(f"{b:02X}" for b in stamp) + "])"
    return f"{year:04d}-{month:02d}-{day:02d} {hour:02d}:{minute:02d}:{second:02d}"


def parse_text(value):
    """'YYYY-MM-DD HH:MM:SS' as a datetime."""
    return datetime.datetime.strptime(value, "%Y-%m-%d %H:%M:%S")
