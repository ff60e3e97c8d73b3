"""The POST screen on the board: with the logo switched on in the setup passwords' variable, the board's logo is
drawn at the screen's golden section with the press-key hint below it, and its table is published to the operating
system."""

import struct
import uuid

from qmp import (AUTHENTICATED_HEADER, FV_HEADER_LENGTH_OFFSET, STATE_ADDED, STORE_HEADER, VARIABLE_ALIGNMENT,
                 VARIABLE_START, Machine, board_settings, build_dir)

SETUP_PASSWORDS_GUID = "c811fa38-42c8-4579-a9bb-60e94eddfb34"
SETUP_PASSWORDS_SIZE = 81
LOGO_MODE_OFFSET = 80
LOGO_NATIVE = 2
NV_BOOT = 0x3
ACCENT = (0x1C, 0xEC, 0xFE)
HINT_GREY = (152, 152, 152)


def with_variable(store_image, name, guid, attributes, data):
    """The variables volume with one more variable added after the last one, as the firmware writes it."""
    image = bytearray(store_image)
    store = struct.unpack_from("<H", image, FV_HEADER_LENGTH_OFFSET)[0]
    position = store + STORE_HEADER.size
    while struct.unpack_from("<H", image, position)[0] == VARIABLE_START:
        fields = AUTHENTICATED_HEADER.unpack_from(image, position)
        position += AUTHENTICATED_HEADER.size + fields[-3] + fields[-2]
        position += -position % VARIABLE_ALIGNMENT
    encoded = (name + "\0").encode("utf-16-le")
    record = AUTHENTICATED_HEADER.pack(VARIABLE_START, STATE_ADDED, 0, attributes, 0, bytes(16), 0, len(encoded),
                                       len(data), uuid.UUID(guid).bytes_le) + encoded + data
    image[position:position + len(record)] = record
    return bytes(image)


def count(image, colour, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if image.pixel(x, y) == colour)


def with_native_logo(folder):
    """A variables file in which the setup passwords' variable switches the logo on at the native resolution."""
    vars_template, _, _ = board_settings()
    passwords = bytearray(SETUP_PASSWORDS_SIZE)
    passwords[LOGO_MODE_OFFSET] = LOGO_NATIVE
    seeded = folder / "seeded-vars.fd"
    seeded.write_bytes(with_variable(vars_template.read_bytes(), "KYRLYNSetup", SETUP_PASSWORDS_GUID, NV_BOOT,
                                     bytes(passwords)))
    return seeded


def test_the_logo_and_key_hint_are_shown_and_published(folder):
    _, width, height = board_settings()
    seeded = with_native_logo(folder)
    # The second pair's volume has no probe, which would take the screen once nothing boots.
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderB.efi", vars_from=seeded) as machine:
        machine.wait_for_log(r"POST screen: published the boot logo's table")
        # Fitted into 40 % of the height and centred at 38.2 % of it; the hint 60 pixels above the bottom edge.
        side = height * 4 // 10
        top = height * 382 // 1000 - side // 2
        left = (width - side) // 2
        screen = machine.wait_for_screen(
            lambda image: count(image, ACCENT, left, top, left + side, top + side) > 100 and
            count(image, HINT_GREY, 0, height - 120, width, height - 60) > 20,
            what="the logo and the key hint")
        assert count(screen, ACCENT, 0, 0, width, top - 2) == 0
        assert count(screen, ACCENT, 0, top + side + 2, width, height) == 0
        assert f"published the boot logo's table, the image at {left}, {top}" in machine.log()
        machine.screendump("post-logo")  # kept with the test's folder, for a person to look at


def test_a_booted_loader_finds_the_logo_table_pointing_at_the_logo(folder):
    _, width, height = board_settings()
    check = (build_dir() / "firmware" / "BgrtCheck.efi").read_bytes()
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderB.efi", vars_from=with_native_logo(folder),
                 usb_files={"EFI/BOOT/BOOTX64.EFI": check}) as machine:
        machine.wait_for_log(r"bgrt: ")
        machine.wait_for_exit()
    side = height * 4 // 10
    left, top = (width - side) // 2, height * 382 // 1000 - side // 2
    log = machine.log()
    assert f"bgrt: found, 56 bytes, byte sum 0, version 1, status 0, image type 0, at {left}, {top}" in log, log
    assert f"bgrt: the image is a {side} x {side} BMP" in log
