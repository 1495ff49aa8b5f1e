#!/usr/bin/env bash
# Checks a built Windows program file itself: a 32-bit executable that imports only Windows'
# own DLLs and carries its manifest (asInvoker) and version information; lintark.exe is the
# windowed program, lintark.com the console one.
#   main_win32_test.sh LINTARK_PROGRAM OBJDUMP VERSION
set -uo pipefail
LINTARK=$1
OBJDUMP=$2
VERSION=$3
NAME=$(basename "$LINTARK")
case $NAME in
  lintark.exe) SUBSYSTEM=2 KIND=windowed ;;
  lintark.com) SUBSYSTEM=3 KIND=console ;;
  *) echo "FAIL: no expectations for a program named $NAME" >&2; exit 1 ;;
esac

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

headers=$("$OBJDUMP" -p "$LINTARK") || { echo "FAIL: $OBJDUMP cannot read $LINTARK" >&2; exit 1; }

grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit executable"
grep -Eq "^Subsystem[[:space:]]+0000000$SUBSYSTEM" <<<"$headers" || fail "not a $KIND program"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort -u |
  tr '\n' ' ')
[ "$imports" = "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] ||
  fail "imports $imports, expected only ADVAPI32, KERNEL32, msvcrt and USER32"

grep -aq 'level="asInvoker"' "$LINTARK" || fail "no manifest asking for asInvoker"
grep -aq "name=\"Lintark\" version=\"$VERSION.0\"" "$LINTARK" || fail "the manifest's version is not $VERSION.0"
version_strings=$("${OBJDUMP%objdump}strings" -el "$LINTARK")
for text in Lintark "$NAME" "$VERSION"; do
  grep -qxF "$text" <<<"$version_strings" || fail "no version string '$text'"
done

[ "$failures" -eq 0 ] || exit 1
echo "$NAME: 32-bit, $KIND, imports $imports, manifest and version $VERSION"
