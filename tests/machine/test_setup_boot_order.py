"""The Boot page's boot option rows by keys: each position of BootOrder is a row that offers every option, a choice
swaps two places, F10 saves the new order and the next boot follows it."""

import re
import struct

from qmp import Machine, wait_until, write_variables
from test_boot import GLOBAL_VARIABLE, boot_options, boot_target
from test_boot_handover import END_NODE, file_node, option_bytes
from test_seeds import PLATFORM_SETUP
from test_setup_changes import (LOADER, BOOT, NO_PAGE_SLIDE_OFFSET, SETUP_ATTRIBUTES, focus_row, save_and_reset,
                                settled, value_box)
from test_setup_doors import enter_setup, go_to_tab

TARGETS = ("ONE", "TWO")
ONE, TWO = 0x10, 0x11
BOOT_ORDER = ("BootOrder", GLOBAL_VARIABLE)
# The middles of the Boot page's rows that take the focus: fast boot, NumLock, the logo, the two submenus, then one
# row a boot option.
BOOT_PAGE_ROWS = (133, 171, 209, 247, 282, 352, 390, 428)
FIRST_OPTION_ROW = 5
# A drop-down's list opens just below its box.
LIST_X, LIST_BELOW_ROW = 612, 29


def boot_order(data):
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def with_two_options(folder, files):
    """The variables of a machine that has started once with the stick, plus two options that boot files of the
    stick, in the order ONE, TWO, and the page slide switched off (see test_setup_changes)."""
    with Machine(folder / "first", kernel=LOADER, usb_files=files) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    variables = machine.variables()
    disk = next(path for _, description, path in boot_options(variables).values() if description == "Disk 1")
    stick = disk[:disk.index(file_node("\\EFI\\BOOT\\BOOTX64.EFI"))]
    setup = bytearray(variables[PLATFORM_SETUP].data)
    setup[NO_PAGE_SLIDE_OFFSET] = 1

    def target(number, name):
        path = stick + file_node(f"\\EFI\\TARGETS\\{name}.EFI") + END_NODE
        return (f"Boot{number:04X}", GLOBAL_VARIABLE), (7, option_bytes(1, name, path))

    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, dict([target(ONE, "ONE"), target(TWO, "TWO"),
                                 (BOOT_ORDER, (7, struct.pack("<2H", ONE, TWO))),
                                 (PLATFORM_SETUP, (SETUP_ATTRIBUTES, bytes(setup)))]))
    path = folder / "seeded.fd"
    path.write_bytes(image)
    return path


def choose_below(machine, y, key):
    """Enter opens the focused drop-down's list below its row at `y`; `key` moves in it and Enter takes that
    choice, which the row's box then shows."""
    before = machine.screendump()
    below = (LIST_X, y + LIST_BELOW_ROW)
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.pixel(*below) != before.pixel(*below), what="the drop-down's list")
    machine.screendump("list-open")
    machine.press(key)
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.pixel(*below) == before.pixel(*below)
                            and value_box(image, y) != value_box(before, y),
                            what="the list closed on the choice")


def test_a_boot_option_row_changed_by_keys_reorders_boot_order_and_the_next_boot_follows_it(folder):
    files = {"EFI/BOOT/BOOTX64.EFI": boot_target(), **{f"EFI/TARGETS/{name}.EFI": boot_target() for name in TARGETS}}
    seeded = with_two_options(folder, files)
    with Machine(folder / "setup", kernel=LOADER, usb_files=files, vars_from=seeded, lifetime=600) as machine:
        enter_setup(machine)
        go_to_tab(machine, BOOT)
        settled(machine)
        machine.screendump("boot-rows")
        focus_row(machine, FIRST_OPTION_ROW, BOOT_PAGE_ROWS)
        machine.screendump("first-option-focused")
        # The first place takes the next option of its list, TWO, which leaves its own place to ONE.
        choose_below(machine, BOOT_PAGE_ROWS[FIRST_OPTION_ROW], "down")
        machine.screendump("first-option-two")
        # The order's rows are a list's instances, which the change list passes over; the save writes them all the same.
        save_and_reset(machine, changes=0)
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\\w+\.EFI ran as Boot")
    order = boot_order(machine.variable(*BOOT_ORDER))
    assert order[:2] == [TWO, ONE], order
    runs = re.findall(r"boot target: \\EFI\\TARGETS\\(\w+)\.EFI ran as (Boot\w{4})", machine.log())
    assert runs[0] == ("TWO", f"Boot{TWO:04X}"), runs
