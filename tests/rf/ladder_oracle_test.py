"""Whole ladders against an independent network library (scikit-rf).

Arguments: path of the kalvero binary (the ladder_eval tool sits beside it), source dir.
Each random ladder is built twice: as text for ladder_eval, and as cascaded scikit-rf
two-ports terminated by the start load. The end reflection coefficients must agree, both as
the engine evaluates one frequency at a time and as its sweep path evaluates them; and the two
engine paths must agree with each other to rounding.
"""

import os
import random
import subprocess
import sys

import numpy as np

# scikit-rf 0.15 still uses the aliases that numpy 1.24 removed.
np.complex = complex
np.float = float
import skrf  # noqa: E402
from skrf.media import DefinedGammaZ0  # noqa: E402

# The program's own constants, so that both sides describe the same physical network.
PROGRAM_PI = 3.1415927
LIGHT_M_PER_US = 299.792
LINE_DB_PER_NEPER = 8.68589
Z0 = 50.0
# The engine writes omega as 2 x 3.1415927 x f; the library uses the true pi. Scaling L and C
# by this ratio gives both sides the same reactances.
OMEGA_RATIO = PROGRAM_PI / np.pi
TOLERANCE = 1e-9
# The sweep path against the one-at-a-time evaluation: relative, or absolute near zero.
PATHS_RELATIVE = 1e-12
PATHS_ABSOLUTE = 1e-13


def ladder_eval_path(kalvero_binary):
    path = os.path.join(os.path.dirname(os.path.abspath(kalvero_binary)), "ladder_eval")
    if not os.path.exists(path):
        sys.exit(f"ladder_eval not found beside {kalvero_binary}: build the ladder_eval target")
    return path


def random_element(rng):
    kind = rng.choice("ZLCTTM")
    if kind in "ZLC":
        conn = rng.choice("SP")
        if kind == "Z":
            return ("Z", conn, rng.uniform(1, 200), rng.uniform(-150, 150), 0.0, 0.0)
        if kind == "L":
            return ("L", conn, rng.uniform(0.05, 5.0), 0.0, 0.0, 0.0)
        return ("C", conn, rng.uniform(5, 800), 0.0, 0.0, 0.0)
    if kind == "T":
        return ("T", rng.choice("01234"), rng.uniform(0.3, 25.0), rng.uniform(25, 150),
                rng.uniform(0.5, 1.0), rng.choice([0.0, rng.uniform(0.001, 0.2)]))
    return ("M", "_", rng.uniform(0.3, 3.0), 0.0, 0.0, 0.0)


def engine_end_gammas(tool, ladder, start, freqs_mhz, sweep=False):
    lines = [f"z0 {Z0!r}", f"light {LIGHT_M_PER_US!r}", f"start {start.real!r} {start.imag!r}"]
    for (t, conn, value, aux, vf, loss) in ladder:
        lines.append(f"element {t} {conn} {value!r} {aux!r} {vf!r} {loss!r}")
    lines.append("fo " + " ".join(repr(f) for f in freqs_mhz))
    out = subprocess.run([tool] + (["--sweep"] if sweep else []), input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout
    values = [line.split() for line in out.splitlines() if line.strip()]
    return np.array([complex(float(re), float(im)) for (_, re, im) in values])


def transformer(media, n):
    """Ideal transformer: the impedance seen at port 1 is n^2 times the one at port 2."""
    net = media.match(nports=2)
    s = np.zeros((len(media.frequency), 2, 2), dtype=complex)
    s[:, 0, 0] = (n * n - 1) / (n * n + 1)
    s[:, 1, 1] = -(n * n - 1) / (n * n + 1)
    s[:, 0, 1] = s[:, 1, 0] = 2 * n / (n * n + 1)
    net.s = s
    return net


def library_element(media, freq, element):
    t, conn, value, aux, vf, loss = element
    if t in "ZLC":
        if t == "Z":
            z = value + 1j * aux
            if conn == "S":
                return media.resistor(z)
            return media.shunt(media.load((z - Z0) / (z + Z0)))
        if t == "L":
            henry = value * 1e-6 * OMEGA_RATIO
            return media.inductor(henry) if conn == "S" else media.shunt_inductor(henry)
        farad = value * 1e-12 * OMEGA_RATIO
        return media.capacitor(farad) if conn == "S" else media.shunt_capacitor(farad)
    if t == "M":
        return transformer(media, value)
    # A line of impedance aux whose propagation constant is alpha + j beta0 per metre of
    # free space, over the electrical length value / vf.
    beta0 = 2 * PROGRAM_PI * freq.f / 1e6 / LIGHT_M_PER_US
    alpha = loss / LINE_DB_PER_NEPER
    line_media = DefinedGammaZ0(frequency=freq, z0=aux, Z0=aux, gamma=alpha + 1j * beta0)
    length = value / vf
    if conn not in "1234":
        line = line_media.line(length, unit="m")
        line.renormalize(Z0)
        return line
    stub = line_media.delay_open(length, unit="m") if conn in "13" else \
        line_media.delay_short(length, unit="m")
    stub.renormalize(Z0)
    if conn in "12":
        return media.resistor(stub.z[:, 0, 0])
    return media.shunt(stub)


def library_end_gammas(ladder, start, freqs_mhz):
    freq = skrf.Frequency.from_f(np.array(freqs_mhz), unit="mhz")
    media = DefinedGammaZ0(frequency=freq, z0=Z0, Z0=Z0)
    net = media.load(start)
    for element in ladder:  # element 1 sits at the load, the last one at the generator
        net = library_element(media, freq, element) ** net
    return net.s[:, 0, 0]


def main():
    tool = ladder_eval_path(sys.argv[1])
    rng = random.Random(20240611)
    freqs = [1.0, 3.7, 7.1, 14.2, 21.0, 29.9]
    worst = 0.0
    worst_case = None
    worst_paths = 0.0  # |sweep - one at a time| / allowed
    worst_paths_case = None
    for trial in range(150):
        ladder = [random_element(rng) for _ in range(rng.randint(1, 8))]
        start = complex(rng.uniform(-0.8, 0.8), rng.uniform(-0.6, 0.6))
        ours = engine_end_gammas(tool, ladder, start, freqs)
        swept = engine_end_gammas(tool, ladder, start, freqs, sweep=True)
        theirs = library_end_gammas(ladder, start, freqs)
        diff = max(np.max(np.abs(ours - theirs)), np.max(np.abs(swept - theirs)))
        if diff > worst:
            worst, worst_case = diff, (trial, ladder, start)
        allowed = np.maximum(PATHS_ABSOLUTE, PATHS_RELATIVE * np.abs(ours))
        paths = np.max(np.abs(swept - ours) / allowed)
        if paths > worst_paths:
            worst_paths, worst_paths_case = paths, (trial, ladder, start)
    print(f"largest |difference| of end reflection coefficients: {worst:.3e}")
    print(f"largest sweep against one-at-a-time difference: {worst_paths:.3f} of the allowed")
    failed = False
    if worst > TOLERANCE:
        print(f"worst ladder: {worst_case}")
        failed = True
    if worst_paths > 1.0:
        print(f"worst ladder for the two paths: {worst_paths_case}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
