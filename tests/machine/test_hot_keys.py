"""The hot-key wait of the hand-over on the board: Timeout 0 and 3 end it by themselves and 0xFFFF only at a key;
Delete, F2 and '.' ask for setup, F8 for the boot menu, TAB takes the logo away and a Key#### option's key boots that
option; OsIndications asks for the firmware's interface once.

Each test starts a machine once, so that it is no longer new (a new one opens setup by itself), and then sets the
board's own hot-key wait, which the board puts into Timeout at every start over the firmware's."""

import re
import struct
import zlib

from qmp import Machine
from test_boot import GLOBAL_VARIABLE, boot_options, boot_target, loader
from test_boot_handover import END_NODE, file_node, option_bytes, write_variables
from test_logo import ACCENT, NV_BOOT
from test_setup_boxes import BAND, BAND_AT

NV_BOOT_RUNTIME = 7
WAIT_FOREVER = 0xFFFF
# Setup is entered, and its screen comes up.
SETUP_STEP = r"POST: entering setup"
SETUP_READY = r"Setup: ready"
BOARD_TIMEOUT = ("KestrelonTimeout", "5e0b8b7a-2c44-4c7b-9e2d-7a61c3f0d815")
STICK_TARGET = r"boot target: \\EFI\\BOOT\\BOOTX64\.EFI ran as Boot"
FILES = {"EFI/BOOT/BOOTX64.EFI": boot_target(), "EFI/TARGETS/ONE.EFI": boot_target()}
OS_INDICATIONS_BOOT_TO_FIRMWARE_UI = 1
# Key####: one key, no shift state, for the option that it names.
KEY_COUNT_ONE = 1 << 30
SCAN_F11 = 0x15


def first_start(folder):
    """The variables after a first start, which makes the stick's option, and the stick's device path."""
    with Machine(folder / "first", kernel=loader(), usb_files=FILES) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    disk = next(path for _, description, path in boot_options(machine.variables()).values()
                if description == "Disk 1")
    return machine.vars_file.read_bytes(), disk[:disk.index(file_node("\\EFI\\BOOT\\BOOTX64.EFI"))]


def seeded(folder, base, name, variables):
    image = bytearray(base)
    write_variables(image, variables)
    path = folder / f"{name}.fd"
    path.write_bytes(image)
    return path


def timeout(seconds):
    """The board's hot-key wait of `seconds`, as a variable to seed."""
    return {BOARD_TIMEOUT: (NV_BOOT, struct.pack("<H", seconds))}


def started(folder, base, name, variables, files=FILES):
    """A machine of the seeded variables, under `name` in the test's folder."""
    return Machine(folder / name, kernel=loader(), usb_files=files, vars_from=seeded(folder, base, name, variables))


def test_timeouts_0_and_3_end_the_wait_and_0xffff_ends_it_only_at_a_key(folder):
    base, _ = first_start(folder)
    for seconds in (0, 3):
        with started(folder, base, f"timeout-{seconds}", timeout(seconds)) as machine:
            machine.wait_for_log(rf"POST: hot-key wait {seconds} s")
            machine.wait_for_log(STICK_TARGET)
        # Setup comes only once the options have run and returned.
        waited = machine.log().split("boot target:")[0]
        assert "POST: hot key:" not in waited and not re.search(SETUP_STEP, waited)

    with started(folder, base, "timeout-forever", timeout(WAIT_FOREVER)) as machine:
        machine.wait_for_log(r"POST: hot-key wait 65535 s")
        # The key hint is up, so the wait has begun: until a key comes nothing else happens.
        machine.wait_for_screen(lambda image: image.count(ACCENT) > 100, what="the logo")
        assert "POST: booting" not in machine.log()
        machine.send_key("f2")
        machine.wait_for_log(r"POST: hot key: setup")
        machine.wait_for_log(SETUP_READY)
    assert "POST: booting" not in machine.log()


def test_delete_f2_and_dot_ask_for_setup_and_f8_for_the_boot_menu(folder):
    base, _ = first_start(folder)
    for key in ("delete", "f2", "dot"):
        with started(folder, base, key, timeout(WAIT_FOREVER)) as machine:
            machine.wait_for_log(r"POST: hot-key wait 65535 s")
            machine.send_key(key)
            machine.wait_for_log(r"POST: hot key: setup")
            machine.wait_for_log(SETUP_STEP)
            machine.wait_for_log(SETUP_READY)
        assert "boot target:" not in machine.log(), key

    with started(folder, base, "f8", timeout(WAIT_FOREVER)) as machine:
        machine.wait_for_log(r"POST: hot-key wait 65535 s")
        machine.send_key("f8")
        machine.wait_for_log(r"POST: hot key: boot menu")
        machine.wait_for_log(r"Setup: boot menu")
        # The boot menu is setup's graphical popup list.
        machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) == BAND, what="the boot menu")
        machine.screendump("boot-menu")
        # Its first entry is the stick.
        machine.press("ret")
        machine.wait_for_log(STICK_TARGET)


def test_tab_takes_the_logo_away(folder):
    base, _ = first_start(folder)
    with started(folder, base, "logo", timeout(WAIT_FOREVER)) as machine:
        machine.wait_for_log(r"POST: hot-key wait 65535 s")
        machine.wait_for_screen(lambda image: image.count(ACCENT) > 100, what="the logo")
        machine.screendump("logo")
        machine.send_key("tab")
        machine.wait_for_log(r"POST: hot key: the logo goes")
        machine.wait_for_screen(lambda image: image.count(ACCENT) == 0, what="the screen without the logo")
        machine.screendump("logo-gone")
        # TAB does not end the wait.
        assert "POST: booting" not in machine.log()
        machine.send_key("f2")
        machine.wait_for_log(r"POST: hot key: setup")


def test_a_key_option_boots_its_option_and_os_indications_ask_for_the_firmware_ui_once(folder):
    base, stick = first_start(folder)
    one = option_bytes(1, "ONE", stick + file_node("\\EFI\\TARGETS\\ONE.EFI") + END_NODE)
    key = struct.pack("<IIHHH", KEY_COUNT_ONE, zlib.crc32(one), 0x10, SCAN_F11, 0)
    with started(folder, base, "key", {
        **timeout(WAIT_FOREVER),
        ("Boot0010", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, one),
        ("Key0100", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, key),
    }) as machine:
        machine.wait_for_log(r"POST: hot-key wait 65535 s")
        machine.send_key("f11")
        machine.wait_for_log(r"POST: hot key: Boot0010")
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\ONE\.EFI ran as Boot0010")

    indications = struct.pack("<Q", OS_INDICATIONS_BOOT_TO_FIRMWARE_UI)
    with started(folder, base, "os-indications", {
        **timeout(0),
        ("OsIndications", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, indications),
    }) as machine:
        machine.wait_for_log(r"boot flow 4: setup opens at page \d+")
        machine.wait_for_log(SETUP_STEP)
        machine.wait_for_log(SETUP_READY)
    assert machine.variable("OsIndications", GLOBAL_VARIABLE) == struct.pack("<Q", 0)
    # Asked once: the next start boots without setup.
    with Machine(folder / "after", kernel=loader(), usb_files=FILES, vars_from=machine.vars_file) as after:
        after.wait_for_log(STICK_TARGET)
    assert "boot flow 4" not in after.log()
