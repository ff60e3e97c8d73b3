"""The setup's frame on a screen of another size than its 1024 x 768 design: every position and size of its styles
scales by the screen's factors, so that the frame fills the screen.

QEMU's display devices do not give a machine with a 1280 x 1024 mode and none 1024 wide: the board's VGA, asked by its
EDID for 1280 x 1024, still offers the firmware's whole list of modes, and so do the other display devices. Its first
1024-wide mode is 1024 x 600, which the setup takes, and which scales the frame's heights by 600 / 768."""

from qmp import Machine, build_dir
from test_advanced_frame import MONITOR_TITLE, PANEL, accent_in

LOADER = build_dir() / "firmware" / "LoaderA.efi"
DESIGN_HEIGHT = 768
# The board's VGA with a monitor whose preferred mode is 1280 x 1024.
DISPLAY = "VGA,edid=on,xres=1280,yres=1024"
MONITOR_WIDTH, MONITOR_HEIGHT = 1280, 1024
# The first 1024-wide mode of that machine's list, as measured.
SCREEN = (1024, 600)
# A column through the monitor panel, and its design rows: inside the panel near its bottom edge, in the gap below it,
# and inside the bottom bar, which has the panel's fill and lies past a 600-row screen unless it scales.
PANEL_COLUMN = 900
PANEL_BOTTOM_ROW = 705
GAP_ROW = 723
BOTTOM_BAR_ROW = 750
# The focused language drop-down on the Main tab: its frame's left column and a row through its middle, columns
# through its text, and how far a pixel may stray from the box's fill before it counts as text.
LANGUAGE_FRAME_COLUMN = 449
LANGUAGE_MIDDLE_ROW = 351
LANGUAGE_TEXT_COLUMNS = range(455, 520)
LANGUAGE_FIRST_ROW, LANGUAGE_LAST_ROW = 330, 370
TEXT_CONTRAST = 24


def text_gaps(image):
    """The blank rows above and below the language drop-down's text inside its frame."""
    frame = image.pixel(LANGUAGE_FRAME_COLUMN, LANGUAGE_MIDDLE_ROW)
    column = LANGUAGE_TEXT_COLUMNS[0]
    edges = [row for row in range(LANGUAGE_FIRST_ROW, LANGUAGE_LAST_ROW) if image.pixel(column, row) == frame]
    assert len(edges) >= 2, "the drop-down's frame above and below its text"
    inside = list(range(edges[0] + 1, edges[-1]))
    fill = image.pixel(column, inside[0])

    def has_text(row):
        return any(sum(abs(a - b) for a, b in zip(image.pixel(x, row), fill)) > TEXT_CONTRAST
                   for x in LANGUAGE_TEXT_COLUMNS)

    text = [row for row in inside if has_text(row)]
    assert text, "the box shows its text"
    return text[0] - inside[0], inside[-1] - text[-1]


def scaled(box, factor):
    left, top, width, height = box
    return (left, round(top * factor), width, round(height * factor))


def test_on_another_screen_size_the_frame_scales_to_fill_it(folder):
    width, height = SCREEN
    factor = height / DESIGN_HEIGHT
    with Machine(folder, kernel=LOADER, display=DISPLAY, screen=SCREEN) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(rf"Setup: screen {width} x {height}")
        machine.wait_for_log(r"Setup: ready")
        image = machine.wait_for_screen(lambda image: accent_in(image, scaled(MONITOR_TITLE, factor)),
                                        what="the monitor's title at its scaled place")
        machine.screendump("scaled-frame")
        assert (image.width, image.height) == SCREEN
        # The monitor panel ends where its scaled bottom is, and the bottom bar lies below it, on the screen.
        column = [image.pixel(PANEL_COLUMN, round(row * factor)) for row in (PANEL_BOTTOM_ROW, GAP_ROW, BOTTOM_BAR_ROW)]
        assert column == [PANEL, column[1], PANEL] and column[1] != PANEL, column
        # The language drop-down's text lies whole inside its scaled box, in its middle.
        above, below = text_gaps(image)
        assert below >= 1 and abs(above - below) <= 1, (above, below)
