#!/usr/bin/env bash
# Fails when the firmware-image parser has anything to say about a volume, or does not see it as an FFS2 volume.
#   check_volume.sh <volume.fv>
set -euo pipefail
volume=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$volume" "$work/volume.fv"
messages=$(cd "$work" && UEFIExtract volume.fv report 2>&1) || { echo "UEFIExtract failed on $volume"; exit 1; }
if [ -n "$messages" ]; then
  echo "UEFIExtract complains about $volume:"
  echo "$messages"
  exit 1
fi
if ! grep -q '^ *Volume *| FFSv2 ' "$work/volume.fv.report.txt"; then
  echo "UEFIExtract finds no FFS2 volume in $volume"
  exit 1
fi
