"""Network files written by the Python tests of the command line."""


def network_file(start_mode, start, elements, start_unit="", entry_1=0.0, entry_2=0.0, *, fo,
                 z0=50.0, signature="P.LANVIRE", kind="I"):
    """The 127 lines of a network file; elements as (type, conn, value), slots 1 up; node 0
    is `start` (ohm) at 50 ohm whatever the Z0 written."""
    gamma = (start / 50.0 - 1) / (start / 50.0 + 1)
    lines = [signature, fo, z0, len(elements), start_mode, 1, len(elements), 0, start_unit,
             entry_2, entry_1, 0, 0, kind, 0, 0, gamma.real, gamma.imag, 1, 234, 173,
             0, 0, 0, 0, 0, 0, "+"]
    lines += [0] * 33
    slots = [(0, 0, 0)] + [(ord(t), v, ord(c)) for (t, c, v) in elements]
    slots += [(0, 0, 0)] * (11 - len(slots))
    for (t, v, c) in slots:
        lines += [t, v, c, 0, 0, 0]
    assert len(lines) == 127
    return "".join(" %r \r\n" % x if not isinstance(x, str) else x + "\r\n" for x in lines)
