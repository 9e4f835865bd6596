#!/bin/sh
# Prints the command lines of the README's Quick start, one per line: the
# non-empty lines of the first code block under the heading, of any level,
# whose text begins with "Quick start".
#   tools/quick_start_lines.sh [README]
exec awk '
    /^#+ / { in_section = ($0 ~ /^#+ Quick start/) }
    in_section && /^```/ { if (in_block) exit; in_block = 1; next }
    in_section && in_block && NF { print }
' "${1:-$(dirname "$0")/../README.md}"
