"""The sweep files of Ctrl-W read back by independent readers.

Arguments: path of the kalvero binary, source dir. A headless run sweeps an L-network (with
a step that repeats a frequency), writes the files with Ctrl-W and its state dump; the CSV
read with Python's csv module and the Touchstone file read by scikit-rf must give back the
dumped passes within 1e-12.
"""

import csv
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

TOLERANCE = 1e-12
DB_PER_NEPER = 20 * 0.4342944819  # the read-outs' return loss, ln |r| x this

# Z0 = 75, fo = 10; start 25 + j10 ohm; series L, shunt C. The first sweep runs downwards
# from 30 MHz by 0.7 MHz and is written as kalvero-001; the second, from 9 by a step of 0
# until Esc, passes the same frequency six times and is written as kalvero-002.
KEYS = (
    "E <Idle> x 75 <Enter> 10 <Enter> <Idle> I I 25 <Enter> X 10 <Enter> "
    "<F8> <Idle> L .2387 <Enter> S <F8> <Idle> C 318.3 <Enter> P <Idle> "
    "! 30 <Enter> 0.5 <Enter> -.7 <Enter> <Idle:80> <Ctrl-W> <Idle> <State:first.json> "
    "! 9 <Enter> 12 <Enter> 0 <Enter> <Idle:5> <Esc> <Idle> <Ctrl-W> <Idle> "
    "<State:second.json>"
)


def close(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(b))


def check_csv(path, points):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == ["frequency_mhz", "gamma_re", "gamma_im", "swr", "return_loss_db",
                       "efficiency", "mismatch_loss_db", "transducer_gain_db"], rows[0]
    assert len(rows) == len(points) + 1, (len(rows), len(points))
    for row, (mhz, re, im) in zip(rows[1:], points):
        values = [float(v) for v in row]
        mag = math.hypot(re, im)
        expected = [mhz, re, im, (1 + mag) / (1 - mag), -math.log(mag) * DB_PER_NEPER]
        for got, want in zip(values, expected):
            assert close(got, want), (row, expected)
        # The return loss is a loss: positive for a point inside the chart.
        assert values[4] > 0, row


def check_touchstone(path, points, z0):
    with open(path) as f:
        head = f.read().splitlines()[:3]
    assert head[0].startswith("! kalvero ") and head[1] == "# Hz S RI R %g" % z0, head
    assert head[2] == "! freq ReS11 ImS11", head
    net = skrf.Network(path)
    # By rising frequency, each frequency once.
    expected = sorted({mhz: complex(re, im) for (mhz, re, im) in reversed(points)}.items())
    assert len(net.f) == len(expected), (len(net.f), len(expected))
    for f_hz, s, (mhz, gamma) in zip(net.f, net.s[:, 0, 0], expected):
        assert close(f_hz, mhz * 1e6), (f_hz, mhz)
        assert close(s.real, gamma.real) and close(s.imag, gamma.imag), (s, gamma)
    assert np.all(np.real(net.z0) == z0), net.z0


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([binary, "--headless", "--keys-text", KEYS], cwd=work, check=True,
                       capture_output=True)
        for dump, number, passes in (("first.json", "001", 43), ("second.json", "002", 6)):
            with open(os.path.join(work, dump)) as f:
                state = json.load(f)
            points = state["sweep_points"]
            assert len(points) == passes, (dump, len(points))
            check_csv(os.path.join(work, f"kalvero-{number}.csv"), points)
            check_touchstone(os.path.join(work, f"kalvero-{number}.s1p"), points, 75.0)
    print("CSV and Touchstone read back within", TOLERANCE)


if __name__ == "__main__":
    main()
