"""The widget library on the machine: the widget gallery, started as the stick's boot option, shows every widget and
container on one page and logs what each reports; the tests drive it by keys and by the pointer and keep every
screen they look at as a PNG in the test's folder."""

import re

from qmp import Machine, build_dir
from test_boot import loader

# A screendump can show the frame before the last change: the screen counts as drawn once it has held this long.
STILL_DUMPS = 3
# The gallery's dark ground.
GROUND = (0x15, 0x18, 0x1C)


def gallery():
    return (build_dir() / "firmware" / "WidgetGallery.efi").read_bytes()


class Gallery:
    """The gallery on a machine: each step waits until the screen holds still and keeps it."""

    def __init__(self, machine):
        self.machine = machine
        machine.wait_for_log(r"gallery: ready")
        self.shown = self.settled("gallery")

    def settled(self, name):
        seen = []

        def still(image):
            seen[:] = [image] + [earlier for earlier in seen[:STILL_DUMPS - 1] if earlier.rgb == image.rgb]
            return len(seen) == STILL_DUMPS and image.count(GROUND) > 0

        self.shown = self.machine.wait_for_screen(still, what=f"the gallery ({name})")
        self.shown.save_png(self.machine.folder / f"{name}.png")
        return self.shown

    def press(self, key, name):
        self.machine.send_key(key)
        return self.settled(name)


def start(folder):
    return Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": gallery()})


def test_the_gallery_shows_every_family_and_leaves_by_escape(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        log = machine.log()
        assert not re.search(r"gallery: no widget of type", log), "every widget type of the gallery has its class"
        # The accent of the focused first row, the dial's light face and the history's line are all on the screen.
        assert page.shown.count((0x1C, 0xEC, 0xFE)) > 0
        page.press("esc", "left")
        machine.wait_for_log(r"gallery: done")
