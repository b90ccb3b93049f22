"""`kalvero design` from the command line: the listed networks, their files and the errors.

Arguments: path of the kalvero binary, source dir. Every listed solution is computed again
here from its printed elements with complex arithmetic (lumped parts, lines and stubs) and
must land on the target; written as network files (--write) and read by `kalvero eval` and
by the program itself (ctrl-R), each lands within |Γ - Γ_target| < 1e-9. The textbook cases
are checked to four digits, the text form against the JSON form double for double, and every
bad request must exit 2 with one line on stderr and nothing on stdout.
"""

import json
import math
import os
import subprocess
import sys
import tempfile

PI = 3.1415927  # the program's own value
LIGHT = 299.792  # m/us, the default of kvz.cfg
LANDS = 1e-9
# A load on the r = 1 circle of the target is matched by a quarter-wave line and a stub; the
# engine's line is singular at exactly a quarter wave, so that line stands a hair short of it
# and lands within 1e-6 only.
QUARTER_WAVE_LANDS = 1e-6


def tolerance(solution):
    line = solution["elements"][0]
    quarter = line["type"] == "T" and abs(line.get("wavelengths", 0) - 0.25) < 1e-6
    return QUARTER_WAVE_LANDS if solution["family"] == "stub" and quarter else LANDS
FAMILIES = ["L", "Pi", "T", "stub", "double_stub"]


def run(kalvero, *args, **kwargs):
    return subprocess.run([kalvero, *args], capture_output=True, text=True, **kwargs)


def design(kalvero, *args, cwd=None):
    """The JSON and text forms of one request, both exit 0 and silent on stderr."""
    js = run(kalvero, "design", *args, "--format", "json", cwd=cwd)
    text = run(kalvero, "design", *args, cwd=cwd)
    assert js.returncode == 0 and text.returncode == 0, (args, js.stderr, text.stderr)
    j = json.loads(js.stdout)
    assert parse_text(text.stdout) == comparable(j), (args, text.stdout)
    return j, text.stdout


def number(v):
    """A JSON number, or "inf" / "-inf" for an infinity."""
    if isinstance(v, str):
        assert v in ("inf", "-inf"), v
    return float(v)


def comparable(j):
    """What the text form also says, from the JSON form."""
    scalars = {k: number(j[k]) for k in ("fo_mhz", "z0_ohm", "light_speed_m_per_us",
                                        "loaded_q", "least_pi_q", "least_t_q")}
    scalars["load_ohm"] = tuple(j["load_ohm"])
    scalars["target_ohm"] = tuple(j["target_ohm"])
    solutions = []
    for s in j["solutions"]:
        elements = [(e["type"], e["connection"], e["value"], e.get("z_line_ohm"),
                     e.get("velocity_factor"), e.get("wavelengths"), e.get("q0"),
                     e.get("f0_mhz"), e.get("law")) for e in s["elements"]]
        solutions.append((s["family"], number(s["max_q"]), s["bandwidth_mhz"], elements))
    return scalars, solutions


UNITS = {"L": "uH", "C": "pF", "T": "m"}


def parse_text(text):
    """The text form: a name and its values a line; `note` lines are left to the caller."""
    scalars, solutions = {}, []
    for line in text.splitlines():
        parts = line.split(" ")
        if parts[0] == "solution":
            assert len(parts) == 7 and int(parts[1]) == len(solutions) + 1, line
            assert parts[3] == "max_q" and parts[5] == "bandwidth_mhz", line
            bandwidth = None if parts[6] == "none" else float(parts[6])
            solutions.append((parts[2], float(parts[4]), bandwidth, []))
        elif parts[0] == "element":
            elements = solutions[-1][3]
            assert int(parts[1]) == len(elements) + 1 and parts[5] == UNITS[parts[2]], line
            loss = (None, None, None)
            if len(parts) > 6 and parts[6] == "q0":
                assert parts[6:12:2] == ["q0", "f0_mhz", "law"], line
                loss = (float(parts[7]), float(parts[9]), parts[11])
                parts = parts[:6] + parts[12:]
            if parts[2] == "T":
                assert len(parts) == 12 and parts[6::2] == ["z_line_ohm", "velocity_factor",
                                                            "wavelengths"], line
                extra = tuple(float(v) for v in parts[7::2])
            else:
                assert len(parts) == 6, line
                extra = (None, None, None)
            elements.append((parts[2], parts[3], float(parts[4])) + extra + loss)
        elif parts[0] == "note":
            assert parts[1].rstrip(":") in FAMILIES, line
        elif parts[0] in ("load_ohm", "target_ohm"):
            assert len(parts) == 3, line
            scalars[parts[0]] = (float(parts[1]), float(parts[2]))
        else:
            assert len(parts) == 2, line
            scalars[parts[0]] = float(parts[1])
    return scalars, solutions


def network_file(start_mode, start, start_unit="", entry_1=0.0, entry_2=0.0, fo=10.0, z0=50.0):
    """The 127 lines of a network file without elements; node 0 is `start` (ohm)."""
    g = gamma(start, z0)
    lines = ["P.LANVIRE", fo, z0, 0, start_mode, 0, 0, 0, start_unit, entry_2, entry_1, 0, 0,
             "I", 0, 0, g.real, g.imag, 1, 234, 173, 0, 0, 0, 0, 0, 0, "+"]
    lines += [0] * 33 + [0] * 66
    assert len(lines) == 127
    return "".join(x + "\r\n" if isinstance(x, str) else " %r \r\n" % x for x in lines)


def gamma(z, z0):
    return (z - z0) / (z + z0)


def input_impedance(load, elements, z0, fo, light):
    """The network's input at fo, from the load outwards, computed here."""
    w = 2 * PI * fo
    z = complex(load)
    for e in elements:
        t, c, v = e["type"], e["connection"], e["value"]
        if t in ("L", "C"):
            x = w * v if t == "L" else -1e6 / (w * v)
            z = z + 1j * x if c == "S" else 1 / (1 / z + 1 / (1j * x))
            continue
        assert t == "T" and c in "034", e
        zl = e["z_line_ohm"]
        # tan βl as the engine writes it, sin 2βl / (1 + cos 2βl), with its rounding.
        b2 = 2.0 * (2 * PI / (light / fo)) * (v / e["velocity_factor"])
        tan = math.sin(b2) / (1.0 + math.cos(b2))
        if c == "0":
            z = zl * (z + 1j * zl * tan) / (zl + 1j * z * tan)
        else:
            z_stub = zl * along(STUB_END[c] * z0 / zl, tan)
            z = 1 / (1 / z + 1 / z_stub)
    return z


def along(z_end, tan):
    """A normalised impedance through a lossless line of tan βl = tan."""
    return (z_end + 1j * tan) / (1 + 1j * z_end * tan)


# The stub's far end as the engine holds it: the open and the short moved 1e-12 inward in Γ
# (normalised to Z0), so that a stub of a quarter wave has a finite input.
def _edge(g):
    return (1 + g) / (1 - g)


STUB_END = {"3": _edge(1 - 1e-12), "4": _edge(-1 + 1e-12)}


def check_lands(j, load, target):
    z0, fo = j["z0_ohm"], j["fo_mhz"]
    assert j["solutions"], j
    for s in j["solutions"]:
        z = input_impedance(load, s["elements"], z0, fo, j["light_speed_m_per_us"])
        miss = abs(gamma(z, z0) - gamma(target, z0))
        assert miss < tolerance(s), (s, z, miss)


def check_sorted(j):
    """By family, then the widest band first, none last."""
    keys = [(FAMILIES.index(s["family"]),
             math.inf if s["bandwidth_mhz"] is None else -s["bandwidth_mhz"])
            for s in j["solutions"]]
    assert keys == sorted(keys), keys


def of_family(j, family):
    return [s for s in j["solutions"] if s["family"] == family]


def shown(s):
    return [(e["type"], e["connection"], e["value"]) for e in s["elements"]]


def has(solutions, want, relative=2e-4):
    """A solution whose elements are `want` (type, connection, value) to four digits."""
    for s in solutions:
        got = shown(s)
        if len(got) == len(want) and all(
                g[:2] == w[:2] and abs(g[2] - w[2]) <= relative * w[2] for g, w in zip(got, want)):
            return True
    return False


def check_textbook_cases(kalvero):
    # Pozar's Example 5.1: r = 2 > 1 leaves only the two forms with a shunt element at the load.
    j, text = design(kalvero, "--load", "200,-100", "--z0", "100", "--fo", "500")
    check_lands(j, 200 - 100j, 100)
    check_sorted(j)
    l = of_family(j, "L")
    assert len(l) == 2, l
    assert all(s["elements"][0]["connection"] == "P" and len(s["elements"]) == 2 for s in l), l
    assert has(l, [("C", "P", 0.9228), ("L", "S", 0.03898)]), l
    assert has(l, [("L", "P", 0.04614), ("C", "S", 2.599)]), l
    assert "element 1 C P 0.92277" in text and " pF\n" in text and " uH\n" in text, text

    # A low-pass Pi of loaded Q 5 between 200 and 50 ohm; its largest node Q is that Q.
    j, _ = design(kalvero, "--load", "200,0", "--z0", "50", "--fo", "100", "--q", "5")
    check_lands(j, 200, 50)
    check_sorted(j)
    assert j["loaded_q"] == 5 and abs(j["least_pi_q"] - math.sqrt(3)) < 1e-12, j
    pi = of_family(j, "Pi")
    assert len(pi) == 4, pi
    assert has(pi, [("C", "P", 39.79), ("L", "S", 0.08993), ("C", "P", 74.65)]), pi
    assert all(abs(s["max_q"] - 5) < 1e-9 for s in pi), pi
    assert len(of_family(j, "T")) == 4, j

    # Single stubs of 60 - j80 on 50 ohm, in wavelengths as the elements carry them.
    j, _ = design(kalvero, "--load", "60,-80", "--z0", "50", "--fo", "100")
    check_lands(j, 60 - 80j, 50)
    open_stubs = sorted((s["elements"][0]["wavelengths"], s["elements"][1]["wavelengths"])
                        for s in of_family(j, "stub") if s["elements"][1]["connection"] == "3")
    assert len(open_stubs) == 2, open_stubs
    for (d, l), (want_d, want_l) in zip(open_stubs, [(0.1104, 0.3450), (0.2594, 0.1550)]):
        assert abs(d - want_d) < 1e-4 and abs(l - want_l) < 1e-4, open_stubs
    for s in of_family(j, "stub"):
        e = s["elements"][0]
        assert abs(e["wavelengths"] - e["value"] * 100 / LIGHT) < 1e-12, e
    assert j["double_stub_cannot_match"] is False and of_family(j, "double_stub"), j

    # 20 ohm on 50 ohm: the double stub cannot match it, and the text says so.
    j, text = design(kalvero, "--load", "20,0", "--z0", "50", "--fo", "100")
    assert j["double_stub_cannot_match"] is True and not of_family(j, "double_stub"), j
    assert "\nnote double_stub: " in text and "cannot match this load" in text, text

    # A Q below the least of both families is refused; one below the T's least only (a
    # complex load: Pi least 0.5477, T least 1.2247) leaves the Pi and says why there is no T.
    r = run(kalvero, "design", "--load", "200,0", "--z0", "50", "--fo", "100", "--q", "1.5")
    assert r.returncode == 2 and r.stdout == "" and r.stderr.count("\n") == 1, r
    assert "--q 1.5 is below the least loaded Q of a Pi or T network" in r.stderr, r.stderr
    assert "(1.7320508075688772)" in r.stderr, r.stderr
    j, text = design(kalvero, "--load", "20,30", "--z0", "50", "--fo", "100", "--q", "1")
    assert j["loaded_q"] == 1 and of_family(j, "Pi") and not of_family(j, "T"), j
    assert "note T: no solution for this Q (1); a Q above the least" in text, text


def check_targets_and_loads(kalvero):
    """Loads inside and outside the r = 1 and g = 1 circles, near the rim, of small
    resistance, and complex targets: every solution lands, and away from the circles where
    two roots meet the L count follows the existence rules."""
    z0 = 50.0
    cases = [(10 + 5j, None), (150 - 20j, None), (50 + 80j, None), (0.5 - 49j, None),
             (30 + 0j, None), (2000 + 3000j, None), (25 - 10j, 75 + 30j), (120 + 60j, 20 - 15j),
             (50 + 50j, 40 - 20j)]
    for load, target in cases:
        args = ["--load", "%r,%r" % (load.real, load.imag), "--z0", "50", "--fo", "14.2"]
        if target is not None:
            args += ["--target", "%r,%r" % (target.real, target.imag)]
        j, _ = design(kalvero, *args)
        t = complex(z0) if target is None else target
        assert tuple(j["target_ohm"]) == (t.real, t.imag), j
        check_lands(j, load, t)
        check_sorted(j)
        gl, gt = (1 / load).real, (1 / t).real
        if min(abs(gl * t.real - 1), abs(load.real * gt - 1)) < 1e-9:
            continue  # on a circle where two roots meet: the unit tests count those
        want = (2 if gl * t.real < 1 else 0) + (2 if load.real * gt < 1 else 0)
        l = of_family(j, "L")
        assert len(l) == want, (load, t, l)
        for s in l:
            first = s["elements"][0]["connection"]
            assert first == ("P" if gl * t.real < 1 else "S") or want == 4, (load, s)


def check_network_files(kalvero, work):
    """The start of a network file, fixed, following fo and following a Touchstone file, gives
    the solutions of its impedance at fo; kvz.cfg's speed of light is taken."""
    fixed = os.path.join(work, "fixed.kvz")
    with open(fixed, "w", newline="") as f:
        f.write(network_file(1, 60 - 80j, entry_1=60.0, entry_2=-80.0))
    j_file, _ = design(kalvero, fixed)
    j_load, _ = design(kalvero, "--load", "60,-80", "--z0", "50", "--fo", "10")
    # Node 0 goes through Γ in the file: the same solutions to rounding.
    assert len(j_file["solutions"]) == len(j_load["solutions"]), (j_file, j_load)
    for a, b in zip(j_file["solutions"], j_load["solutions"]):
        assert [e[:2] for e in shown(a)] == [e[:2] for e in shown(b)], (a, b)
        for x, y in zip(shown(a), shown(b)):
            assert abs(x[2] - y[2]) <= 1e-9 * y[2], (a, b)
    check_lands(j_file, complex(*j_file["load_ohm"]), 50)

    # --target with a file.
    j, _ = design(kalvero, fixed, "--target", "25,5")
    check_lands(j, complex(*j["load_ohm"]), 25 + 5j)

    # A start of 30 ohm with 150 pF in series, at fo = 10 MHz.
    series_c = os.path.join(work, "series-c.kvz")
    load = complex(30, -1 / (2 * PI * 10 * 150 * 1e-6))
    with open(series_c, "w", newline="") as f:
        f.write(network_file(2, load, start_unit="C", entry_1=30.0, entry_2=150.0))
    j, _ = design(kalvero, series_c)
    got = complex(*j["load_ohm"])
    assert abs(got - load) < 1e-9 * abs(load), (got, load)
    check_lands(j, got, 50)

    # A start that follows a Touchstone file: its point at fo, not the fixed start saved.
    with open(os.path.join(work, "load.s1p"), "w") as f:
        f.write("# MHz S RI R 50\n5 0.2 0.1\n15 0.2 0.1\n")
    measured = os.path.join(work, "measured.kvz")
    with open(measured, "w", newline="") as f:
        f.write(network_file(1, 25 + 10j, entry_1=25.0, entry_2=10.0) + "load.s1p\r\n")
    j, _ = design(kalvero, measured)
    want = 50 * (1 + complex(0.2, 0.1)) / (1 - complex(0.2, 0.1))
    got = complex(*j["load_ohm"])
    assert abs(got - want) < 1e-9 * abs(want), (got, want)
    check_lands(j, got, 50)

    # The speed of light of kvz.cfg in the current directory: the same turns, longer metres.
    config_dir = os.path.join(work, "config")
    os.mkdir(config_dir)
    with open(os.path.join(config_dir, "kvz.cfg"), "w") as f:
        f.write("200\r\n")
    j_c, _ = design(kalvero, "--load", "60,-80", "--z0", "50", "--fo", "10", cwd=config_dir)
    assert j_c["light_speed_m_per_us"] == 200, j_c
    check_lands(j_c, 60 - 80j, 50)
    for a, b in zip(of_family(j_c, "stub"), of_family(j_load, "stub")):
        for x, y in zip(a["elements"], b["elements"]):
            assert abs(x["value"] / y["value"] - 200 / LIGHT) < 1e-9, (x, y)
            assert abs(x["wavelengths"] - y["wavelengths"]) < 1e-9, (x, y)


def check_written_files(kalvero, work):
    """--write: N.kvz per solution in the order of the list, each loading to the target; an
    existing file refuses the whole write."""
    out = os.path.join(work, "designed")
    args = ["--load", "60,-80", "--z0", "50", "--fo", "100", "--target", "30,10", "--q", "3"]
    p = run(kalvero, "design", *args, "--format", "json", "--write", out)
    assert p.returncode == 0 and p.stderr == "", p.stderr
    j = json.loads(p.stdout)
    count = len(j["solutions"])
    assert sorted(os.listdir(out)) == sorted("%d.kvz" % k for k in range(1, count + 1)), out
    target = gamma(30 + 10j, 50)
    for k, s in enumerate(j["solutions"], 1):
        path = os.path.join(out, "%d.kvz" % k)
        e = run(kalvero, "eval", path, "--format", "json")
        assert e.returncode == 0, e.stderr
        ev = json.loads(e.stdout)
        assert ev["fo_mhz"] == 100 and ev["z0_ohm"] == 50, ev
        nodes = ev["nodes"]
        assert len(nodes) == len(s["elements"]) + 1, (nodes, s)
        assert abs(complex(*nodes[0]["z_ohm"]) - (60 - 80j)) < 1e-9, nodes[0]
        for node, element in zip(nodes[1:], s["elements"]):
            assert node["element"]["type"] == element["type"], (node, element)
            assert node["element"]["conn"] == element["connection"], (node, element)
            assert abs(node["element"]["value"] - element["value"]) <= 1e-15 * element["value"]
        end = complex(*nodes[-1]["gamma"])
        assert abs(end - target) < LANDS, (k, s, end, target)

    # The program itself loads one (ctrl-R) and its network end is on the target.
    keys = "E <Idle> x 50 <Enter> 14.2 <Enter> <Idle> <Ctrl-R> %d <Enter> <Idle>" % count
    p = run(kalvero, "--headless", "--keys-text", keys, "--state", "-", cwd=out)
    assert p.returncode == 0, p.stderr
    state = json.loads(p.stdout)
    assert state["element_count"] == len(j["solutions"][-1]["elements"]), state
    assert abs(complex(*state["end_gamma"]) - target) < LANDS, state["end_gamma"]

    # Nothing is overwritten, nor written beside a file that exists.
    partial = os.path.join(work, "partial")
    os.mkdir(partial)
    with open(os.path.join(partial, "2.kvz"), "w") as f:
        f.write("mine\n")
    p = run(kalvero, "design", *args, "--write", partial)
    assert p.returncode == 1 and p.stdout == "", p
    assert len(p.stderr.splitlines()) == 1 and "2.kvz exists" in p.stderr, p.stderr
    assert os.listdir(partial) == ["2.kvz"], os.listdir(partial)
    with open(os.path.join(partial, "2.kvz")) as f:
        assert f.read() == "mine\n"
    # A directory that cannot be made.
    p = run(kalvero, "design", *args, "--write", os.path.join(partial, "2.kvz", "sub"))
    assert p.returncode == 1 and len(p.stderr.splitlines()) == 1, p


def check_real_parts(kalvero):
    """Q0 for the inductors and capacitors: every L and C carries it, constant Q at fo, and
    the L section of 10 ohm to 50 ohm at 10 MHz is no longer the lossless 0.3183 uH and
    636.6 pF (it is solved for the loss)."""
    request = ["--load", "10,0", "--z0", "50", "--fo", "10"]
    ideal, _ = design(kalvero, *request)
    real, _ = design(kalvero, *request, "--inductor-q0", "100", "--capacitor-q0", "1000")
    section = [("L", "S", 0.3183), ("C", "P", 636.6)]
    assert has(of_family(ideal, "L"), section), ideal
    assert of_family(real, "L") and not has(of_family(real, "L"), section), real
    for s in real["solutions"]:
        for e in s["elements"]:
            if e["type"] in ("L", "C"):
                want = 100.0 if e["type"] == "L" else 1000.0
                assert (e["q0"], e["f0_mhz"], e["law"]) == (want, 10.0, "constant-q"), e
            else:
                assert "q0" not in e, e
    # Written as network files, the real parts keep their Q0: each file lands on the target
    # through eval and keeps less than all the power.
    with tempfile.TemporaryDirectory() as work:
        r = run(kalvero, "design", *request, "--inductor-q0", "100", "--capacitor-q0", "1000",
                "--write", "w", cwd=work)
        assert r.returncode == 0, r
        for k, s in enumerate(real["solutions"], start=1):
            e = run(kalvero, "eval", os.path.join("w", "%d.kvz" % k), "--format", "json",
                    cwd=work)
            assert e.returncode == 0, e
            j = json.loads(e.stdout)
            g = complex(*(number(v) for v in j["nodes"][-1]["gamma"]))
            assert abs(g) < 1e-9, (k, g)
            lossy = any(x["type"] in ("L", "C") for x in s["elements"])
            assert (number(j["efficiency"]) < 1 - 1e-6) == lossy, (k, j["efficiency"])
    for option in ("--inductor-q0", "--capacitor-q0"):
        for bad in ("0", "-3", "x"):
            r = run(kalvero, "design", *request, option, bad)
            assert r.returncode == 2 and r.stdout == "", (option, bad, r)
            assert r.stderr.count("\n") == 1 and "needs a Q0 above 0" in r.stderr, r.stderr


def check_errors(kalvero, work):
    lossless = os.path.join(work, "reactive.kvz")
    with open(lossless, "w", newline="") as f:
        f.write(network_file(1, 30j, entry_1=0.0, entry_2=30.0))
    matched = os.path.join(work, "matched.kvz")
    with open(matched, "w", newline="") as f:
        f.write(network_file(1, 50 + 0j, entry_1=50.0, entry_2=0.0))
    not_a_network = os.path.join(work, "not-a-network.kvz")
    with open(not_a_network, "w") as f:
        f.write("hello\r\n")
    good = ["--load", "200,-100", "--z0", "100", "--fo", "500"]
    cases = [
        (["design"], "design needs --load R,X (ohm) or a network file"),
        (["design", "--z0", "50", "--fo", "10"], "design needs --load"),
        (["design", "--load", "20,5", "--fo", "10"], "design needs --z0 (ohm)"),
        (["design", "--load", "20,5", "--z0", "50"], "design needs --fo (MHz)"),
        (["design", "--load", "20", "--z0", "50", "--fo", "10"], "--load needs R,X in ohm"),
        (["design", "--load", "a,b", "--z0", "50", "--fo", "10"], "--load needs R,X in ohm"),
        (["design", "--load", "0,30", "--z0", "50", "--fo", "10"], "above 0 ohm"),
        (["design", "--load", "-5,30", "--z0", "50", "--fo", "10"], "above 0 ohm"),
        (["design", "--load", "50,0", "--z0", "50", "--fo", "10"], "is the target already"),
        (["design", "--load", "30,1", "--z0", "50", "--fo", "10", "--target", "30,1"],
         "is the target already"),
        (["design", *good, "--q", "-1"], "--q needs a loaded Q of 0 or more"),
        (["design", *good, "--q", "five"], "--q needs a loaded Q of 0 or more"),
        (["design", *good, "--q", "nan"], "--q needs a loaded Q"),
        (["design", *good, "--z0", "50"], "--z0 given twice"),
        (["design", "--load", "20,5", "--z0", "0", "--fo", "10"], "--z0 needs a number of ohm"),
        (["design", "--load", "20,5", "--z0", "50", "--fo", "inf"], "--fo needs a number of MHz"),
        (["design", *good, "--format", "csv"], "--format takes text or json"),
        (["design", *good, "--target", "0,10"], "above 0 ohm"),
        (["design", *good, "--write="], "--write needs a directory name"),
        (["design", lossless], "has no resistance above 0"),
        (["design", matched], "is the target already"),
        (["design", os.path.join(work, "missing.kvz")], "missing.kvz"),
        (["design", not_a_network], "not a network file"),
        (["design", lossless, "--load", "20,5"], "--load does not go with a network file"),
        (["design", lossless, "--fo", "20"], "--fo does not go with a network file"),
        (["design", lossless, matched], "unexpected argument"),
        (["--headless", "design", *good], "--headless does not go with design"),
    ]
    for args, part in cases:
        p = run(kalvero, *args)
        assert p.returncode == 2, (args, p.returncode, p.stderr)
        assert part in p.stderr, (args, p.stderr)
        assert len(p.stderr.splitlines()) == 1, (args, p.stderr)
        assert p.stdout == "", (args, p.stdout)
    if os.path.exists("/dev/full"):
        for args in (good, good + ["--format", "json"]):
            with open("/dev/full", "w") as full:
                p = subprocess.run([kalvero, "design", *args], stdout=full,
                                   stderr=subprocess.PIPE, text=True)
            assert p.returncode == 1, (args, p.returncode, p.stderr)
            assert len(p.stderr.splitlines()) == 1, (args, p.stderr)


def main():
    kalvero = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        check_textbook_cases(kalvero)
        check_targets_and_loads(kalvero)
        check_network_files(kalvero, work)
        check_written_files(kalvero, work)
        check_errors(kalvero, work)
        check_real_parts(kalvero)
    print("all design command-line checks passed")


if __name__ == "__main__":
    main()
