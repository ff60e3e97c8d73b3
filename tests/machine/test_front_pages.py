"""The front page and its two pages on the board: ESC on the Advanced page, answered with Ok, leads to the front
page; its Boot Order tile opens the boot-order page, whose list the pointer drags into a new order that the way
back writes as BootOrder; its BBS Menu tile lists the devices."""

import struct

from qmp import GLOBAL_VARIABLE, Machine, build_dir, write_variables
from test_advanced_frame import MONITOR_TITLE, accent_in
from test_boot import boot_options, boot_target
from test_boot_handover import END_NODE, file_node, option_bytes

LOADER = build_dir() / "firmware" / "LoaderA.efi"

ADVANCED_EXIT = 16
BOOT_ORDER_BACK = 15
# The front page's tiles: five across the strip, from the left margin.
TILE_LEFT = 90
TILE_TOP = 286
TILE_WIDTH = 156
TILE_HEIGHT = 196
TILE_GAP = 16
BOOT_ORDER_TILE = 3
BBS_MENU_TILE = 4
# The boot-order page's list: entries one under another, and its back button.
LIST_LEFT = 340
LIST_TOP = 140
ENTRY_WIDTH = 530
ENTRY_HEIGHT = 50
ENTRY_GAP = 8
BACK = (76, 104)

DRAG_STEPS = 8
NUDGES = 3
NUDGE = 2
# A tile's and an entry's fill, without the pointer or the focus on it.
RAISED = (0x1C, 0x24, 0x30)


def tile_centre(index):
    return (TILE_LEFT + index * (TILE_WIDTH + TILE_GAP) + TILE_WIDTH // 2, TILE_TOP + TILE_HEIGHT // 2)


def entry_image(image, index):
    return image.crop(LIST_LEFT + 1, LIST_TOP + index * (ENTRY_HEIGHT + ENTRY_GAP) + 1, ENTRY_WIDTH - 2,
                      ENTRY_HEIGHT - 2).rgb


def tile_inside(index):
    return (TILE_LEFT + index * (TILE_WIDTH + TILE_GAP) + 6, TILE_TOP + 6)


def entry_centre(index):
    return (LIST_LEFT + ENTRY_WIDTH // 2, LIST_TOP + index * (ENTRY_HEIGHT + ENTRY_GAP) + ENTRY_HEIGHT // 2)


def boot_order(machine):
    data = machine.variable("BootOrder", GLOBAL_VARIABLE)
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def to_front_page(machine):
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready")
    machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")
    machine.press("esc")
    machine.wait_for_log(rf"Setup: the confirm dialog asks for action {ADVANCED_EXIT}(?!\d)")
    machine.press("ret")
    machine.wait_for_log(r"Setup: the front page is shown")
    machine.wait_for_screen(lambda image: image.pixel(*tile_inside(BBS_MENU_TILE)) == RAISED, what="the front page")


ACTIVE = 0x1
HIDDEN = 0x8
TARGETS = ("ONE", "TWO", "THREE", "FOUR")


def seeded_options(folder):
    """Variables with options 1 to 4 in BootOrder, 2 of them hidden, each booting a file of the stick."""
    files = {"EFI/BOOT/BOOTX64.EFI": boot_target(), **{f"EFI/TARGETS/{name}.EFI": boot_target() for name in TARGETS}}
    with Machine(folder / "first", kernel=LOADER, usb_files=files) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    disk = next(path for _, description, path in boot_options(machine.variables()).values()
                if description == "Disk 1")
    stick = disk[:disk.index(file_node("\\EFI\\BOOT\\BOOTX64.EFI"))]
    image = bytearray(machine.vars_file.read_bytes())
    options = {}
    for number, name in enumerate(TARGETS, start=1):
        attributes = ACTIVE | (HIDDEN if number == 2 else 0)
        path = stick + file_node(f"\\EFI\\TARGETS\\{name}.EFI") + END_NODE
        options[(f"Boot{number:04X}", GLOBAL_VARIABLE)] = (7, option_bytes(attributes, name, path))
    options[("BootOrder", GLOBAL_VARIABLE)] = (7, struct.pack("<4H", 1, 2, 3, 4))
    write_variables(image, options)
    seeded = folder / "seeded.fd"
    seeded.write_bytes(image)
    return files, seeded


def test_the_front_page_and_a_drag_on_the_boot_order_page(folder):
    files, seeded = seeded_options(folder)
    with Machine(folder / "setup", kernel=LOADER, usb_files=files, vars_from=seeded) as machine:
        to_front_page(machine)
        machine.screendump("front-page")
        shown = len(machine.log())
        machine.click(*tile_centre(BOOT_ORDER_TILE))
        listed = int(machine.wait_for_log(r"Setup: the boot-order page lists (\d+) options", after=shown).group(1))
        machine.wait_for_screen(lambda image: image.pixel(LIST_LEFT + 6, LIST_TOP + 6) == RAISED,
                                what="the boot-order page's list")
        machine.screendump("boot-order-page")
        order = boot_order_now(machine)
        assert order[:4] == [1, 2, 3, 4]
        # Shown: 1, 3, 4 and what the board added after them; the hidden 2 is not. Option 4 goes to the top.
        assert listed == len(order) - 1
        before = machine.screendump()
        # The pointer rests on the entry (it shows it) before the press, so that the press takes that entry.
        machine.pointer_move(*entry_centre(2))
        machine.wait_for_screen(lambda image: entry_image(image, 2) != entry_image(before, 2), what="the hover look")
        machine.button("left", True)
        # Up one slot at a time: each neighbour passed moves down into the slot that the entry left.
        x, y = entry_centre(2)
        # The first steps stay inside the entry: a press told late still lands on it.
        for nudge in range(1, NUDGES + 1):
            machine.pointer_move(x, y - nudge * NUDGE)
        y -= NUDGES * NUDGE
        for slot in (1, 0):
            # The entry trails the pointer by the start of the drag: the pointer goes on to the slot's top.
            target = entry_centre(slot)[1] - ENTRY_HEIGHT // 2
            for step in range(1, DRAG_STEPS + 1):
                machine.pointer_move(x, y - step * (y - target) // DRAG_STEPS)
            y = target
            machine.wait_for_screen(lambda image: entry_image(image, slot + 1) == entry_image(before, slot),
                                    what=f"the entry of slot {slot} moving down")
        machine.button("left", False)
        machine.wait_for_log(r"Setup: the boot list was reordered")
        machine.screendump("dragged")
        machine.click(*BACK)
        machine.wait_for_log(rf"Setup: the confirm dialog asks for action {BOOT_ORDER_BACK}(?!\d)")
        machine.press("ret")
        machine.wait_for_log(rf"Setup: action {BOOT_ORDER_BACK} accepted")
        machine.wait_for_screen(lambda image: image.pixel(*tile_inside(BBS_MENU_TILE)) == RAISED, what="the front page")
        # The BBS menu lists every entry of the flat boot list.
        shown = len(machine.log())
        machine.click(*tile_centre(BBS_MENU_TILE))
        machine.wait_for_log(r"Setup: the BBS menu page lists (\d+) devices", after=shown)
        machine.wait_for_screen(lambda image: image.pixel(LIST_LEFT + 6, LIST_TOP + 6) == RAISED,
                                what="the BBS menu page's list")
        machine.screendump("bbs-menu-page")
        machine.quit()
    written = boot_order(machine)
    assert written[:4] == [4, 2, 1, 3]
    assert sorted(written) == sorted(order)


def boot_order_now(machine):
    found = machine.wait_for_log(r"Setup: BootOrder of the boot-order page: ([0-9A-F ]+)")
    return [int(number, 16) for number in found.group(1).split()]
