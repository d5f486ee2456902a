#!/usr/bin/env bash
# The developers' pages name the code as it is: every file path and every
# function or class name they give in backticks is there in the sources.
# Usage: doc_names_test.sh SOURCE_ROOT
set -uo pipefail
root=$1
cd "$root" || exit 1
sources=()
for folder in core text register http sync engine cli list app framework res tools tests scripts cmake bench; do
  [[ -d $folder ]] && sources+=("$folder")
done
failed=0
for page in docs/architecture.md docs/register-format.md; do
  # Paths: a folder of the tree, then a file name with its extension.
  while read -r path; do
    [[ -e $path ]] || { echo "$page names $path, which is not there"; failed=1; }
  done < <(grep -oE '`[a-z0-9_]+/[A-Za-z0-9_./-]+\.(h|cpp|py|sh|rc|dot|svg|md|cmake|txt)`' "$page" | tr -d '`' | sort -u)
  # Names: CamelCase words (RunListCheck, CWorkerThread) and A::B.
  while read -r name; do
    last=${name##*::}
    grep -rqw --include="*.h" --include="*.cpp" -- "$last" "${sources[@]}" ||
      { echo "$page names $name, which the code does not have"; failed=1; }
  done < <(grep -oE '`[A-Z][A-Za-z0-9]*[a-z][A-Z][A-Za-z0-9]*(::[A-Za-z_][A-Za-z0-9_]*)?`' "$page" | tr -d '`' | sort -u)
done
exit $failed
