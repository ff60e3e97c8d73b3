"""The Brisk page on the board: setup opens on it with the board's readings, the memory-profile drop-down chooses a
profile at once, F7 goes to the Advanced page and back, and a dragged boot priority keeps a hidden option's place."""

import struct

from qmp import Machine, build_dir, write_variables
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The page's design places: its title beside the logo, and the Advanced page's monitor title.
BRISK_TITLE = (68, 14, 120, 28)
MONITOR_TITLE = (776, 80, 232, 30)


def accent_in(image, box):
    return image.crop(*box).count(ACCENT) > 0


def brisk_shown(image):
    return accent_in(image, BRISK_TITLE) and not accent_in(image, MONITOR_TITLE)


# The first reading of the processor's temperature, past where an "N/A" would end.
TEMPERATURE_TAIL = (70, 250, 60, 36)
PANEL = (0x15, 0x1B, 0x23)


def test_setup_opens_on_the_brisk_page_with_its_readings_and_f7_goes_to_advanced_and_back(folder):
    with Machine(folder, kernel=LOADER, brisk=True) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_log(r"Setup: the Brisk page is shown")
        machine.wait_for_screen(brisk_shown, what="the Brisk page")
        machine.wait_for_screen(lambda image: set(image.crop(*TEMPERATURE_TAIL).colours()) != {PANEL},
                                what="the processor's temperature")
        machine.screendump("brisk")
        machine.press("f7")
        machine.wait_for_log(r"Setup: the Advanced page is shown from the Brisk page")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")
        machine.press("f7")
        machine.wait_for_screen(brisk_shown, what="the Brisk page again")

GLOBAL_VARIABLE = "8be4df61-93ca-11d2-aa0d-00e098032b8c"
LOAD_OPTION_ACTIVE = 0x1
LOAD_OPTION_HIDDEN = 0x8
# The boot list's entries: side by side from the band's left, each 232 wide with 8 between, along one line.
BOOT_ENTRY_LEFT = 32
BOOT_ENTRY_STEP = 240
BOOT_ENTRY_WIDTH = 232
BOOT_ENTRY_Y = 684


def option_data(attributes, description, file_name):
    """A Boot#### variable of a file path alone, which no disk holds: the list shows it, nothing boots it."""
    name = (file_name + "\0").encode("utf-16-le")
    path = struct.pack("<BBH", 4, 4, 4 + len(name)) + name + struct.pack("<BBH", 0x7F, 0xFF, 4)
    return struct.pack("<IH", attributes, len(path)) + (description + "\0").encode("utf-16-le") + path


def boot_entry_box(index):
    return BOOT_ENTRY_LEFT + BOOT_ENTRY_STEP * index, BOOT_ENTRY_Y - 20, BOOT_ENTRY_WIDTH, 40


def boot_entry_centre(index):
    return BOOT_ENTRY_LEFT + BOOT_ENTRY_STEP * index + BOOT_ENTRY_WIDTH // 2, BOOT_ENTRY_Y


def test_a_dragged_boot_priority_keeps_the_hidden_option_in_its_place(folder):
    machine = Machine(folder, kernel=LOADER)
    # Options 1, 2, 3 and 4 in that order, 2 hidden: the list shows 1, 3 and 4.
    variables = {(f"Boot{number:04X}", GLOBAL_VARIABLE): (7, option_data(
        LOAD_OPTION_ACTIVE | (LOAD_OPTION_HIDDEN if number == 2 else 0), f"Option {number}", f"\\EFI\\{number}.EFI"))
        for number in (1, 2, 3, 4)}
    variables[("BootOrder", GLOBAL_VARIABLE)] = (7, struct.pack("<4H", 1, 2, 3, 4))
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, variables)
    machine.vars_file.write_bytes(bytes(image))
    with machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")
        machine.press("f7")
        machine.wait_for_log(r"Setup: the Brisk boot list shows 3 of 4 entries")
        machine.wait_for_screen(brisk_shown, what="the Brisk page")
        machine.screendump("boot-list")
        # The last entry, option 4, goes before the first: held, it passes the middle place, then the first, each
        # taking the place of the entry there.
        machine.pointer_move(*boot_entry_centre(2))
        machine.button("left", True)
        for place in (1, 0):
            box = boot_entry_box(place)
            before = machine.screendump().crop(*box).colours()
            x, y = boot_entry_centre(place)
            for step in range(4):
                machine.pointer_move(x + 60 - 20 * step, y)
            machine.wait_for_screen(lambda image: image.crop(*box).colours() != before,
                                    what=f"the dragged entry in place {place}")
        machine.button("left", False)
        machine.wait_for_log(r"Setup: the Brisk boot priority was dragged")
        machine.screendump("dragged")
        log_length = len(machine.log())
        machine.press("f10")
        machine.wait_for_log(r"Setup: the change list has \d+ entries")
        machine.press("ret")
        machine.wait_for_log(r"Setup: the dragged boot priority goes into the cached BootOrder: Success",
                             after=log_length)
        machine.wait_for_log(r"loader: watchdog disarmed", after=log_length)
        machine.quit()
    order = machine.variables()[("BootOrder", GLOBAL_VARIABLE)].data
    numbers = struct.unpack(f"<{len(order) // 2}H", order)
    # The firmware adds its own options again at the start after the reset; ours keep the dragged order.
    assert [number for number in numbers if number in (1, 2, 3, 4)] == [4, 2, 1, 3]
    assert len(set(numbers)) == len(numbers)


# The memory profile's drop-down and the description beneath it.
PROFILE_DROP_DOWN = (176, 486)
PROFILE_TEXT = (32, 505, 288, 22)
# Where the list opens, over the description.
PROFILE_LIST = (34, 500, 284, 40)
OPEN_LIST = (34, 398, 284, 64)


def test_the_memory_profile_drop_down_chooses_a_profile_at_once(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")
        machine.press("f7")
        machine.wait_for_screen(brisk_shown, what="the Brisk page")
        closed = machine.screendump("profile-disabled")
        before = closed.crop(*PROFILE_TEXT).colours()
        machine.click(*PROFILE_DROP_DOWN)
        machine.wait_for_screen(lambda image: image.crop(*PROFILE_LIST).colours() != closed.crop(*PROFILE_LIST).colours(),
                                what="the drop-down's list")
        machine.screendump("profile-list")
        machine.press("up")
        machine.press("up")
        machine.press("ret")
        # The board hears the choice before anything is saved, and the description follows it.
        machine.wait_for_log(r"board: memory profile 0 chosen")
        machine.wait_for_screen(lambda image: image.crop(*PROFILE_TEXT).colours() != before
                                and image.crop(*OPEN_LIST).colours() == closed.crop(*OPEN_LIST).colours(),
                                what="the list closed and the profile's description")
        machine.screendump("profile-1")
