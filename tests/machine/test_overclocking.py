"""The overclocking form driver in both driver pairs: it stays only on the processor family of its pair, makes
TXR_SETUP with its defaults on the first start and brings an older, shorter layout up to its own."""

import struct

from qmp import Machine, build_dir, write_variables

TXR_SETUP_GUID = "5ed15dc0-edef-4161-9151-6014c4cc630c"
TXR_SETUP_ATTRIBUTES = 0x7  # non-volatile, boot services and runtime: any operating system may write it
TXR_SETUP_SIZE = 433
LAYOUT_LENGTH = 370
# Offsets of some fields of TXR_SETUP, each a 32-bit little-endian number, with their defaults.
VDDP, VDDG_CCD, LAYOUT_LENGTH_FIELD, VDDG_IOD = 189, 194, 361, 365
DEFAULT_VOLTAGE_MV = 700
PAIRS = {"a": "OcForm", "b": "OcFormB"}
DISPATCHED = r"loader: dispatched drivers in \d+ rounds"


def loader(pair):
    return build_dir() / "firmware" / f"Loader{pair.upper()}.efi"


def field(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def first_start(folder, pair):
    """Starts a pair on its processor from fresh variables; returns the machine (stopped) and TXR_SETUP."""
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        machine.wait_for_log(rf"OcForm: {PAIRS[pair]} started: Success")
        machine.wait_for_log(DISPATCHED)
    return machine, machine.variable("TXR_SETUP", TXR_SETUP_GUID)


def test_on_a_processor_of_another_family_the_driver_leaves_nothing(folder):
    for pair in PAIRS:
        with Machine(folder / pair, kernel=loader(pair)) as machine:
            machine.wait_for_log(DISPATCHED)
        assert "OcForm:" not in machine.log(), pair
        assert machine.variable("TXR_SETUP", TXR_SETUP_GUID) is None, pair


def test_the_first_start_makes_the_variable_with_its_defaults(folder):
    for pair in PAIRS:
        _, setup = first_start(folder / pair, pair)
        assert setup is not None and len(setup) == TXR_SETUP_SIZE, pair
        assert field(setup, LAYOUT_LENGTH_FIELD) == LAYOUT_LENGTH, pair
        for offset in (VDDP, VDDG_CCD, VDDG_IOD):
            assert field(setup, offset) == DEFAULT_VOLTAGE_MV, (pair, offset)


def test_an_older_layout_keeps_its_settings_and_takes_the_new_fields_from_the_defaults(folder):
    first, setup = first_start(folder / "first", "b")
    old_length = LAYOUT_LENGTH_FIELD
    user_vddp = 750
    old = bytearray(setup)
    struct.pack_into("<I", old, VDDP, user_vddp)
    struct.pack_into("<I", old, LAYOUT_LENGTH_FIELD, old_length)
    old[old_length + 4:LAYOUT_LENGTH] = b"\xee" * (LAYOUT_LENGTH - old_length - 4)
    store = bytearray(first.vars_file.read_bytes())
    write_variables(store, {("TXR_SETUP", TXR_SETUP_GUID): (TXR_SETUP_ATTRIBUTES, bytes(old))})
    first.vars_file.write_bytes(bytes(store))

    with Machine(folder / "later", kernel=loader("b"), processor="b", vars_from=first.vars_file) as later:
        later.wait_for_log(r"OcForm: OcFormB started: Success")
        later.wait_for_log(DISPATCHED)
    migrated = later.variable("TXR_SETUP", TXR_SETUP_GUID)
    assert field(migrated, LAYOUT_LENGTH_FIELD) == LAYOUT_LENGTH
    assert field(migrated, VDDP) == user_vddp
    assert migrated[old_length + 4:LAYOUT_LENGTH] == setup[old_length + 4:LAYOUT_LENGTH]
    assert field(migrated, VDDG_IOD) == DEFAULT_VOLTAGE_MV
