#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own. The layers, top to
# bottom; a folder may include its own headers and those of every folder below it:
#
#   convert    tessaly-convert: contacts in and out as vCard and CSV (nothing includes it)
#   shell      start-up, the key table, screen switches, the loop
#   codes      the code panel and the custom sort
#   files      the file screen, the name prompt, the backup dialog
#   printing   the print screen: label counts, the report field list, printing
#   search     the sort screen: category lists, review, searching
#   editor     the record editor, the information page editor, the record commands
#   manual     the help file viewer
#   printer    the printer ready check and the printer output conventions
#   views      draw-only regions of the main screen and the notice boxes
#   state      the program's context and the shell's state: data only
#   records    the record tables and every file format
#   ordering   name forms and the sort
#   console    screen writer, boxes, menu panels, line editor, text helpers
#   platform   the machine behind its interfaces (platform/terminal: the terminal backend,
#              which only main.cpp includes; platform/print: what needs the printing
#              libraries, which only the printing program, its own folder main/, includes)
#
# Usage: check_layers.sh [ROOT]      check the tree at ROOT (default: this checkout)
#        check_layers.sh --self-test  show that an upward include is caught
set -euo pipefail

layers=(platform console ordering records state views printer manual editor search printing files codes shell convert)

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        if [[ "${layers[$i]}" == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

# The layer a path belongs to ("platform/terminal" counts as its own folder).
folder_of() {
    case "$1" in
    platform/terminal/*) echo "platform/terminal" ;;
    platform/print/*) echo "platform/print" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
    esac
}

check_tree() {
    local root=$1 failures=0 file from target to
    while IFS= read -r file; do
        from=$(folder_of "$file")
        while IFS= read -r target; do
            to=$(folder_of "$target")
            [[ -z "$to" || "$to" == "$from" ]] && continue
            local ok=0
            if [[ "$to" == "platform/terminal" || "$to" == "platform/print" ]]; then
                ok=0 # only main.cpp meets the terminal backend, only tessaly-print the printing
            elif [[ "$from" == "platform/terminal" || "$from" == "platform/print" ]]; then
                [[ "$to" == "platform" ]] && ok=1
            else
                local fr tr
                fr=$(rank_of "$from")
                tr=$(rank_of "$to")
                ((tr >= 0 && fr >= 0 && tr < fr)) && ok=1
            fi
            if ((!ok)); then
                echo "upward include: $file includes $target ($from may not include $to)"
                failures=$((failures + 1))
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
            "$root/$file")
    done < <(cd "$root" && for layer in "${layers[@]}" platform/terminal platform/print \
        platform/print/main; do
        [[ -d "$layer" ]] && find "$layer" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \)
    done | sort -u)
    # main.cpp may include the shell, the state, the manual (where the help file is installed)
    # and the platform with its terminal backend.
    if [[ -f "$root/main.cpp" ]]; then
        while IFS= read -r target; do
            case "$(folder_of "$target")" in
            shell | state | manual | platform | platform/terminal) ;;
            *)
                echo "upward include: main.cpp includes $target"
                failures=$((failures + 1))
                ;;
            esac
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
            "$root/main.cpp")
    fi
    return $((failures > 0))
}

self_test() {
    local here
    here=$(cd "$(dirname "$0")/.." && pwd)
    tmp=$(mktemp -d)
    trap 'rm -rf "${tmp:-}"' EXIT
    for layer in "${layers[@]}"; do
        [[ -d "$here/$layer" ]] && cp -r "$here/$layer" "$tmp/"
    done
    cp "$here/main.cpp" "$tmp/"
    if ! check_tree "$tmp" >/dev/null; then
        echo "FAIL: the tree as it is does not pass"
        return 1
    fi
    echo '#include "platform/print/label_templates.h"' >>"$tmp/platform/printer_pdf.h"
    if check_tree "$tmp" >/dev/null; then
        echo "FAIL: an include of the printing libraries' code from platform/ was not caught"
        return 1
    fi
    sed -i '$d' "$tmp/platform/printer_pdf.h"
    echo '#include "shell/run_program.h"' >>"$tmp/records/record_table.h"
    if check_tree "$tmp" >/dev/null; then
        echo "FAIL: an include of the shell from records/ was not caught"
        return 1
    fi
    echo "ok: an upward include is caught"
}

if [[ "${1:-}" == "--self-test" ]]; then
    self_test
else
    root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
    check_tree "$root" && echo "ok: every include points down"
fi
