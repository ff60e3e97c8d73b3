"""The post manager's boxes on the text screen: a test application, started as the stick's boot option, opens each
box of the protocol in turn; the test looks at every box, answers it by key and reads what the box gave back. Each
screen is kept as a PNG in the test's folder."""

import re

from qmp import Machine, build_dir
from test_boot import loader

# The console's blue, the background of the boxes.
BOX_BLUE = (0x00, 0x00, 0x98)
# A box covers at least this many pixels of it: a few rows of text cells.
BOX_PIXELS = 8 * 19 * 40
STILL_DUMPS = 3


def post_boxes_test():
    return (build_dir() / "firmware" / "PostBoxesTest.efi").read_bytes()


class Boxes:
    """Follows the boxes on the screen: each step waits until the screen has changed and holds still."""

    def __init__(self, machine):
        self.machine = machine
        self.shown = machine.wait_for_screen(lambda image: True)

    def settled(self, name):
        seen = []

        def still(image):
            # A screendump can show the frame before the last change: the screen counts as drawn once it has held
            # for a few dumps in a row.
            seen[:] = [image] + [earlier for earlier in seen[:STILL_DUMPS - 1] if earlier.rgb == image.rgb]
            return (len(seen) == STILL_DUMPS and image.rgb != self.shown.rgb and image.count(BOX_BLUE) >= BOX_PIXELS)

        self.shown = self.machine.wait_for_screen(still, what=f"the {name} box")
        self.shown.save_png(self.machine.folder / f"{name}.png")
        return self.shown

    def press(self, key, name):
        self.machine.send_key(key)
        return self.settled(name)

    def type(self, text, name):
        for character in text:
            self.machine.type_text(character)
            self.settled(name)


# Each box in the order in which the application opens them: the log line that says it is up, the name of its
# screen, the keys or texts that change it (each with the name of the screen it leaves), the key that answers it and
# what the application then logs.
BOXES = [
    ("message box open", "message-box", [("press", "right", "message-box-cancel")], "ret",
     "message box gave Success, button 1"),
    ("extended message box open", "extended-message-box", [("press", "right", "extended-message-box-no")], "f1",
     "extended message box gave Success, button 255, key 11/0"),
    ("progress at 60", "progress-box", [], "spc", "progress box stopped at 60 by key 0/32"),
    ("information box gave Success", "information-box", [], "ret", "input box open"),
    ("input box open", "input-box",
     [("type", "Kestrel", "input-box-name"), ("press", "tab", "input-box-pin-field"), ("type", "1234", "input-box-pin")],
     "ret", 'input box gave Success, name "Kestrel", pin "1234"'),
    ("control popup open", "control-popup",
     [("press", "down", "control-popup-stick"), ("press", "down", "control-popup-network")], "ret",
     "control popup gave Success, item 3"),
]


def test_every_box_of_the_post_manager_is_shown_and_answers_its_keys(folder):
    files = {"EFI/BOOT/BOOTX64.EFI": post_boxes_test()}
    with Machine(folder, kernel=loader(), usb_files=files) as machine:
        boxes = Boxes(machine)
        for shown, name, changes, answer, answered in BOXES:
            machine.wait_for_log(re.escape(f"post boxes: {shown}"))
            boxes.settled(name)
            for how, what, changed in changes:
                getattr(boxes, how)(what, changed)
            machine.send_key(answer)
            machine.wait_for_log(re.escape(f"post boxes: {answered}"))
        machine.wait_for_log(r"post boxes: done")
