#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# The tests start a print server of their own, with a queue that passes raw jobs unchanged to
# a file: cups-daemon (cupsd and its MIME tables), cups-core-drivers (gziptoany, which copies a
# raw job to a file device) and cups-client (lpadmin, lpstat, cupsdisable, cupsreject). Raw jobs
# need no other filter, so the cups meta-package (Ghostscript, the PDF filters) is left out.
# A run printed as PDF is drawn with cairo in DejaVu Sans Mono, found through fontconfig;
# poppler-utils (pdftotext, pdfinfo, pdffonts) reads the PDF back in the tests.
# Sheets of labels (label sheet = Avery 5160) come from the label template database of
# glabels-data (XML files, nothing else of the label designer), read with libxml2-dev.
# tessaly-convert reads CSV with libcsv and converts text to code page 437 with ICU. Its tests
# run the real programs of the contacts world against it: radicale (a CardDAV server the test
# starts on 127.0.0.1) with vdirsyncer (syncing an exported vdir with it), khard (reads the
# vdir), abook (converts the exported vCard) and python3-vobject (parses every exported card).
# The tests play the terminal backend's output into a real terminal emulator, libvterm
# (libvterm-dev); the scripts build with Ninja (ninja-build) and link with lld. The test command
# holds the sources to the project's .clang-tidy with clang-tidy.
packages=(cmake ninja-build lld g++ clang libclang-rt-14-dev clang-tidy pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libcups2-dev tmux libvterm-dev
    cups-daemon cups-core-drivers cups-client
    libcairo2-dev libfontconfig-dev fonts-dejavu-core poppler-utils glabels-data libxml2-dev
    libcsv-dev libicu-dev
    radicale vdirsyncer khard abook python3-vobject)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq && apt-get install -y -qq "${missing[@]}"
    else
        sudo apt-get update -qq && sudo apt-get install -y -qq "${missing[@]}"
    fi
fi
