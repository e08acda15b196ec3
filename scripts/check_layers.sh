#!/usr/bin/env bash
# Fails when a source file includes a header it may not: the layers and what every other
# folder with code may include are in layers.txt at the top of the tree, which the build reads
# too. A layer's files include their own folder's headers and those of the folders its library
# reaches through its links; a "code" line's files those of the folders it names. A source file
# that no line of layers.txt covers fails, and so does a layer that links one not below it.
#
# Usage: check_layers.sh [ROOT]      check the tree at ROOT (default: this checkout)
#        check_layers.sh --self-test  show that each kind of fault is caught
set -euo pipefail

# What layers.txt says, filled in by read_layers.
declare -A folder_of_library # library -> its folder
declare -A links_of          # library -> the libraries it links
declare -A allowed           # folder or code path -> " folder folder ... " it may include
declare -A is_layer_folder   # folder -> 1 for a layer's folder (its own files only)
code_paths=()                # the code lines' paths, longest first
layer_folders=()

read_layers() {
    local root=$1 kind name folder rest line_number=0 failures=0
    local -a order=()
    folder_of_library=()
    links_of=()
    allowed=()
    is_layer_folder=()
    code_paths=()
    layer_folders=()
    local -A code_rules=()
    while read -r kind name folder rest; do
        line_number=$((line_number + 1))
        [[ -z "$kind" || "$kind" == \#* ]] && continue
        case "$kind" in
        layer)
            # Every link must be a library of a line below, so it is not known yet: kept
            # and checked once the file is read.
            folder_of_library[$name]=$folder
            links_of[$name]=$rest
            is_layer_folder[$folder]=1
            layer_folders+=("$folder")
            order+=("$name")
            ;;
        code)
            code_rules[$name]="$folder $rest"
            code_paths+=("$name")
            ;;
        *)
            echo "layers.txt:$line_number: unknown kind of line: $kind"
            failures=$((failures + 1))
            ;;
        esac
    done <"$root/layers.txt"

    # Each layer's links name libraries below it; what it may include is the folders its links
    # reach.
    local i j link seen
    for ((i = 0; i < ${#order[@]}; i++)); do
        for link in ${links_of[${order[$i]}]}; do
            seen=0
            for ((j = i + 1; j < ${#order[@]}; j++)); do
                [[ "${order[$j]}" == "$link" ]] && seen=1
            done
            if ((!seen)); then
                echo "layers.txt: ${order[$i]} links $link, which is no layer below it"
                failures=$((failures + 1))
            fi
        done
    done
    for ((i = ${#order[@]} - 1; i >= 0; i--)); do
        name=${order[$i]}
        local reach=" "
        for link in ${links_of[$name]}; do
            [[ -n "${folder_of_library[$link]:-}" ]] || continue
            reach+="${folder_of_library[$link]} ${allowed[${folder_of_library[$link]}]:-} "
        done
        allowed[${folder_of_library[$name]}]=$(tr ' ' '\n' <<<"$reach" | sort -u | tr '\n' ' ')
    done

    # A code line names libraries (their folders) or other code paths; "*" every layer.
    local path entry
    local -a entries
    for path in "${code_paths[@]}"; do
        reach=" "
        read -r -a entries <<<"${code_rules[$path]}"
        for entry in "${entries[@]}"; do
            if [[ "$entry" == "*" ]]; then
                reach+="${layer_folders[*]} "
            elif [[ -n "${folder_of_library[$entry]:-}" ]]; then
                reach+="${folder_of_library[$entry]} "
            elif [[ -n "${code_rules[$entry]+set}" ]]; then
                reach+="$entry "
            else
                echo "layers.txt: $path may include $entry, which is no library or code path"
                failures=$((failures + 1))
            fi
        done
        allowed[$path]=$reach
    done
    # Longest first, so that convert/main is found before a shorter path that holds it.
    mapfile -t code_paths < <(for path in "${code_paths[@]}"; do
        echo "${#path} $path"
    done | sort -rn | cut -d' ' -f2-)
    return $((failures > 0))
}

# The folder of a path of the tree ("" for a file at the top).
folder_of() {
    [[ "$1" == */* ]] && REPLY=${1%/*} || REPLY=""
}

# The layer folder or code path a file of the tree belongs to, or nothing, in REPLY.
unit_of() {
    local file=$1 path
    folder_of "$file"
    [[ -n "$REPLY" && -n "${is_layer_folder[$REPLY]:-}" ]] && return
    for path in "${code_paths[@]}"; do
        if [[ "$file" == "$path" || "$file" == "$path"/* ]]; then
            REPLY=$path
            return
        fi
    done
    REPLY=""
}

# "a/./b/../c" as "a/c", in REPLY.
normalise() {
    local -a parts=() out=()
    local part
    IFS=/ read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case "$part" in
        . | "") ;;
        ..) ((${#out[@]})) && unset 'out[-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    local IFS=/
    REPLY="${out[*]}"
}

check_tree() {
    local root=$1 failures=0 file from target found to here
    read_layers "$root" || failures=$((failures + 1))
    local -A unit_cache=()
    while IFS= read -r file; do
        file=${file#./}
        unit_of "$file"
        from=$REPLY
        unit_cache[$file]=$from
        if [[ -z "$from" ]]; then
            echo "not covered: $file is in no layer or code path of layers.txt"
            failures=$((failures + 1))
        fi
    done < <(cd "$root" && find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
        -print | sort)

    # Every quoted include of every file, as FILE:TARGET, in one pass.
    local line
    while IFS= read -r line; do
        file=${line%%:*}
        target=${line#*:}
        from=${unit_cache[$file]}
        [[ -z "$from" ]] && continue
        # Where the compiler finds it: beside the file, then the tree's root, then the tests'
        # own include folder.
        folder_of "$file"
        here=${REPLY:+$REPLY/}
        if [[ -f "$root/$here$target" ]]; then
            normalise "$here$target"
        elif [[ -f "$root/$target" ]]; then
            normalise "$target"
        elif [[ -f "$root/tests/$target" ]]; then
            normalise "tests/$target"
        else
            echo "not found: $file includes $target, which is not in the tree"
            failures=$((failures + 1))
            continue
        fi
        found=$REPLY
        unit_of "$found"
        to=$REPLY
        [[ "$to" == "$from" ]] && continue
        if [[ -z "$to" || " ${allowed[$from]} " != *" $to "* ]]; then
            echo "upward include: $file includes $target (${from} may not include ${to:-$found})"
            failures=$((failures + 1))
        fi
    done < <(cd "$root" && for file in "${!unit_cache[@]}"; do
        [[ -n "${unit_cache[$file]}" ]] && echo "$file"
    done | sort | xargs -r sed -n \
        's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/;T;F;p' |
        paste -d: - -)
    return $((failures > 0))
}

self_test() {
    local here tmp
    here=$(cd "$(dirname "$0")/.." && pwd)
    tmp=$(mktemp -d)
    trap 'rm -rf "${tmp:-}"' EXIT
    (cd "$here" && find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
        -print | tar -cf - --files-from=- | tar -xf - -C "$tmp")
    cp "$here/layers.txt" "$tmp/"
    if ! check_tree "$tmp" >/dev/null; then
        echo "FAIL: the tree as it is does not pass"
        return 1
    fi
    # Each case: what it shows, the file changed, the line appended to it. Each is undone
    # before the next.
    local cases=(
        "an include of the shell from records/|records/record_table.h|#include \"shell/run_program.h\""
        "an include of the printing libraries' code from platform/|platform/printer_pdf.h|#include \"platform/print/label_templates.h\""
        "an include of the terminal backend from the shell|shell/run_program.h|#include \"platform/terminal/terminal_session.h\""
        "an include by the converter of a layer it does not link|convert/vcard.h|#include \"shell/run_program.h\""
        "an include of the converter from the printing program's main|platform/print/main/tessaly_print.cpp|#include \"convert/vcard.h\""
        "an include of the tests from a layer|console/console.h|#include \"support/rig.h\""
        "an include of a header that is not there|state/program.h|#include \"state/no_such_header.h\""
        "a source file in a folder no line covers|newfolder/thing.cpp|int thing;"
        "a source file in a layer's subfolder|records/more/thing.cpp|int thing;"
        "a layer linking one above it|layers.txt|layer extra extra shell"
    )
    local entry what file text
    for entry in "${cases[@]}"; do
        IFS='|' read -r what file text <<<"$entry"
        mkdir -p "$tmp/$(dirname "$file")"
        cp "$tmp/$file" "$tmp/$file.kept" 2>/dev/null || true
        echo "$text" >>"$tmp/$file"
        if check_tree "$tmp" >/dev/null; then
            echo "FAIL: $what was not caught"
            return 1
        fi
        if [[ -f "$tmp/$file.kept" ]]; then
            mv "$tmp/$file.kept" "$tmp/$file"
        else
            rm "$tmp/$file"
        fi
    done
    if ! check_tree "$tmp" >/dev/null; then
        echo "FAIL: the tree does not pass again once each case was undone"
        return 1
    fi
    echo "ok: every kind of fault is caught"
}

if [[ "${1:-}" == "--self-test" ]]; then
    self_test
else
    root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
    check_tree "$root" && echo "ok: every include is allowed by layers.txt"
fi
