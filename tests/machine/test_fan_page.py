"""The fan page on the board: F6 on the Advanced page opens it, a mode button programs the fan at once, and Exit goes
back to the Advanced page."""

import re

from qmp import Machine, build_dir
from test_advanced_frame import MONITOR_TITLE, accent_in

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The design's places: the frame round the chart, the Silent mode button and Exit.
CHART_FRAME_COLOUR = (0x1C, 0x24, 0x30)
CHART_FRAME_EDGE = (306, 236, 16, 280)
SILENT = (454, 564)
MANUAL = (709, 564)
EXIT = (772, 622)
# Optimize All, above the fan buttons.
OPTIMIZE_ALL = (197, 254)
# Apply, and the middle of the Manual curve's three points that can be dragged, where the stored curve puts it.
APPLY = (503, 622)
APPLY_BOX = (452, 609, 104, 26)
MIDDLE_POINT = (607, 352)
DRAG_RISE = 30
DRAG_STEP = 5
# The buttons' text, and that of a greyed button.
TEXT = (0xE8, 0xED, 0xF2)
GREYED_TEXT = (0x72, 0x72, 0x71)
# A point's fill, and a column of it left of the pointer's arrow.
ACCENT = (0x1C, 0xEC, 0xFE)
POINT_BESIDE_POINTER = 6
# The processor fan, by its type, programmed for the Silent mode.
CPU_SILENT = r"fans: fan 14 programmed for mode 1"
CPU_MANUAL = r"fans: fan 14 programmed for mode 3"


def fan_page_up(image):
    edge = CHART_FRAME_EDGE
    return image.crop(*edge).count(CHART_FRAME_COLOUR) > edge[2] * edge[3] // 2


def drag_up(machine, x, y):
    """Drags the point under (x, y) up, one step at a time: each step waits until the point is drawn under the pointer,
    so that no move is taken together with the press or the release. False: the drag is done."""
    machine.pointer_move(x, y)
    machine.button("left", True)
    for rise in range(DRAG_STEP, DRAG_RISE + 1, DRAG_STEP):
        machine.pointer_move(x, y - rise)
        machine.wait_for_screen(lambda image: image.pixel(x - POINT_BESIDE_POINTER, y - rise) in (TEXT, ACCENT),
                                what=f"the point dragged {rise} px up")
    machine.button("left", False)
    return False


def test_f6_opens_the_fan_page_whose_mode_button_programs_the_fan(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        machine.press("f6")
        machine.wait_for_screen(fan_page_up, what="the fan page")
        machine.screendump("fan-page")
        # The pointer's first reports may come before setup takes the pointer in: click until the fan is programmed.
        machine.wait_for_screen(lambda image: re.search(CPU_SILENT, machine.log()) or machine.click(*SILENT),
                                what="the processor fan programmed for Silent")
        machine.screendump("fan-page-silent")
        machine.wait_for_screen(lambda image: re.search(CPU_MANUAL, machine.log()) or machine.click(*MANUAL),
                                what="the processor fan programmed for Manual")
        machine.screendump("fan-page-manual")
        # Nothing is to take back or to store yet.
        machine.wait_for_screen(lambda image: image.crop(*APPLY_BOX).count(GREYED_TEXT) > 0, what="Apply greyed")
        assert machine.screendump().crop(*APPLY_BOX).count(TEXT) == 0
        # A drag that moves a point makes Apply live, and Apply programs the fan and greys itself again.
        drag_up(machine, *MIDDLE_POINT)
        machine.wait_for_screen(lambda image: image.crop(*APPLY_BOX).count(TEXT) > 0, what="Apply live after the drag")
        machine.screendump("fan-page-dragged")
        programmed = len(re.findall(CPU_MANUAL, machine.log()))
        machine.wait_for_screen(lambda image: len(re.findall(CPU_MANUAL, machine.log())) > programmed
                                or machine.click(*APPLY), what="the dragged curve programmed by Apply")
        machine.wait_for_screen(lambda image: image.crop(*APPLY_BOX).count(TEXT) == 0, what="Apply greyed again")
        # Optimize All asks the fan-tuning service and shows the stored records again, the Manual one just applied.
        machine.wait_for_screen(lambda image: re.search(r"fans: calibration asked for", machine.log())
                                or machine.click(*OPTIMIZE_ALL), what="the calibration asked for")
        shown = machine.screendump("fan-page-optimized")
        x, y = MIDDLE_POINT
        assert shown.pixel(x, y - DRAG_RISE) == ACCENT, "the reloaded Manual curve keeps the applied point"
        machine.wait_for_screen(lambda image: (not fan_page_up(image) and accent_in(image, MONITOR_TITLE))
                                or machine.click(*EXIT), what="the Advanced page again")
