#!/usr/bin/env bash
# Installs the Windows build into an empty folder, as the packaging does, and checks that both
# program files arrive side by side at its top, each the very file that was built.
#   windows_install_test.sh CMAKE BUILD_DIR LINTARK_EXE LINTARK_COM
set -uo pipefail
CMAKE=$1
BUILD=$2
LINTARK_EXE=$3
LINTARK_COM=$4

DESTINATION=$(mktemp -d)
trap 'rm -rf "$DESTINATION"' EXIT
"$CMAKE" --install "$BUILD" --prefix "$DESTINATION" >/dev/null ||
  { echo "FAIL: cmake --install $BUILD failed" >&2; exit 1; }

failures=0
for built in "$LINTARK_EXE" "$LINTARK_COM"; do
  installed="$DESTINATION/$(basename "$built")"
  if [ ! -f "$installed" ]; then
    echo "FAIL: $(basename "$built") is not installed; installed: $(cd "$DESTINATION" && find . -type f)" >&2
    failures=$((failures + 1))
  elif ! cmp -s "$built" "$installed"; then
    echo "FAIL: the installed $(basename "$built") differs from $built" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "installed side by side: $(basename "$LINTARK_EXE") $(basename "$LINTARK_COM")"
