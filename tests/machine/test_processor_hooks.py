"""The setup builds' processor hooks: entering setup runs the copy hooks of the build, and each acts only on the
processor family that it was built for."""

import re

from qmp import Machine, build_dir

# The signature (CPUID 0x80000001 EAX under its mask) of each pair's processor, as the hooks log it.
SIGNATURES = {"a": "810F00", "b": "870F00"}


def hook_lines(folder, pair, processor):
    with Machine(folder, kernel=build_dir() / "firmware" / f"Loader{pair.upper()}.efi", processor=processor) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: forms loaded")
        return re.findall(r"ZebSetup: processor (\w+) recognised; (\d+) entries", machine.log())


def test_each_build_recognises_its_own_processor_family_alone(folder):
    for pair in SIGNATURES:
        for processor, signature in SIGNATURES.items():
            found = hook_lines(folder / f"{pair}-on-{processor}", pair, processor)
            # The board has no form of the vendor's, so a hook that acts finds no entry to keep.
            expected = [(signature, "0")] if processor == pair else []
            assert [(seen.upper(), entries) for seen, entries in found] == expected, (pair, processor)
