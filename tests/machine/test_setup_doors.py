"""The doors out of normal setup on the machine: F12 keeps the screen as a BMP on the USB stick, which a reader
other than ours opens and which leaves the stick clean; Enter on the first row of the Tools tab opens the update
utility, and on the first row of the Exit tab asks whether to save and reset."""

import re
import struct
import subprocess

from qmp import Machine, build_dir, _mtools_environment
from test_logo import ACCENT

# The screen's top left corner, and the update utility's band there.
CORNER = (10, 10)
UPDATE_BAND = (0x1A, 0x1D, 0x20)

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The root form's tabs in their order; the Advanced page shows their pages.
# The Pinboard's tab shows its page another way and is left out; setup opens on the Main tab.
TABS = [10004, 10009, 10010, 10013, 10015, 10017, 10018]
PINBOARD = 10003
ADVANCED = 10010
TOOLS = 10017
EXIT = 10018
TAB_SHOWN = r"Setup: the tab of form (\d+) shows"
MONITOR_TITLE = (776, 80, 232, 30)
PAGE_LIST = (16, 108, 752, 532)
# The first tab's cell; the others follow it at its width.
TAB_CELL = (16, 64, 92, 36)
# The first row of a page, where a submenu's arrow stands, and a point of the row between its prompt and the arrow; a
# point of the page below every row.
FIRST_ROW = (32, 122, 704, 20)
FIRST_ROW_SPACE = (300, 133)
PAGE_SPACE = (400, 620)
SCREEN = (1024, 768)
BMP_HEADER = 54
BMP_PIXEL_BITS = 32


def enter_setup(machine):
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready")
    machine.wait_for_screen(lambda image: image.crop(*MONITOR_TITLE).count(ACCENT) > 0, what="the Advanced page")


def shown_tabs(machine):
    return [int(form) for form in re.findall(TAB_SHOWN, machine.log())]


def go_to_tab(machine, target):
    """Right or Left until the page of `target` shows; each key waits for the page that it showed."""
    for _ in range(2 * len(TABS)):
        shown = shown_tabs(machine)
        current = shown[-1] if shown else TABS[0]
        if current == target:
            return
        machine.press("right" if TABS.index(current) < TABS.index(target) else "left")
        machine.wait_for_screen(lambda _: len(shown_tabs(machine)) > len(shown), what="the next tab's page")
    raise AssertionError(f"the tab of form {target} never showed")


def read_bmp(data):
    assert data[:2] == b"BM"
    size, = struct.unpack_from("<I", data, 2)
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    assert (size, offset, bits) == (len(data), BMP_HEADER, BMP_PIXEL_BITS)
    return width, height


def bmp_pixel(data, width, height, x, y):
    at = BMP_HEADER + ((height - 1 - y) * width + x) * 4
    blue, green, red = data[at:at + 3]
    return red, green, blue


def test_f12_keeps_the_screen_as_a_bmp_on_the_stick(folder):
    with Machine(folder, kernel=LOADER, usb_files={"README.TXT": b"a stick for the screenshots"}) as machine:
        enter_setup(machine)
        before = machine.screendump("before-f12")
        machine.press("f12")
        machine.wait_for_screen(lambda image: image.crop(0, 0, *SCREEN).colours() != before.colours(),
                                what="the drive popup")
        machine.screendump("drive-popup")
        machine.press("ret")  # the one stick
        saved = machine.wait_for_log(r"Screenshot: saved as (fs\d+:\\\d{12}\.BMP)")
        machine.screendump("saved-message")
        machine.press("ret")  # Ok
        machine.quit()
    name = saved.group(1).split("\\")[-1]
    files = machine.usb_files()
    assert name in files
    data = files[name]
    assert read_bmp(data) == SCREEN
    # The copy is the screen as it was before the popup: the accent of the monitor's title is in it.
    title = [bmp_pixel(data, *SCREEN, x, y) for x in range(MONITOR_TITLE[0], MONITOR_TITLE[0] + MONITOR_TITLE[2])
             for y in range(MONITOR_TITLE[1], MONITOR_TITLE[1] + MONITOR_TITLE[3])]
    assert ACCENT in title
    assert bmp_pixel(data, *SCREEN, 10, 10) == before.pixel(10, 10)
    # An independent reader opens it too, and the stick is clean.
    subprocess.run(["mdir", "-i", str(machine.usb_image), f"::{name}"], check=True, capture_output=True,
                   env=_mtools_environment())
    checked = subprocess.run(["fsck.fat", "-n", str(machine.usb_image)], capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr


def lit(image):
    """Some pixel of the image is in the accent's cyan, or close to it where text is smoothed."""
    return any(g > 200 and b > 200 and r < 120 for r, g, b in (image.pixel(x, y) for x in range(image.width)
                                                           for y in range(image.height)))


def first_row_focused(image, form):
    """The tab of the form is marked, its page of submenu rows is shown, and the page's first row holds the focus: the
    row has its arrow, and it is lit against the page's own colour."""
    left, top, width, height = TAB_CELL
    tab = image.crop(left + width * ([PINBOARD] + TABS).index(form), top, width, height)
    return lit(tab) and lit(image.crop(*FIRST_ROW)) and image.pixel(*FIRST_ROW_SPACE) != image.pixel(*PAGE_SPACE)


def open_tab_on_its_first_row(machine, form, name):
    go_to_tab(machine, form)
    machine.wait_for_screen(lambda image: first_row_focused(image, form),
                            what=f"the {name} page with its first row focused")
    machine.screendump(f"{name}-tab")


def test_the_tools_tabs_first_row_opens_the_update_utility_with_its_internet_path(folder):
    with Machine(folder, kernel=LOADER, lifetime=600) as machine:
        enter_setup(machine)
        # A tab shows its page with the focus on the page's first row: Enter acts on that row.
        open_tab_on_its_first_row(machine, TOOLS, "tools")
        frame = machine.screendump().pixel(*CORNER)
        machine.press("ret")
        machine.wait_for_log(r"Flash: the update page is up", timeout=240)
        # The board has the Internet update: the utility asks first by which way.
        machine.wait_for_log(r"Flash: the method popup is up")
        # Neither the frame nor the utility's own band: the popup dims the page.
        machine.wait_for_screen(lambda screen: screen.pixel(*CORNER) not in (frame, UPDATE_BAND, (0, 0, 0)),
                                what="the method popup over the update page")
        machine.screendump("method-popup")


def test_enter_on_the_exit_tabs_first_row_asks_to_save_and_reset(folder):
    with Machine(folder, kernel=LOADER) as machine:
        enter_setup(machine)
        open_tab_on_its_first_row(machine, EXIT, "exit")
        page = machine.screendump().crop(*PAGE_LIST)
        machine.press("ret")  # "Save Changes and Reset"
        machine.wait_for_log(r"Setup: the change list has 0 entries")
        machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != page.colours(),
                                what="the confirm dialog")
        machine.screendump("confirm-dialog")
