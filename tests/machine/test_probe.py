"""The board's probe, dispatched from the board volume: its sections, its own HII strings, its screen drawn through
Cairo, the library guard under a timer that draws, and keys and pointer reaching it before the loader goes on."""

import subprocess

from qmp import REPO, Image, Machine, build_dir

ACCENT = (0x1C, 0xEC, 0xFE)
LANGUAGES = ["en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"]
# Where the probe's frame puts its logo and its rows of greetings, on the 1024 x 768 screen.
LOGO = (64, 64, 112, 112)
FIRST_ROW_TOP = 236
ROW_HEIGHT = 40
GREETING_LEFT = 64 + 24 + 184
GREETING_WIDTH = 1024 - 64 - GREETING_LEFT
# Anti-aliased text on the card: far more shades than the card's one colour and the text's.
SHADES_OF_TEXT = 64


def loader():
    return build_dir() / "firmware" / "LoaderA.efi"


def host_frame(folder):
    """The probe's first frame drawn on the host from the same fonts, art and strings, and its checksum."""
    ppm = folder / "host-frame.ppm"
    checksum = subprocess.run(
        [str(build_dir() / "probe_frame"), str(build_dir() / "resources"), str(REPO / "board/probe/strings"),
         str(ppm)], check=True, capture_output=True, text=True).stdout.strip()
    return checksum, Image.from_ppm(ppm.read_bytes())


def differing_pixels(screen, expected):
    assert (screen.width, screen.height) == (expected.width, expected.height)
    return sum(1 for offset in range(0, len(screen.rgb), 3)
               if screen.rgb[offset:offset + 3] != expected.rgb[offset:offset + 3])


def test_reads_its_file_and_strings_draws_every_language_and_the_logo_and_the_guard_holds(folder):
    expected_checksum, expected = host_frame(folder)
    with Machine(folder, kernel=loader()) as machine:
        machine.wait_for_log(r"probe: dispatched from the board volume")
        machine.wait_for_log(r"probe: read 7 sections of its own file, \d+ bytes")
        machine.wait_for_log(r"probe: registered its package list 6A3F1E52-8C0D-4B7A-9E21-5D4C7B18F0A3")
        first = machine.wait_for_log(r"probe: frame checksum ([0-9a-f]{8})").group(1)
        guard = machine.wait_for_log(
            r"probe: guard check: (\d+) frames, (\d+) drawn by the timer between them, checksum ([0-9a-f]{8}): (.*)$",
            timeout=600)
        machine.wait_for_log(r"probe: ready for keys \(key code 1\) and the pointer \(1\)")
        screen = machine.screendump("probe")

    log = machine.log()
    for language in LANGUAGES:
        assert f"probe: string in {language}: " in log, language
    assert "probe: string in ja-JP: 日本語, Kestrelon ボードからこんにちは" in log
    assert "probe: string in ru-RU: Русский, Привет от платы Kestrelon" in log

    frames, timer_draws, guard_checksum, verdict = guard.groups()
    assert verdict == "identical", guard.group(0)
    assert int(frames) == 300
    assert int(timer_draws) > 0, "the timer never drew between the frames"
    assert guard_checksum == first

    # The machine's Cairo, FreeType and libpng draw what the host's do, to the last pixel.
    assert first == expected_checksum
    assert differing_pixels(screen, expected) == 0

    logo = screen.crop(*LOGO)
    assert logo.count(ACCENT) > 200, "the logo's cyan is missing"
    for row, language in enumerate(LANGUAGES):
        line = screen.crop(GREETING_LEFT, FIRST_ROW_TOP + ROW_HEIGHT * row, GREETING_WIDTH, ROW_HEIGHT)
        assert len(line.colours()) > SHADES_OF_TEXT, f"the {language} line shows no smoothed text"


def test_keys_and_the_pointer_reach_it_and_the_loader_still_gets_its_key(folder):
    with Machine(folder, kernel=loader()) as machine:
        machine.wait_for_log(r"probe: ready for keys \(key code 1\) and the pointer \(1\)", timeout=600)
        machine.send_key("f2")
        machine.wait_for_log(r"probe: key scan c char 0 shift 80000000 position 91$")
        machine.send_key("a")
        machine.wait_for_log(r"probe: key scan 0 char 61 shift 80000000 position 32$")
        machine.send_key("shift", "b")
        machine.wait_for_log(r"probe: key scan 0 char 42 shift [0-9a-f]+ position 20$")
        machine.send_key("ret")
        machine.wait_for_log(r"probe: key scan 0 char d shift 80000000 position 13$")

        machine.pointer_move(300, 400)
        machine.wait_for_log(r"probe: pointer 300 400 code 0 wheel 0$")
        # The pointer's ring is drawn where the pointer is.
        machine.wait_for_screen(lambda screen: screen.crop(290, 390, 21, 21).count((0x1C, 0xEC, 0xFE)) > 0,
                                what="the pointer's ring at 300, 400")
        machine.button("left", True)
        machine.wait_for_log(r"probe: pointer 300 400 code 6 wheel 0$")
        machine.button("left", False)
        machine.wait_for_log(r"probe: pointer 300 400 code 6 wheel 0\n(?:.*\n)*probe: pointer 300 400 code 0 wheel 0$")
        machine.pointer_move(700, 200)
        machine.wait_for_log(r"probe: pointer 700 200 code 0 wheel 0$")
        machine.button("right", True)
        machine.wait_for_log(r"probe: pointer 700 200 code 1 wheel 0$")
        machine.button("right", False)
        machine.wheel(1)
        machine.wait_for_log(r"probe: pointer 700 200 code 7 wheel 1$")
        machine.wheel(-2)
        machine.wait_for_log(r"probe: pointer 700 200 code 10 wheel -?[01]$")
        machine.wait_for_log(r"probe: pointer 700 200 code \d+ wheel -1$")
        machine.screendump("input")

        # Escape hands the machine back to the loader, whose key still comes through the console.
        machine.send_key("esc")
        machine.wait_for_log(r"probe: done; the loader goes on")
        machine.wait_for_log(r"loader: nothing to boot; waiting for a key")
        machine.send_key("spc")
        machine.wait_for_log(r"loader: resetting")
