"""`kalvero eval` and `kalvero sweep` on network files this script writes itself.

Arguments: path of the kalvero binary, source dir. The networks are computed again here with
complex arithmetic; the CSV read with Python's csv module, eval's JSON read with the json
module and the Touchstone file read by scikit-rf must give back the same values within 1e-12,
with inf where a value is infinite. Every bad command line or file must exit 2 with one line
on stderr, and an output that cannot be written exit 1 with one line; "-" is the standard
input for --keys and the standard output for the dumps.
"""

import cmath
import csv
import functools
import io
import json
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

# The writer of network files the command-line tests share, imported without leaving compiled
# files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import network_files  # noqa: E402

TOLERANCE = 1e-12
PI = 3.1415927  # the program's own value
DB_PER_NEPER = 20 * 0.4342944819
Z0 = 50.0
FO = 10.0


network_file = functools.partial(network_files.network_file, fo=FO)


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


def run(kalvero, *args, **kwargs):
    return subprocess.run([kalvero, *args], capture_output=True, text=True, **kwargs)


def version(kalvero):
    p = run(kalvero, "--version")
    assert p.returncode == 0 and p.stdout.startswith("kalvero "), p
    return p.stdout.split()[1]


ELEMENTS = [("L", "S", 0.5), ("C", "P", 150.0)]
# A fixed start of 25 + j10 ohm, and a start of 30 ohm with 150 pF in series, which follows
# the frequency.
NETWORKS = [("fixed", 1, 25.0, 10.0, ""), ("series-c", 2, 30.0, 150.0, "C")]


def parse_eval_text(text):
    """The text form: every line a name and its values. Gives the scalars, the nodes' Γ and
    the read-outs by name."""
    scalars, nodes, readouts = {}, [], {}
    for line in text.splitlines():
        parts = line.split(" ")
        if parts[0] == "node":
            # A lossy element's line ends in its Q0, f0 and law.
            assert len(parts) in (12, 15) and int(parts[1]) == len(nodes), line
            nodes.append(complex(float(parts[8]), float(parts[9])))
        elif parts[0] == "readout":
            assert len(parts) == 4, line
            readouts[parts[1]] = float(parts[2])
        elif parts[0] == "element_loss":
            assert len(parts) == 3, line
        else:
            assert len(parts) == 2, line
            # The power figures are "-" where no power enters the network.
            scalars[parts[0]] = None if parts[1] == "-" else float(parts[1])
    return scalars, nodes, readouts


def json_float(v):
    """A JSON read-out: a number, or "inf" / "-inf" for an infinity."""
    if isinstance(v, str):
        assert v in ("inf", "-inf"), v
    return float(v)


def parse_eval_json(text):
    j = json.loads(text)
    scalars = {k: j[k] for k in ("fo_mhz", "z0_ohm", "light_speed_m_per_us")}
    for k in ("efficiency", "mismatch_loss_db", "transducer_gain_db"):
        scalars[k] = None if j[k] is None else json_float(j[k])
    nodes = []
    for k, node in enumerate(j["nodes"]):
        assert node["node"] == k and ("element" in node) == (k > 0), node
        nodes.append(complex(*(json_float(v) for v in node["gamma"])))
        assert len(node["z_ohm"]) == 2, node
    readouts = {name: json_float(v) for name, v in j["readouts"].items()}
    return scalars, nodes, readouts


def check_eval(kalvero, path, mode, r, second):
    text = run(kalvero, "eval", path)
    js = run(kalvero, "eval", path, "--format", "json")
    assert text.returncode == 0 and js.returncode == 0, (text.stderr, js.stderr)
    for scalars, nodes, readouts in (parse_eval_text(text.stdout), parse_eval_json(js.stdout)):
        assert scalars["fo_mhz"] == FO and scalars["z0_ohm"] == Z0, scalars
        end = end_gamma(mode, r, second, ELEMENTS, FO)
        assert len(nodes) == 3, nodes
        assert close(nodes[2].real, end.real) and close(nodes[2].imag, end.imag), (nodes[2], end)
        z = Z0 * (1 + end) / (1 - end)
        mag = abs(end)
        expected = {"R": z.real, "X": z.imag, "|z|": abs(z), "SWR": (1 + mag) / (1 - mag),
                    "|r|": mag, "Rer": end.real, "Imr": end.imag,
                    "dB": math.log(mag) * DB_PER_NEPER,
                    "phi": math.degrees(cmath.phase(end)) % 360}
        for name, want in expected.items():
            got = readouts[name]
            # phi goes through the program's own 57.29578 degrees per radian.
            tolerance = 1e-6 if name == "phi" else TOLERANCE
            assert abs(got - want) <= tolerance * max(1.0, abs(want)), (name, got, want)
    # The same doubles in both forms, the text's in the fewest digits.
    assert parse_eval_text(text.stdout) == parse_eval_json(js.stdout)
    assert text.stdout.startswith("fo_mhz 10\nz0_ohm 50\n"), text.stdout


def check_sweep(kalvero, path, mode, r, second, f1, f2, df):
    p = run(kalvero, "sweep", path, "--from", str(f1), "--to", str(f2), "--step", str(df))
    assert p.returncode == 0, p.stderr
    rows = list(csv.reader(io.StringIO(p.stdout)))
    assert rows[0] == ["frequency_mhz", "gamma_re", "gamma_im", "swr", "return_loss_db",
                       "efficiency", "mismatch_loss_db", "transducer_gain_db"], rows[0]
    count = int(math.floor((f2 - f1) / df + 1e-9)) + 1
    assert len(rows) == count + 1, (len(rows), count)
    points = []
    for k, row in enumerate(rows[1:]):
        f, re, im, swr, loss = (float(v) for v in row[:5])
        assert f == f1 + k * df, (k, f)
        assert row[0] == repr(f).removesuffix(".0"), row  # the fewest digits
        want = end_gamma(mode, r, second, ELEMENTS, f)
        assert close(re, want.real) and close(im, want.imag), (f, re, im, want)
        mag = math.hypot(re, im)
        # The return loss is a loss: positive.
        assert close(swr, (1 + mag) / (1 - mag)) and close(loss, -math.log(mag) * DB_PER_NEPER)
        assert loss > 0, row
        points.append((f, complex(re, im)))

    s1p = os.path.join(os.path.dirname(path), "sweep.s1p")
    p = run(kalvero, "sweep", path, "--from=%r" % f1, "--to=%r" % f2, "--step=%r" % df,
            "--format=s1p")
    assert p.returncode == 0, p.stderr
    with open(s1p, "w") as f:
        f.write(p.stdout)
    head = p.stdout.splitlines()[:3]
    assert head == ["! kalvero %s: reflection coefficient of the network input" % version(kalvero),
                    "# Hz S RI R 50", "! freq ReS11 ImS11"], head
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
        (sweep + ["--from", "1e302", "--to", "1.8e302", "--step", "1e301"], "must stay below"),
        (["eval", net_path, "--format", "s1p"], "--format takes text or json"),
        (sweep + ["--from", "1", "--to", "2", "--step"], "--step needs a value"),
    ]
    for args, part in cases:
        p = run(kalvero, *args)
        assert p.returncode == 2, (args, p.returncode, p.stderr)
        assert part in p.stderr, (args, p.stderr)
        assert len(p.stderr.splitlines()) == 1, (args, p.stderr)
        assert p.stdout == "", (args, p.stdout)
    # Standard output that cannot be written: exit 1, one line on stderr.
    if os.path.exists("/dev/full"):
        for args in (["eval", net_path], ["eval", net_path, "--format=json"], ["--help"],
                     ["--version"], sweep + ["--from", "1", "--to", "2", "--step", "1"],
                     ["--headless", "--keys-text", "", "--text", "-"]):
            with open("/dev/full", "w") as full:
                p = subprocess.run([kalvero, *args], stdout=full, stderr=subprocess.PIPE,
                                   text=True)
            assert p.returncode == 1, (args, p.returncode, p.stderr)
            assert len(p.stderr.splitlines()) == 1, (args, p.stderr)


def check_infinite_values(kalvero, work):
    """A short circuit has an infinite SWR, a perfect match an infinite return loss: every
    output says inf, never the stand-in the panel shows, and each reader takes it."""
    cases = [("short", 0j, "inf", 0.0, "inf", 0.0), ("match", complex(Z0), 1.0, "inf", 1.0,
                                                     "-inf")]
    for name, start, swr, loss, eval_swr, eval_db in cases:
        path = os.path.join(work, name + ".kvz")
        with open(path, "w", newline="") as f:
            f.write(network_file(1, start, [], entry_1=start.real, entry_2=start.imag))
        p = run(kalvero, "sweep", path, "--from", "1", "--to", "3", "--step", "1")
        assert p.returncode == 0, p.stderr
        rows = list(csv.DictReader(io.StringIO(p.stdout)))
        assert len(rows) == 3, rows
        for row in rows:
            assert float(row["swr"]) == float(swr) and float(row["return_loss_db"]) == float(loss), row
            assert "e+2" not in p.stdout, p.stdout  # no stand-in such as 9.99999e+24
        p = run(kalvero, "sweep", path, "--from", "1", "--to", "3", "--step", "1", "--format",
                "s1p")
        s1p = os.path.join(work, name + ".s1p")
        with open(s1p, "w") as f:
            f.write(p.stdout)
        net = skrf.Network(s1p)
        assert np.all(net.s[:, 0, 0] == start_gamma(start)), net.s
        for args in ([], ["--format", "json"]):
            p = run(kalvero, "eval", path, *args)
            assert p.returncode == 0 and "e+2" not in p.stdout, p
            _, nodes, readouts = (parse_eval_json if args else parse_eval_text)(p.stdout)
            assert readouts["SWR"] == float(eval_swr) and readouts["dB"] == float(eval_db), readouts
        # JSON has no infinity: the readers get the string, which float() takes.
        shown = json.loads(p.stdout)["readouts"]
        assert shown["SWR"] == "inf" if name == "short" else shown["dB"] == "-inf", shown


def start_gamma(start):
    return (start / Z0 - 1) / (start / Z0 + 1)


def check_standard_streams(kalvero, work):
    """"-" is the standard input for --keys and the standard output for the dumps; no file
    named "-" is made."""
    keys = "E <Idle> x"
    p = subprocess.run([kalvero, "--headless", "--keys", "-", "--text", "-"], input=keys.encode(),
                       capture_output=True, cwd=work)
    assert p.returncode == 0, p.stderr
    rows = p.stdout.decode("utf-8").split("\n")
    assert len(rows) == 26 and rows[-1] == "" and rows[0][64:67] == "Z0=", rows[:2]
    p = run(kalvero, "--headless", "--keys-text", keys, "--state", "-", cwd=work)
    assert p.returncode == 0, p.stderr
    assert json.loads(p.stdout)["language"] == "E", p.stdout
    p = subprocess.run([kalvero, "--headless", "--keys-text", keys, "--screenshot=-"],
                       capture_output=True, cwd=work)
    assert p.returncode == 0 and p.stdout.startswith(b"\x89PNG\r\n\x1a\n"), p.stderr
    assert not os.path.exists(os.path.join(work, "-")), os.listdir(work)


def check_measured_range(kalvero, work):
    """A sweep beyond the start's Touchstone file holds its nearest point and says so once."""
    with open(os.path.join(work, "load.s1p"), "w") as f:
        f.write("# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n")
    path = os.path.join(work, "measured.kvz")
    with open(path, "w", newline="") as f:
        f.write(network_file(1, 25 + 10j, ELEMENTS, entry_1=25.0, entry_2=10.0) + "load.s1p\r\n")
    for f1, f2, said in ((6, 14, None), (1, 14, "below"), (6, 20, "above"), (20, 1, "below and above")):
        df = 1 if f2 > f1 else -1
        p = run(kalvero, "sweep", path, "--from", str(f1), "--to", str(f2), "--step", str(df))
        assert p.returncode == 0, p.stderr
        if said is None:
            assert p.stderr == "", p.stderr
            continue
        assert len(p.stderr.splitlines()) == 1, p.stderr
        assert "covers 5 to 15 MHz only: %s that" % said in p.stderr, p.stderr
    # eval at an fo inside the file says nothing; at one above it, the same one line.
    for fo, said in ((10.0, None), (20.0, "above")):
        with open(path, "w", newline="") as f:
            f.write(network_file(1, 25 + 10j, ELEMENTS, entry_1=25.0, entry_2=10.0, fo=fo) +
                    "load.s1p\r\n")
        p = run(kalvero, "eval", path, "--format=json")
        assert p.returncode == 0 and json.loads(p.stdout)["fo_mhz"] == fo, p
        if said is None:
            assert p.stderr == "", p.stderr
        else:
            assert len(p.stderr.splitlines()) == 1 and "only: above that" in p.stderr, p.stderr


def main():
    kalvero = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        check_infinite_values(kalvero, work)
        check_standard_streams(kalvero, work)
        check_measured_range(kalvero, work)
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
