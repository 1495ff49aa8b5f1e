#!/usr/bin/env bash
# Checks the built Windows program itself: a 32-bit windowed executable that imports only
# Windows' own DLLs and carries its manifest (asInvoker) and version information.
#   main_win32_test.sh LINTARK_EXE OBJDUMP VERSION
set -uo pipefail
LINTARK=$1
OBJDUMP=$2
VERSION=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

headers=$("$OBJDUMP" -p "$LINTARK") || { echo "FAIL: $OBJDUMP cannot read $LINTARK" >&2; exit 1; }

grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit executable"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "not a windowed (GUI) program"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort -u |
  tr '\n' ' ')
[ "$imports" = "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] ||
  fail "imports $imports, expected only ADVAPI32, KERNEL32, msvcrt and USER32"

grep -aq 'level="asInvoker"' "$LINTARK" || fail "no manifest asking for asInvoker"
grep -aq "name=\"Lintark\" version=\"$VERSION.0\"" "$LINTARK" || fail "the manifest's version is not $VERSION.0"
version_strings=$("${OBJDUMP%objdump}strings" -el "$LINTARK")
for text in Lintark lintark.exe "$VERSION"; do
  grep -qxF "$text" <<<"$version_strings" || fail "no version string '$text'"
done

[ "$failures" -eq 0 ] || exit 1
echo "lintark.exe: 32-bit, windowed, imports $imports, manifest and version $VERSION"
