"""`kalvero match` on network files this script writes itself, one of them starting at a load
measured into a Touchstone file by scikit-rf.

Arguments: path of the kalvero binary, source dir. The measured load is a resonant one (a
series R, L, C with a capacitance across it); over a band around its resonance the program's
worst |r| of a two- and of a four-element ladder is held against a brute-force search over
the same ladder done here with numpy on the file's own values, and what the program reports
for its values is computed again here. Bad bands exit 2 with one line on stderr; a --write
onto an existing file exits 1 and leaves it as it was.
"""

import functools
import json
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

PI = 3.1415927  # the program's own value
Z0 = 50.0
BAND = (90.0, 110.0)
POINTS = 21  # 90, 91, ... 110 MHz: the file's own frequencies, so none is interpolated
BAND_MHZ = np.linspace(BAND[0], BAND[1], POINTS)


def measured_impedance(f_hz):
    """Series 15 ohm, 0.4 uH, 6.33 pF (resonant near 100 MHz) with 2 pF across it."""
    w = 2 * np.pi * f_hz
    series = 15.0 + 1j * w * 0.4e-6 + 1.0 / (1j * w * 6.33e-12)
    return 1.0 / (1.0 / series + 1j * w * 2e-12)


def write_load(work):
    freq = skrf.Frequency.from_f(BAND_MHZ, unit="mhz")
    z = measured_impedance(freq.f)
    s = (z - Z0) / (z + Z0)
    net = skrf.Network(frequency=freq, s=s.reshape(-1, 1, 1), z0=Z0)
    net.write_touchstone(os.path.join(work, "load"), form="ri")
    # What the program reads back: the file's values, at the band's points.
    back = skrf.Network(os.path.join(work, "load.s1p"))
    assert np.allclose(back.f / 1e6, BAND_MHZ)
    return back.s[:, 0, 0]


network_file = functools.partial(network_files.network_file, fo=100.0)


def ladder_gamma(start_gamma, shape, values):
    """|r| at the input at every band point; values broadcast (numpy arrays of one shape)."""
    w = 2 * PI * BAND_MHZ.reshape((-1,) + (1,) * np.ndim(values[0]))
    z = (1 + start_gamma) / (1 - start_gamma)
    z = z.reshape(w.shape)
    for (t, c), v in zip(shape, values):
        if c == "S":
            z = z + (1j * w * v if t == "L" else -1j / (w * v * 1e-6)) / Z0
        else:
            y = 1 / z + (1j * w * v * 1e-6 if t == "C" else -1j / (w * v)) * Z0
            z = 1 / y
    return np.abs((z - 1) / (z + 1))


def brute_force(start_gamma, shape, steps):
    """The least worst |r| over a grid of each value (log spaced over four decades around a
    reactance of Z0 at 100 MHz), then the best grid point refined along each axis."""
    w = 2 * PI * 100.0
    centre = [Z0 / w if t == "L" else 1e6 / (w * Z0) for (t, _) in shape]
    axes = [c * np.logspace(-2, 2, steps) for c in centre]
    grids = np.meshgrid(*axes, indexing="ij")
    worst = ladder_gamma(start_gamma, shape, grids).max(axis=0)
    best = np.unravel_index(np.argmin(worst), worst.shape)
    x = np.array([g[best] for g in grids])
    here = worst[best]
    step = np.log(axes[0][1] / axes[0][0])
    while step > 1e-6:
        moved = False
        for k in range(len(x)):
            for s in (step, -step):
                y = x.copy()
                y[k] *= np.exp(s)
                there = ladder_gamma(start_gamma, shape, list(y)).max()
                if there < here:
                    x, here, moved = y, there, True
        if not moved:
            step /= 2
    return here


def run(kalvero, *args, cwd=None):
    return subprocess.run([kalvero, *args], capture_output=True, text=True, cwd=cwd)


def match(kalvero, path, *extra):
    p = run(kalvero, "match", path, "--from", str(BAND[0]), "--to", str(BAND[1]), "--points",
            str(POINTS), "--format", "json", *extra)
    assert p.returncode == 0, p.stderr
    return json.loads(p.stdout)


def check_measured_ladders(kalvero, work):
    start_gamma = write_load(work)
    shapes = {2: [("L", "S"), ("C", "P")], 4: [("L", "S"), ("C", "P"), ("L", "S"), ("C", "P")]}
    steps = {2: 200, 4: 24}
    found = {}
    for n, shape in shapes.items():
        path = os.path.join(work, "measured%d.kvz" % n)
        elements = [(t, c, 0.1 if t == "L" else 10.0) for (t, c) in shape]
        with open(path, "w", newline="") as f:
            f.write(network_file(1, 15 + 0j, elements, entry_1=15.0) + "load.s1p\r\n")
        j = match(kalvero, path)
        values = [e["value"] for e in j["elements"]]
        assert [(e["type"], e["connection"]) for e in j["elements"]] == shape, j
        mine = ladder_gamma(start_gamma, shape, values).max()
        assert abs(mine - j["worst_gamma_after"]) < 1e-9, (mine, j["worst_gamma_after"])
        assert abs(j["worst_swr_after"] - (1 + mine) / (1 - mine)) < 1e-8, j
        assert j["limit_exact"] is False and 0 < j["limit_gamma"] < 1, j
        brute = brute_force(start_gamma, shape, steps[n])
        found[n] = (j["worst_gamma_after"], brute)
        # As good as the brute force's, to the grid's refinement.
        assert j["worst_gamma_after"] <= brute + 1e-4, (n, j["worst_gamma_after"], brute)
        # The matched network written and read back shows the same worst |r|.
        out = os.path.join(work, "matched%d.kvz" % n)
        match(kalvero, path, "--write", out)
        again = match(kalvero, out)
        assert abs(again["worst_gamma_before"] - j["worst_gamma_after"]) < 1e-9, again
    assert found[4][0] <= found[4][1], found
    assert found[4][0] < found[2][0], found


def check_closed_form_and_left_alone(kalvero, work):
    """500 ohm with 10 pF across (G = 0.002 S) over 200-300 MHz: limit e^-1, never beaten."""
    w = 2 * PI * 250
    load = 1 / (0.002 + 1j * w * 10e-6)
    path = os.path.join(work, "parallel.kvz")
    with open(path, "w", newline="") as f:
        f.write(network_file(4, load, [("L", "P", 0.04), ("C", "S", 20.0)], "C", 0.002, 10.0,
                             fo=250.0, kind="A"))
    p = run(kalvero, "match", path, "--from", "200", "--to", "300", "--format", "json")
    assert p.returncode == 0, p.stderr
    j = json.loads(p.stdout)
    assert abs(j["limit_gamma"] - np.exp(-1)) < 1e-9 and j["limit_exact"] is True, j
    assert j["worst_gamma_after"] >= j["limit_gamma"], j
    assert j["worst_gamma_after"] < j["worst_gamma_before"], j
    # A band of few points lets the ladder match them far better than the limit; what is shown
    # is then the worst over the whole band, never below the limit.
    for points in ("1", "2", "3"):
        p = run(kalvero, "match", path, "--from", "200", "--to", "300", "--points", points,
                "--format", "json")
        assert p.returncode == 0, p.stderr
        few = json.loads(p.stdout)
        assert few["worst_gamma_after"] >= few["limit_gamma"], (points, few)
    # 52 ohm fixed with no elements: inside SWR 2 already, nothing searched or changed.
    path = os.path.join(work, "matched.kvz")
    with open(path, "w", newline="") as f:
        f.write(network_file(1, 52 + 0j, [("C", "P", 3.0)], entry_1=52.0))
    j = json.loads(run(kalvero, "match", path, "--from", "10", "--to", "20", "--format",
                       "json").stdout)
    assert j["left_alone"] is True and j["elements"][0]["value"] == 3.0, j
    assert j["limit_gamma"] is None and j["swr2_band_mhz"] == [10, 20], j
    text = run(kalvero, "match", path, "--from", "10", "--to", "20").stdout
    assert "limit none" in text and "left alone" in text, text
    # A type code no element has (a file from elsewhere) is named by its code, in text and
    # in JSON, which takes only UTF-8 text.
    with open(path, "w", newline="") as f:
        f.write(network_file(1, 52 + 0j, [("\xe9", "P", 3.0)], entry_1=52.0))
    p = run(kalvero, "match", path, "--from", "10", "--to", "20", "--format", "json")
    assert p.returncode == 0, p
    assert json.loads(p.stdout)["elements"][0]["type"] == "[233]", p.stdout
    p = run(kalvero, "match", path, "--from", "10", "--to", "20")
    assert p.returncode == 0 and "[233]" in p.stdout, p


def check_refusals(kalvero, work):
    path = os.path.join(work, "parallel.kvz")
    bad = [
        (["--from", "300", "--to", "200"], "below its second"),
        (["--from", "200", "--to", "200"], "below its second"),
        (["--from", "0", "--to", "200"], "above 0"),
        (["--from", "-1", "--to", "200"], "above 0"),
        (["--from", "100", "--to", "200", "--points", "0"], "--points"),
        (["--from", "100", "--to", "200", "--points", "2.5"], "--points"),
        (["--from", "100"], "--to"),
        (["--from", "x", "--to", "200"], "--from"),
        (["--from", "100", "--to", "200", "--format", "csv"], "text or json"),
    ]
    for args, said in bad:
        p = run(kalvero, "match", path, *args)
        assert p.returncode == 2 and p.stdout == "", (args, p)
        assert len(p.stderr.splitlines()) == 1 and said in p.stderr, (args, p.stderr)
    p = run(kalvero, "match", "--from", "1", "--to", "2")
    assert p.returncode == 2 and "needs a network file" in p.stderr, p.stderr
    taken = os.path.join(work, "taken.kvz")
    with open(taken, "w") as f:
        f.write("mine")
    p = run(kalvero, "match", path, "--from", "200", "--to", "300", "--write", taken)
    assert p.returncode == 1 and len(p.stderr.splitlines()) == 1, p
    assert open(taken).read() == "mine"


def main():
    kalvero = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        check_measured_ladders(kalvero, work)
        check_closed_form_and_left_alone(kalvero, work)
        check_refusals(kalvero, work)
    print("ok")


if __name__ == "__main__":
    main()
