"""A measured load from a Touchstone file against an independent network library (scikit-rf).

Arguments: path of the kalvero binary, source dir.
scikit-rf writes a one-port load (a series R, L, C measured at some reference resistance) as a
Touchstone file, in each of its forms, and a two-port whose port 2 is that load; the test
also writes the same load as version 2 Z data, as version 1 Y data, and in the shape of a
field solver's export (data not renormalised, each point at the port impedance a comment
after it gives, one-port and port 2 of a two-port), which scikit-rf's Touchstone reader
takes through its own handling of those comments. The headless program takes the file with ctrl-T, puts a series C and
a shunt L after it and is driven to several working frequencies and through a sweep. scikit-rf
reads the same file (or takes the network the test wrote it from), interpolates it linearly in re and im at each frequency (the nearest
point outside the file's range), renormalises it to Z0 and cascades the same two elements.
Node 0 (the start), node 1, node 2 and every swept end point must agree.
"""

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
from skrf.media import DefinedGammaZ0  # noqa: E402

PROGRAM_PI = 3.1415927
# The engine writes omega as 2 x 3.1415927 x f; the library uses the true pi. Scaling L and C
# by this ratio gives both sides the same reactances.
OMEGA_RATIO = PROGRAM_PI / np.pi
Z0 = 50.0
SERIES_C_PF = 300.0
SHUNT_L_UH = 0.5
TOLERANCE = 1e-9

FILE_MHZ = np.linspace(1.0, 30.0, 59)
# At file points, between them, and outside the file on both sides.
WORKING_MHZ = [1.0, 7.3, 14.2, 14.25, 21.0, 29.9, 30.0, 0.6, 44.0]
SWEEP = (0.5, 40.0, 0.75)  # start, stop, step in MHz


def measured_impedance(f_hz):
    """A series R, L, C: 20 ohm, 1.2 uH, 150 pF (true pi: this is the device, not the chart)."""
    w = 2 * np.pi * f_hz
    return 20.0 + 1j * w * 1.2e-6 + 1.0 / (1j * w * 150e-12)


def load_network(reference_ohm, unit):
    freq = skrf.Frequency.from_f(FILE_MHZ * 1e6 / skrf.Frequency.multiplier_dict[unit],
                                 unit=unit)
    z = measured_impedance(freq.f)
    s = (z - reference_ohm) / (z + reference_ohm)
    return skrf.Network(frequency=freq, s=s.reshape(-1, 1, 1), z0=reference_ohm)


def write_scikit(net, path, form):
    net.write_touchstone(path, form=form)
    return path + ".s1p"


def write_version2_z(net, path):
    """Version 2: Z in ohm, the reference from [Reference], which overrides the option line."""
    lines = ["! version 2 from the same load", "[Version] 2.0", "# MHz Z RI R 50",
             "[Number of Ports] 1", f"[Reference] {net.z0[0, 0].real!r}",
             f"[Number of Frequencies] {len(net.f)}", "[Network Data]"]
    for f, z in zip(net.f, net.z[:, 0, 0]):
        lines.append(f"{f / 1e6!r} {z.real!r} {z.imag!r}")
    lines.append("[End]")
    with open(path, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")
    return path


def write_version1_y(net, path):
    """Version 1: Y normalised to R, magnitude and angle, an indented lower-case option line."""
    r = net.z0[0, 0].real
    lines = ["   # hz y ma r " + repr(r) + " ! normalised admittance"]
    for f, y in zip(net.f, net.y[:, 0, 0] * r):
        lines.append(f"{f!r} {abs(y)!r} {np.degrees(np.angle(y))!r}")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def port_impedance(f_mhz, port):
    """A port impedance that moves with frequency, as a waveguide port's does."""
    if port == 1:
        return complex(376.0 - 3.0 * f_mhz, 0.0)
    return complex(49.7 - 0.01 * f_mhz, -0.11 - 0.002 * f_mhz)


def power_wave_gamma(z, zp):
    return (z - np.conj(zp)) / (z + zp)


def write_not_renormalised(ports, path):
    """A field-solver export: GHz S MA, each point followed by its Gamma and Port Impedance."""
    lines = ["! Touchstone file from project written by the test", "!Data is not renormalized",
             "# GHZ S MA", "! Modal data exported"]
    lines += [f"! Port[{k}] = p{k}:1" for k in range(1, ports + 1)]
    for f in FILE_MHZ:
        zp = [port_impedance(f, k) for k in range(1, ports + 1)]
        if ports == 1:
            pairs = [power_wave_gamma(measured_impedance(f * 1e6), zp[0])]
        else:
            # Port 1 is another device; port 2 is the load.
            pairs = [power_wave_gamma(75.0 + 10j, zp[0]), 0.5 + 0.1j, 0.5 + 0.1j,
                     power_wave_gamma(measured_impedance(f * 1e6), zp[1])]
        values = " ".join(f"{abs(g)!r} {np.degrees(np.angle(g))!r}" for g in pairs)
        lines.append(f"{f / 1e3!r} {values}")
        lines.append("! Gamma  " + " ".join("0 6467.1" for _ in zp))
        lines.append("! Port Impedance  " + " ".join(f"{z.real!r} {z.imag!r}" for z in zp))
        lines.append("")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def scikit_reading(path, port):
    """The network scikit-rf's Touchstone reader gives, its port impedances from the comments."""
    from skrf.io.touchstone import Touchstone
    t = Touchstone(path)
    _, z0 = t.get_gamma_z0()
    f, s = t.get_sparameter_arrays()
    net = skrf.Network(frequency=skrf.Frequency.from_f(f, unit="hz"), s=s, z0=z0)
    return net.s22 if port == 2 else net


def program_states(binary, workdir, file_name, port=None):
    """The state dumps at each working frequency and after the sweep."""
    keys = ["E", "<Idle>", "x", "50", "<Enter>", repr(WORKING_MHZ[0]), "<Enter>", "<Idle>",
            "<Ctrl-T>", file_name, "<Enter>"] + ([str(port)] if port else []) + [
            "<F8>", "<Idle>", "C", repr(SERIES_C_PF), "<Enter>", "S",
            "<F8>", "<Idle>", "L", repr(SHUNT_L_UH), "<Enter>", "P", "<Idle>", "<State:s0.json>"]
    for k, fo in enumerate(WORKING_MHZ[1:], start=1):
        keys += ["<F5>", "<Idle>", repr(fo), "<Enter>", "<Idle>", f"<State:s{k}.json>"]
    start, stop, step = SWEEP
    keys += ["!", repr(start), "<Enter>", repr(stop), "<Enter>", repr(step), "<Enter>",
             "<Idle:200>", "<State:sweep.json>"]
    subprocess.run([binary, "--headless", "--keys-text", " ".join(keys)], cwd=workdir,
                   check=True, capture_output=True)
    states = []
    for k in range(len(WORKING_MHZ)):
        with open(os.path.join(workdir, f"s{k}.json")) as f:
            states.append(json.load(f))
    with open(os.path.join(workdir, "sweep.json")) as f:
        sweep = json.load(f)
    return states, sweep


def library_nodes(load, freqs_mhz):
    """Node 0, 1 and 2 at each frequency from the load's network."""
    f_lo, f_hi = load.f[0], load.f[-1]
    held = np.clip(np.array(freqs_mhz) * 1e6, f_lo, f_hi)
    at = load.interpolate(skrf.Frequency.from_f(held, unit="hz"), kind="linear", coords="cart")
    at.renormalize(Z0)
    # The elements at the true frequencies, on a medium of Z0.
    freq = skrf.Frequency.from_f(np.array(freqs_mhz), unit="mhz")
    media = DefinedGammaZ0(frequency=freq, z0=Z0, Z0=Z0)
    node0 = media.load(at.s[:, 0, 0])
    node1 = media.capacitor(SERIES_C_PF * 1e-12 * OMEGA_RATIO) ** node0
    node2 = media.shunt_inductor(SHUNT_L_UH * 1e-6 * OMEGA_RATIO) ** node1
    return [n.s[:, 0, 0] for n in (node0, node1, node2)]


def check(name, file_path, load, binary, workdir, port=None):
    states, sweep = program_states(binary, workdir, os.path.basename(file_path), port)
    worst = 0.0
    for state, fo in zip(states, WORKING_MHZ):
        if state["start_file"] != os.path.basename(file_path) or state["fo_mhz"] != fo:
            print(f"{name}: at {fo} MHz the program shows fo {state['fo_mhz']}, "
                  f"start file {state['start_file']!r}")
            return float("inf")
    theirs = library_nodes(load, WORKING_MHZ)
    for k, state in enumerate(states):
        for node in range(3):
            ours = complex(state["nodes"][node]["gamma_re"], state["nodes"][node]["gamma_im"])
            worst = max(worst, abs(ours - theirs[node][k]))
    points = sweep["sweep_points"]
    start, stop, step = SWEEP
    expected = []
    f = start
    while f <= stop:  # fo itself is the sweep's running value
        expected.append(f)
        f += step
    if [p[0] for p in points] != expected:
        print(f"{name}: the sweep ran at {[p[0] for p in points]}, not {expected}")
        return float("inf")
    swept = library_nodes(load, [p[0] for p in points])[2]
    for (_, re, im), end in zip(points, swept):
        worst = max(worst, abs(complex(re, im) - end))
    print(f"{name}: largest |difference| of node and swept reflection coefficients: {worst:.3e}")
    return worst


def main():
    binary = os.path.abspath(sys.argv[1])
    worst = 0.0
    with tempfile.TemporaryDirectory() as workdir:
        # scikit-rf's own files are read back by scikit-rf; the two written here are
        # compared with the network they were written from.
        def scikit(reference, unit, form):
            def write(p):
                path = write_scikit(load_network(reference, unit), p, form)
                return path, skrf.Network(path)
            return write

        def own(reference, unit, writer):
            def write(p):
                net = load_network(reference, unit)
                return writer(net, p + ".s1p"), net
            return write

        def scikit_two_port(p):
            one = load_network(75.0, "mhz")
            s = np.zeros((len(one.f), 2, 2), dtype=complex)
            s[:, 0, 0] = 0.3 - 0.2j
            s[:, 1, 0] = s[:, 0, 1] = 0.5
            s[:, 1, 1] = one.s[:, 0, 0]
            two = skrf.Network(frequency=one.frequency, s=s, z0=75.0)
            two.write_touchstone(p, form="ri")
            return p + ".s2p", skrf.Network(p + ".s2p").s22

        def not_renormalised(ports):
            def write(p):
                path = write_not_renormalised(ports, p + f".s{ports}p")
                return path, scikit_reading(path, ports)
            return write

        cases = [
            ("port 2 of a scikit-rf two-port at 75 ohm", scikit_two_port, 2),
            ("not renormalised, port impedances from the comments",
             not_renormalised(1), None),
            ("port 2 of a two-port not renormalised, complex port impedances",
             not_renormalised(2), 2),
            ("scikit-rf DB at 75 ohm, MHz", scikit(75.0, "mhz", "db")),
            ("scikit-rf MA at 50 ohm, GHz", scikit(50.0, "ghz", "ma")),
            ("scikit-rf RI at 25 ohm, kHz", scikit(25.0, "khz", "ri")),
            ("version 2 Z in ohm at 75 ohm", own(75.0, "mhz", write_version2_z)),
            ("version 1 Y normalised at 100 ohm, Hz", own(100.0, "hz", write_version1_y)),
        ]
        for k, (name, write, *port) in enumerate(cases):
            path, load = write(os.path.join(workdir, f"load{k}"))
            worst = max(worst, check(name, path, load, binary, workdir, *port))
    return 0 if worst <= TOLERANCE else 1


if __name__ == "__main__":
    sys.exit(main())
