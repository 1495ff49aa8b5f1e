#!/usr/bin/env bash
# Tests of what a build installs and the packages made of it: the install tree, the Debian
# package of the native build and the zip of the Windows build, each listed, unpacked and its
# program run.
#   package_test.sh BUILD_DIR VERSION [WINE_PREFIX] CASE
#   package_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

BUILD=${1:-}
VERSION=${2:-}
PREFIX=${3:-}
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark package XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
}

# Makes the build tree's package in $WORK/packages and prints its path.
make_package() {
  cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/packages" > "$WORK/cpack.log" 2>&1 ||
    { fail "cpack failed: $(tail -5 "$WORK/cpack.log")"; return 1; }
  find "$WORK/packages" -maxdepth 1 -type f -name "$1"
}

# Every line of the first file is a line of the second.
expect_lines() {
  local missing
  missing=$(LC_ALL=C comm -23 <(LC_ALL=C sort -u "$1") <(LC_ALL=C sort -u "$2"))
  [ -z "$missing" ] || fail "$3 lacks: $(echo $missing)"
}

expect_version_line() {
  [ "$1" = "lintark $VERSION" ] || fail "$2 --version says '$1', expected 'lintark $VERSION'"
}

# The man page renders without a warning and tells what a user looks for.
expect_man_page() {
  local page=$1 prefix=$2 text warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man page warnings: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2> /dev/null | col -b)
  local heading
  for heading in NAME SYNOPSIS OPTIONS "THE COMPARISON TOOL" "VERSION CONTROL" "EXIT STATUS"; do
    grep -q "^$heading" <<< "$text" || fail "the man page has no section $heading"
  done
  local phrase
  for phrase in "Lintark $VERSION" "--text" "--utf8" "--binary" "--version" "ProgramBase" \
    "diff.dfm.textconv" "difftool.lintark.cmd" "cmd.lintark = lintark" "lintark-svn-diff"; do
    grep -qF -- "$phrase" <<< "$text" || fail "the man page does not mention $phrase"
  done
  # Its files below the prefix it was installed under; every option under OPTIONS.
  grep -qF -- "$prefix/share/doc/lintark/README.md" <<< "$text" ||
    fail "the man page's FILES do not name $prefix/share/doc/lintark/README.md"
  local options option
  options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<< "$text" | grep -E '^ +-')
  for option in --merge --marker-size --path --output -o --stdout -p --ours --theirs --union -L \
    --resolve --solve --setup-git --global --hook --textconv --check --kind --to-text \
    --to-binary --dry-run --changes --picture --json --text --stream --utf8 --binary; do
    grep -qE -- "(^| )$option( |,|\[|\$)" <<< "$options" || fail "the man page's OPTIONS lack $option"
  done
  # The version-control lines are the manual's.
  local recipe line
  for recipe in git hg svn; do
    while IFS= read -r line; do
      [ -z "$line" ] || grep -qF -- "$line" <<< "$text" || fail "the man page lacks the manual's line: $line"
    done < <(doc_recipe "$recipe")
  done
}

# The manual's files below FOLDER, one a line, as installed.
manual() {
  local page
  for page in "$SOURCE"/doc/*.md; do echo "$1/$(basename "$page")"; done
}

# ---- Cases ---------------------------------------------------------------------------------

case_install_tree() {
  cmake --install "$BUILD" --prefix "$WORK/usr" > "$WORK/install.log" 2>&1 ||
    { fail "cmake --install failed: $(tail -5 "$WORK/install.log")"; return; }
  (cd "$WORK/usr" && find . -type f -o -type l | sort) > "$WORK/installed"
  printf '%s\n' ./bin/lintark ./bin/lintark-mergetool ./bin/lintark-resolve ./bin/lintark-review ./bin/lintark-svn-diff ./share/man/man1/lintark.1 \
    ./share/doc/lintark/README.md ./share/doc/lintark/copyright \
    $(manual ./share/doc/lintark/doc) | sort > "$WORK/expected"
  cmp -s "$WORK/installed" "$WORK/expected" ||
    fail "installed: $(echo $(cat "$WORK/installed")), expected $(echo $(cat "$WORK/expected"))"
  expect_version_line "$("$WORK/usr/bin/lintark" --version)" "the installed lintark"
  [ -x "$WORK/usr/bin/lintark-svn-diff" ] || fail "lintark-svn-diff is not executable"
  expect_man_page "$WORK/usr/share/man/man1/lintark.1" "$WORK/usr"
}

case_debian_package() {
  local package
  package=$(make_package 'lintark_*.deb') || return
  [ -n "$package" ] || { fail "no .deb made: $(ls "$WORK/packages")"; return; }
  [[ $(basename "$package") == lintark_${VERSION}_*.deb ]] || fail "package name $(basename "$package")"
  [ "$(dpkg-deb -f "$package" Package)" = lintark ] || fail "package field $(dpkg-deb -f "$package" Package)"
  [ "$(dpkg-deb -f "$package" Version)" = "$VERSION" ] || fail "version field $(dpkg-deb -f "$package" Version)"
  [ "$(dpkg-deb -f "$package" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture field $(dpkg-deb -f "$package" Architecture)"
  dpkg-deb -c "$package" | awk '{print $NF}' > "$WORK/contents"
  printf '%s\n' ./usr/bin/lintark ./usr/bin/lintark-mergetool ./usr/bin/lintark-resolve ./usr/bin/lintark-review ./usr/bin/lintark-svn-diff ./usr/share/man/man1/lintark.1 \
    ./usr/share/doc/lintark/README.md ./usr/share/doc/lintark/copyright \
    $(manual ./usr/share/doc/lintark/doc) > "$WORK/expected"
  expect_lines "$WORK/expected" "$WORK/contents" "the package"
  grep -Eq 'test|gtest' "$WORK/contents" && fail "the package holds test files: $(grep -E 'test|gtest' "$WORK/contents")"
  dpkg-deb -x "$package" "$WORK/root" || { fail "dpkg-deb -x failed"; return; }
  expect_version_line "$("$WORK/root/usr/bin/lintark" --version)" "the packaged lintark"
  expect_man_page "$WORK/root/usr/share/man/man1/lintark.1" /usr
}

case_windows_zip() {
  local package folder=lintark-$VERSION-win32
  package=$(make_package "$folder.zip") || return
  [ -n "$package" ] || { fail "no $folder.zip made: $(ls "$WORK/packages")"; return; }
  cmake -E tar tf "$package" | sort > "$WORK/contents"
  printf '%s\n' "$folder/LICENSE" "$folder/README.md" "$folder/doc/" $(manual "$folder/doc") \
    "$folder/lintark-svn-diff.cmd" "$folder/lintark.com" "$folder/lintark.exe" | sort > "$WORK/expected"
  cmp -s "$WORK/contents" "$WORK/expected" ||
    fail "the zip holds: $(echo $(cat "$WORK/contents")), expected $(echo $(cat "$WORK/expected"))"
  (cd "$WORK" && cmake -E tar xf "$package") || { fail "unpacking failed"; return; }
  local program
  for program in lintark.exe lintark.com; do
    expect_version_line "$("$SOURCE/scripts/wine-run" --prefix "$PREFIX" "$WORK/$folder/$program" --version |
      tr -d '\r')" "the zip's $program"
  done
}

e2e_main "$@"
