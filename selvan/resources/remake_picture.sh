#!/usr/bin/env bash
# Remakes the About picture (105 x 97, 256 colours) from its SVG source.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert --width 105 --height 97 --background-color white arch_canopy.svg |
    convert png:- -colors 256 PNG8:arch_canopy.png
