"""The hot-key wait of the hand-over on the board: Timeout 0 and 3 end it by themselves; during a long one Delete, F2
and '.' ask for setup, F8 for the boot menu, TAB takes the logo away and a Key#### option's key boots that option;
OsIndications asks for the firmware's interface once.

The firmware writes Timeout afresh at every start, from the machine's boot-menu wait, so that is where a test sets
it (in milliseconds; QEMU takes at most 65535, which gives 65 s)."""

import re
import struct
import zlib

from qmp import Machine
from test_boot import GLOBAL_VARIABLE, boot_options, boot_target, loader
from test_boot_handover import END_NODE, file_node, option_bytes, write_variables
from test_logo import ACCENT, LOGO_MODE_OFFSET, LOGO_NATIVE, NV_BOOT, SETUP_PASSWORDS_GUID, SETUP_PASSWORDS_SIZE

NV_BOOT_RUNTIME = 7
LONG_WAIT = 65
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
    """The machine's arguments for a hot-key wait of `seconds`."""
    return ["-boot", f"menu=on,splash-time={seconds * 1000}"]


def logo_on():
    passwords = bytearray(SETUP_PASSWORDS_SIZE)
    passwords[LOGO_MODE_OFFSET] = LOGO_NATIVE
    return ("KYRLYNSetup", SETUP_PASSWORDS_GUID), (NV_BOOT, bytes(passwords))


def before(log, first, second):
    """Whether the first match of `first` comes before the first of `second`."""
    return re.search(first, log).start() < re.search(second, log).start()


def test_timeouts_0_and_3_end_the_wait_and_a_long_one_ends_at_a_key(folder):
    for seconds in (0, 3):
        with Machine(folder / f"timeout-{seconds}", kernel=loader(), usb_files=FILES,
                     qemu_args=timeout(seconds)) as machine:
            machine.wait_for_log(rf"POST: hot-key wait {seconds} s")
            machine.wait_for_log(STICK_TARGET)
        assert "POST: hot key:" not in machine.log()

    with Machine(folder / "timeout-long", kernel=loader(), usb_files=FILES, qemu_args=timeout(LONG_WAIT)) as machine:
        machine.wait_for_log(rf"POST: hot-key wait {LONG_WAIT} s")
        machine.send_key("f2")
        machine.wait_for_log(r"POST: hot key: setup")
        machine.wait_for_log(STICK_TARGET)
    assert before(machine.log(), r"POST: hot key: setup", STICK_TARGET)


def test_delete_f2_and_dot_ask_for_setup_and_f8_for_the_boot_menu(folder):
    for key, asked in (("delete", "setup"), ("f2", "setup"), ("dot", "setup"), ("f8", "boot menu")):
        with Machine(folder / key, kernel=loader(), usb_files=FILES, qemu_args=timeout(LONG_WAIT)) as machine:
            machine.wait_for_log(rf"POST: hot-key wait {LONG_WAIT} s")
            machine.send_key(key)
            machine.wait_for_log(rf"POST: hot key: {asked}")
            machine.wait_for_log(r"POST: entering setup")
        assert before(machine.log(), r"POST: entering setup", STICK_TARGET), key


def test_tab_takes_the_logo_away(folder):
    base, _ = first_start(folder)
    vars_file = seeded(folder, base, "logo", dict([logo_on()]))
    with Machine(folder / "logo", kernel=loader(), usb_files=FILES, vars_from=vars_file,
                 qemu_args=timeout(LONG_WAIT)) as machine:
        machine.wait_for_log(rf"POST: hot-key wait {LONG_WAIT} s")
        machine.wait_for_screen(lambda image: image.count(ACCENT) > 100, what="the logo")
        machine.screendump("logo")
        machine.send_key("tab")
        machine.wait_for_log(r"POST: hot key: the logo goes")
        machine.wait_for_screen(lambda image: image.count(ACCENT) == 0, what="the screen without the logo")
        machine.screendump("logo-gone")
        # TAB does not end the wait.
        machine.send_key("f2")
        machine.wait_for_log(r"POST: hot key: setup")
    assert "boot target:" not in machine.log().split("POST: hot key: the logo goes")[0]


def test_a_key_option_boots_its_option_and_os_indications_ask_for_the_firmware_ui_once(folder):
    base, stick = first_start(folder)
    one = option_bytes(1, "ONE", stick + file_node("\\EFI\\TARGETS\\ONE.EFI") + END_NODE)
    key = struct.pack("<IIHHH", KEY_COUNT_ONE, zlib.crc32(one), 0x10, SCAN_F11, 0)
    vars_file = seeded(folder, base, "key", {
        ("Boot0010", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, one),
        ("Key0100", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, key),
    })
    with Machine(folder / "key", kernel=loader(), usb_files=FILES, vars_from=vars_file,
                 qemu_args=timeout(LONG_WAIT)) as machine:
        machine.wait_for_log(rf"POST: hot-key wait {LONG_WAIT} s")
        machine.send_key("f11")
        machine.wait_for_log(r"POST: hot key: Boot0010")
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\ONE\.EFI ran as Boot0010")

    vars_file = seeded(folder, base, "os-indications", {
        ("OsIndications", GLOBAL_VARIABLE): (NV_BOOT_RUNTIME, struct.pack("<Q", OS_INDICATIONS_BOOT_TO_FIRMWARE_UI)),
    })
    with Machine(folder / "os-indications", kernel=loader(), usb_files=FILES, vars_from=vars_file) as machine:
        machine.wait_for_log(r"boot flow 4: setup opens at page \d+")
        machine.wait_for_log(r"POST: entering setup")
    assert machine.variable("OsIndications", GLOBAL_VARIABLE) == struct.pack("<Q", 0)
