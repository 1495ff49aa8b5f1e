#!/usr/bin/env bash
# End-to-end tests of the console program lintark.com at a command prompt under Wine: a folder
# holds lintark.com and lintark.exe side by side, as they are installed, and the cases type
# "lintark" at Wine's cmd.exe. The comparison run of lintark.com is tested by running the
# cases of e2e_windows_test.sh on it; these are the cases only a prompt has.
#   e2e_console_test.sh LINTARK_COM LINTARK_EXE PREFIX NATIVE_LINTARK CORPUS_DIR CASE
#   e2e_console_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK_COM=${1:-}
LINTARK_EXE=${2:-}
PREFIX=${3:-}
NATIVE=${4:-}
CORPUS=${5:-}

# The prefix and a folder of both programs for one case.
prepare_case() {
  prepare_wine "$PREFIX" "$NATIVE"

  WORK="$(dirname "$LINTARK_COM")/e2e-console/$CASE"
  rm -rf "$WORK"
  PROGRAMS="$WORK/program folder"
  mkdir -p "$PROGRAMS"
  cp "$LINTARK_COM" "$PROGRAMS/lintark.com"
  cp "$LINTARK_EXE" "$PROGRAMS/lintark.exe"
}

# A case that passed leaves no folder behind.
finish_case() {
  if [ "$failures" = 0 ]; then rm -rf "$WORK"; fi
}

# Types a command at cmd.exe in the folder of both programs: standard output and error go to
# files, as a redirection at the prompt would send them.
at_prompt() {
  (cd "$PROGRAMS" && wine cmd /c "$@") > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
}

# Types a command at cmd.exe in a terminal, so both standard handles are the console; what the
# console shows is then on standard output as UTF-8, without the terminal's control sequences.
at_console_prompt() {
  local command
  printf -v command '%q ' wine cmd /c "$@"
  (cd "$PROGRAMS" && script -qec "$command" /dev/null) < /dev/null > "$WORK/screen.raw" 2>&1
  status=$?
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$WORK/screen.raw" | tr -d '\r' > "$WORK/screen"
}

# ---- Cases ------------------------------------------------------------------------------

case_help_at_the_prompt() {
  at_prompt lintark --help
  expect_status 0
  grep -q '^usage: lintark' "$WORK/stdout" || fail "no usage on standard output: $(cat "$WORK/stdout")"
  [ -s "$WORK/stderr" ] && fail "standard error: $(cat "$WORK/stderr")"
}

# The forms whose text holds 8-bit bytes, which must arrive unchanged, and one form of ASCII:
# the text as the form's bytes, and with --utf8 as UTF-8 from the ANSI code page 1252.
case_text_at_the_prompt() {
  local form name count=0
  for form in "$CORPUS"/binary/*; do
    "$NATIVE" --text "$form" > "$WORK/native.txt" 2>/dev/null || continue
    if [ "$count" -gt 0 ] && ! LC_ALL=C grep -q $'[\x80-\xff]' "$WORK/native.txt"; then
      continue
    fi
    "$NATIVE" --text --utf8=1252 "$form" > "$WORK/native-utf8.txt" ||
      fail "$(basename "$form"): the native --utf8=1252 failed"
    name=$(basename "$form")
    at_prompt lintark --text "$(win "$form")"
    expect_text "$name" "$WORK/native.txt"
    at_prompt lintark --text --utf8 "$(win "$form")"
    expect_text "$name --utf8" "$WORK/native-utf8.txt"
    count=$((count + 1))
    [ "$count" -lt 6 ] || break
  done
  [ "$count" = 6 ] || fail "only $count corpus forms"
}

# A text at the prompt: exit code 0, the expected bytes, nothing on standard error.
expect_text() {
  local name=$1 expected=$2
  expect_status 0
  [ -s "$WORK/stdout" ] || fail "$name: no text"
  expect_same_file "$WORK/stdout" "$expected" "$name"
  [ -s "$WORK/stderr" ] && fail "$name: standard error: $(cat "$WORK/stderr")"
}

# At the console the text is written as bytes, unconverted. The form's own bytes show as the
# console's code page (437 here, as chcp tells) shows them, not as the letters they are in the
# ANSI code page 1252, which is how the messages on standard error are shown; the UTF-8 of
# --utf8 shows as letters once the console is switched to UTF-8.
case_text_at_the_console() {
  local form console
  at_console_prompt chcp
  console=$(grep -o '[0-9]\+' "$WORK/screen" | tail -1)
  [ "$console" != 1252 ] || fail "the console's code page is the ANSI one; the case shows nothing"
  for form in "$CORPUS"/binary/*; do
    "$NATIVE" --text "$form" 2>/dev/null | tr -d '\r' > "$WORK/native.txt" || continue
    LC_ALL=C grep -q $'[\x80-\xff]' "$WORK/native.txt" && break
  done
  "$NATIVE" --text --utf8=1252 "$form" | tr -d '\r' > "$WORK/native-utf8.txt"
  iconv -f "CP$console" -t UTF-8 "$WORK/native.txt" > "$WORK/native-as-console.txt" ||
    fail "iconv cannot show the text as code page '$console'"

  at_console_prompt lintark --text "$(win "$form")"
  expect_lines_on_screen "$(basename "$form")" "$WORK/native-as-console.txt"
  at_console_prompt chcp 65001 '>nul' '&' lintark --text --utf8 "$(win "$form")"
  expect_lines_on_screen "$(basename "$form") --utf8" "$WORK/native-utf8.txt"
}

# Exit code 0, and every short line of `expected` that is not ASCII is on the console. Short
# lines only, without their indentation: the console wraps long lines and moves the cursor
# over leading blanks instead of writing them.
expect_lines_on_screen() {
  local name=$1 expected=$2 line count=0
  expect_status 0
  while IFS= read -r line; do
    grep -qF -- "$line" "$WORK/screen" || fail "$name: not on the console: $line"
    count=$((count + 1))
  done < <(LC_ALL=C grep -a $'[\x80-\xff]' "$expected" | sed 's/^ *//' |
           grep -x '.\{1,60\}')
  [ "$count" -gt 0 ] || fail "$name: no short line of 8-bit text to look for"
}

# "lintark" at the prompt starts the console program, "lintark.exe" the windowed one: the
# failure box of a comparison run names the module that showed it.
case_the_prompt_starts_the_console_program() {
  wine reg delete 'HKLM\Software\Quorvane' /f >/dev/null 2>&1
  local typed module
  for typed in lintark:lintark.com lintark.com:lintark.com lintark.exe:lintark.exe; do
    module=${typed#*:}
    (cd "$PROGRAMS" && WINEDEBUG=+relay wine cmd /c "${typed%%:*}" a.dfm b.dfm) \
      > "$WORK/stdout" 2> "$WORK/stderr"
    status=$?
    expect_status 1
    grep -aq "Call user32.MessageBoxA(00000000,[0-9a-f]* \"Exception Exception im Modul ${module//./\\.} bei [0-9A-F]\{8\}\.\\\\nLintark: Could not locate Murrelix\.\"" \
      "$WORK/stderr" || fail "${typed%%:*}: no error box of $module"
  done
}

# Messages reach the console in its own code page: the path and the fixed text, bytes of the
# ANSI code page 1252, show as the letters they are (Wine's console shows them as UTF-8 here).
case_messages_in_the_console_code_page() {
  at_console_prompt lintark --text 'Müller.dfm'
  expect_status 1
  grep -q 'Müller\.dfm' "$WORK/screen" || fail "the path as the console shows it: $(cat "$WORK/screen")"
  grep -q 'geöffnet' "$WORK/screen" || fail "the message as the console shows it: $(cat "$WORK/screen")"

  # Redirected into a file, the same message keeps the bytes of the ANSI code page.
  at_prompt lintark --text 'Müller.dfm'
  expect_status 1
  LC_ALL=C grep -q $'M\xfcller\\.dfm' "$WORK/stderr" || fail "the path in the file: $(cat "$WORK/stderr")"
  LC_ALL=C grep -q $'ge\xf6ffnet' "$WORK/stderr" || fail "the message in the file: $(cat "$WORK/stderr")"
}

e2e_main "$@"
