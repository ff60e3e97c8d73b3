"""The graphical setup on the board: Delete at POST opens setup on a 1024 x 768 screen whose cursor follows the
pointer."""

from qmp import Machine, build_dir
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"
# The cursor's light fill, a little below and right of its tip, which is the pointer's position.
CURSOR_FILL = (0xF2, 0xF6, 0xF8)
FILL_DX, FILL_DY = 4, 12
# A band down the POST screen's logo, between the form page's prompts and its values.
LOGO_BAND = (352, 224, 90, 320)


def cursor_at(image, x, y):
    return image.pixel(x + FILL_DX, y + FILL_DY) == CURSOR_FILL


def test_delete_at_post_opens_setup_with_a_cursor_that_follows_the_pointer(folder):
    # A machine that has started before: its start waits for the hot keys instead of opening setup by itself.
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"POST: entering setup")
        machine.wait_for_log(r"Setup: screen 1024 x 768")
        machine.wait_for_log(r"Setup: ready")
        assert (machine.width, machine.height) == (1024, 768)
        # The cursor starts in the middle of the screen.
        machine.wait_for_screen(lambda image: cursor_at(image, 512, 384), what="the cursor in the middle")
        for x, y in ((200, 150), (800, 600)):
            machine.pointer_move(x, y)
            machine.wait_for_screen(lambda image: cursor_at(image, x, y), what=f"the cursor at {x}, {y}")
        image = machine.screendump("cursor-moved")
        # It left its earlier places behind, and nothing of the POST screen's logo, which stood in the middle, stayed
        # under setup's screen, whose form page draws nothing between its prompts and its values.
        assert not cursor_at(image, 200, 150) and not cursor_at(image, 512, 384)
        assert image.crop(*LOGO_BAND).count(ACCENT) == 0
        assert "POST: booting, " not in machine.log()
