"""The board's on-screen keypad, the graphics overlay component: a test application, started as the stick's boot
option, hosts it on the bare screen as the graphical setup does; the test looks at it, clicks its keys with the tablet
and reads the keys that reached the key-code protocol. The screens are kept as PNGs in the test's folder."""

from qmp import Machine, build_dir
from test_boot import loader

PANEL = (0x0B, 0x13, 0x1D)
CAP = (0x1C, 0x2B, 0x3B)
ACCENT = (0x1C, 0xEC, 0xFE)
# The numeric pad's grid (board/keypad/keypad_layout.h): cells of 44 pixels, 6 apart, 10 from the picture's edge.
CELL, GAP, PADDING = 44, 6, 10
# Grid cells of the keys that the test strikes: 7 at the top left, Enter at the right of the third row.
SEVEN, ENTER = (0, 0), (3, 2)


def overlay_test():
    return (build_dir() / "firmware" / "OverlayTest.efi").read_bytes()


def cell_face(left, top, cell):
    """A point on a key's face, in from its corner: clear of its label and its edge."""
    column, row = cell
    return left + PADDING + column * (CELL + GAP) + 6, top + PADDING + row * (CELL + GAP) + 6


def test_the_keypad_shows_and_types_the_key_that_is_clicked(folder):
    with Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": overlay_test()}) as machine:
        shown = machine.wait_for_log(r"overlay test: keypad shown at (\d+), (\d+), (\d+) x (\d+)")
        left, top, width, height = (int(value) for value in shown.groups())
        # Bottom right of the 1024 x 768 screen, clear of its edges.
        assert left + width < machine.width and top + height < machine.height and left > machine.width // 2
        seven = cell_face(left, top, SEVEN)
        machine.wait_for_screen(lambda image: image.pixel(left + 1, top + 1) == PANEL and image.pixel(*seven) == CAP,
                                what="the keypad's panel and its 7 key")
        machine.screendump("keypad")

        # Held down, the key lights up; let go on it, it types.
        machine.pointer_move(*seven)
        machine.button("left", True)
        machine.wait_for_screen(lambda image: image.pixel(*seven) == ACCENT, what="the 7 key lit while held")
        machine.screendump("keypad-seven-held")
        machine.button("left", False)
        machine.wait_for_log(r"overlay test: key char 37 position 74\b")
        machine.wait_for_screen(lambda image: image.pixel(*seven) == CAP, what="the 7 key let go")

        enter = cell_face(left, top, ENTER)
        machine.pointer_move(*enter)
        machine.button("left", True)
        machine.wait_for_screen(lambda image: image.pixel(*enter) == ACCENT, what="the Enter key lit while held")
        machine.button("left", False)
        machine.wait_for_log(r"overlay test: key char d position 13\b")
        machine.wait_for_log(r"overlay test: done")
