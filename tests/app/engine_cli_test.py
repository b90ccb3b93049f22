"""`kalvero eval` and `kalvero sweep` on network files this script writes itself.

Arguments: path of the kalvero binary, source dir. The networks are computed again here with
complex arithmetic; the CSV read with Python's csv module and the Touchstone file read by
scikit-rf must give back the same values within 1e-12, and every bad command line or file
must exit 2 with one line on stderr.
"""

import cmath
import csv
import io
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

# scikit-rf 0.15 still uses the aliases that numpy 1.24 removed.
np.complex = complex
np.float = float
import skrf  # noqa: E402

TOLERANCE = 1e-12
PI = 3.1415927  # the program's own value
DB_PER_NEPER = 20 * 0.4342944819
Z0 = 50.0
FO = 10.0


def network_file(start_mode, start, elements, start_unit="", entry_1=0.0, entry_2=0.0, fo=FO,
                 z0=Z0, signature="P.LANVIRE"):
    """The 127 lines of a network file; elements as (type, conn, value), slots 1 up; node 0
    is `start` (ohm) at Z0 whatever the Z0 written."""
    gamma = (start / Z0 - 1) / (start / Z0 + 1)
    lines = [signature, fo, z0, len(elements), start_mode, 1, len(elements), 0, start_unit,
             entry_2, entry_1, 0, 0, "I", 0, 0, gamma.real, gamma.imag, 1, 234, 173,
             0, 0, 0, 0, 0, 0, "+"]
    lines += [0] * 33
    slots = [(0, 0, 0)] + [(ord(t), v, ord(c)) for (t, c, v) in elements]
    slots += [(0, 0, 0)] * (11 - len(slots))
    for (t, v, c) in slots:
        lines += [t, v, c, 0, 0, 0]
    assert len(lines) == 127
    return "".join(" %r \r\n" % x if not isinstance(x, str) else x + "\r\n" for x in lines)


def start_impedance(mode, r, second, f):
    """The start at f MHz: R + jX (mode 1) or R with a series capacitance of `second` pF (2)."""
    if mode == 1:
        return complex(r, second)
    return complex(r, -1.0 / (2 * PI * f * second * 1e-6))


def end_gamma(mode, r, second, elements, f):
    z = start_impedance(mode, r, second, f) / Z0
    for (t, c, v) in elements:
        w = 2 * PI * f
        if c == "S":
            z += (1j * w * v if t == "L" else -1j / (w * v * 1e-6)) / Z0
        else:
            y = 1 / z + (1j * w * v * 1e-6 if t == "C" else -1j / (w * v)) * Z0
            z = 1 / y
    return (z - 1) / (z + 1)


def close(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(b))


def run(kalvero, *args):
    return subprocess.run([kalvero, *args], capture_output=True, text=True)


ELEMENTS = [("L", "S", 0.5), ("C", "P", 150.0)]
# A fixed start of 25 + j10 ohm, and a start of 30 ohm with 150 pF in series, which follows
# the frequency.
NETWORKS = [("fixed", 1, 25.0, 10.0, ""), ("series-c", 2, 30.0, 150.0, "C")]


def check_eval(kalvero, path, mode, r, second):
    p = run(kalvero, "eval", path)
    assert p.returncode == 0, p.stderr
    fields = {}
    nodes = {}
    for line in p.stdout.splitlines():
        parts = line.split()
        if parts[0].isdigit() and len(parts) == 9:
            nodes[int(parts[0])] = complex(float(parts[7]), float(parts[8]))
        elif len(parts) >= 2:
            fields[parts[0]] = parts[1:]
    assert float(fields["fo_mhz"][0]) == FO and float(fields["z0_ohm"][0]) == Z0, fields
    end = end_gamma(mode, r, second, ELEMENTS, FO)
    assert sorted(nodes) == [0, 1, 2], nodes
    assert close(nodes[2].real, end.real) and close(nodes[2].imag, end.imag), (nodes[2], end)
    z = Z0 * (1 + end) / (1 - end)
    mag = abs(end)
    expected = {"R": z.real, "X": z.imag, "|z|": abs(z), "SWR": (1 + mag) / (1 - mag),
                "|r|": mag, "Rer": end.real, "Imr": end.imag,
                "dB": math.log(mag) * DB_PER_NEPER,
                "phi": math.degrees(cmath.phase(end)) % 360}
    for name, want in expected.items():
        got = float(fields[name][0])
        # phi goes through the program's own 57.29578 degrees per radian.
        tolerance = 1e-6 if name == "phi" else TOLERANCE
        assert abs(got - want) <= tolerance * max(1.0, abs(want)), (name, got, want)


def check_sweep(kalvero, path, mode, r, second, f1, f2, df):
    p = run(kalvero, "sweep", path, "--from", str(f1), "--to", str(f2), "--step", str(df))
    assert p.returncode == 0, p.stderr
    rows = list(csv.reader(io.StringIO(p.stdout)))
    assert rows[0] == ["frequency_mhz", "gamma_re", "gamma_im", "swr", "return_loss_db"], rows[0]
    count = int(math.floor((f2 - f1) / df + 1e-9)) + 1
    assert len(rows) == count + 1, (len(rows), count)
    points = []
    for k, row in enumerate(rows[1:]):
        f, re, im, swr, db = (float(v) for v in row)
        assert f == f1 + k * df, (k, f)
        want = end_gamma(mode, r, second, ELEMENTS, f)
        assert close(re, want.real) and close(im, want.imag), (f, re, im, want)
        mag = math.hypot(re, im)
        assert close(swr, (1 + mag) / (1 - mag)) and close(db, math.log(mag) * DB_PER_NEPER), row
        points.append((f, complex(re, im)))

    s1p = os.path.join(os.path.dirname(path), "sweep.s1p")
    p = run(kalvero, "sweep", path, "--from=%r" % f1, "--to=%r" % f2, "--step=%r" % df,
            "--format=s1p")
    assert p.returncode == 0, p.stderr
    with open(s1p, "w") as f:
        f.write(p.stdout)
    net = skrf.Network(s1p)
    assert abs(net.z0[0, 0] - Z0) < 1e-12, net.z0[0, 0]
    expected = sorted(points)
    assert len(net.f) == len(expected), (len(net.f), len(expected))
    for hz, s, (mhz, gamma) in zip(net.f, net.s[:, 0, 0], expected):
        assert close(hz, mhz * 1e6), (hz, mhz)
        assert close(s.real, gamma.real) and close(s.imag, gamma.imag), (mhz, s, gamma)


def check_usage_errors(kalvero, work, net_path):
    not_a_network = os.path.join(work, "not-a-network.kvz")
    with open(not_a_network, "w") as f:
        f.write("hello\r\n")
    no_z0 = os.path.join(work, "no-z0.kvz")
    with open(no_z0, "w") as f:
        f.write(network_file(1, 25 + 10j, ELEMENTS, z0=0.0))
    sweep = ["sweep", net_path]
    cases = [
        (["eval"], "eval needs a network file"),
        (["eval", net_path, "second.kvz"], "unexpected argument second.kvz"),
        (["eval", os.path.join(work, "missing.kvz")], "missing.kvz"),
        (["eval", work], work),
        (["eval", not_a_network], "not a network file"),
        (["eval", no_z0], "no usable Z0"),
        (["sweep", not_a_network, "--from", "1", "--to", "2", "--step", "1"], "not a network"),
        (["--headless", "eval", net_path], "--headless does not go with eval"),
        (["eval", net_path, "--frobnicate"], "unknown option --frobnicate"),
        (sweep + ["--to", "2", "--step", "1"], "sweep needs --from"),
        (sweep + ["--from", "1", "--to", "2", "--step", "-1"], "does not go from 1 toward 2"),
        (sweep + ["--from", "3", "--to", "2", "--step", "1"], "does not go from 3 toward 2"),
        (sweep + ["--from", "1", "--to", "2", "--step", "0"], "--step must not be 0"),
        (sweep + ["--from", "1", "--to", "2", "--step", "x"], "--step needs a number"),
        (sweep + ["--from", "0", "--to", "2", "--step", "1"], "above 0 MHz"),
        (sweep + ["--from", "1", "--to", "2e6", "--step", "1e-3"], "more than 1000000 points"),
        (sweep + ["--from", "1", "--to", "2", "--step", "1", "--format", "s2p"], "csv or s1p"),
        (sweep + ["--from", "1", "--from", "1", "--to", "2", "--step", "1"], "--from given twice"),
        (sweep + ["--from", "1", "--to", "2", "--step"], "--step needs a value"),
    ]
    for args, part in cases:
        p = run(kalvero, *args)
        assert p.returncode == 2, (args, p.returncode, p.stderr)
        assert part in p.stderr, (args, p.stderr)
        assert len(p.stderr.splitlines()) == 1, (args, p.stderr)
        assert p.stdout == "", (args, p.stdout)
    if os.path.exists("/dev/full"):
        with open("/dev/full", "w") as full:
            p = subprocess.run([kalvero, "eval", net_path], stdout=full, stderr=subprocess.PIPE,
                               text=True)
        assert p.returncode == 1, (p.returncode, p.stderr)


def main():
    kalvero = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for name, mode, r, second, unit in NETWORKS:
            path = os.path.join(work, name + ".kvz")
            start = start_impedance(mode, r, second, FO)
            with open(path, "w", newline="") as f:
                f.write(network_file(mode, start, ELEMENTS, start_unit=unit, entry_1=r,
                                     entry_2=second))
            check_eval(kalvero, path, mode, r, second)
            check_sweep(kalvero, path, mode, r, second, 1.0, 30.0, 0.7)
            check_sweep(kalvero, path, mode, r, second, 30.0, 1.0, -0.5)
            check_sweep(kalvero, path, mode, r, second, 14.2, 14.2, 1.0)
        check_usage_errors(kalvero, work, os.path.join(work, "fixed.kvz"))
    print("all engine command-line checks passed")


if __name__ == "__main__":
    main()
