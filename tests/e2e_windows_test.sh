#!/usr/bin/env bash
# End-to-end tests of the Windows program under Wine: the real lintark.exe (or the console
# program lintark.com, which must pass every case alike) on real files in a
# 32-bit prefix, with a comparison tool of the tests' own and the registry set for each case.
# The error box is read from Wine's relay log of user32.MessageBoxA.
#   e2e_windows_test.sh LINTARK_PROGRAM HELPERS_DIR PREFIX NATIVE_LINTARK EXAMPLES_DIR CORPUS_DIR CASE
#   e2e_windows_test.sh --list
# The cases share the prefix's registry and temporary folder: run them one at a time.
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
HELPERS=${2:-}
PREFIX=${3:-}
NATIVE=${4:-}
EXAMPLES=${5:-}
CORPUS=${6:-}

# Wine takes its ANSI code page from the locale: C.UTF-8 gives 1252 without double-byte text.
WINE_LOCALE=C.UTF-8

# The prefix, its temporary folder and the folders of one case, each with a blank in its name.
prepare_case() {
  prepare_wine "$PREFIX" "$NATIVE"

  # The temporary folder the prefix gives every program.
  TEMP_DIR="$PREFIX/drive_c/Lintark Temp"
  TEMP_WIN='C:\Lintark Temp\'
  [ -d "$TEMP_DIR" ] || { echo "FAIL [$CASE]: the prefix has no folder $TEMP_DIR" >&2; exit 1; }
  rm -rf "$TEMP_DIR"/*.~fm

  PROGRAM_NAME=$(basename "$LINTARK")
  WORK="$(dirname "$LINTARK")/e2e/$PROGRAM_NAME/$CASE"
  rm -rf "$WORK"
  FORMS="$WORK/my forms"
  BASE="$WORK/Revision Tools"
  RECORD="$WORK/tool record"
  mkdir -p "$FORMS" "$BASE/System" "$RECORD" "$WORK/program folder"
  # The program runs from a folder with a blank in its name too.
  cp "$LINTARK" "$WORK/program folder/$PROGRAM_NAME"
  LINTARK="$WORK/program folder/$PROGRAM_NAME"
  cp "$EXAMPLES/Order_old.dfm" "$EXAMPLES/Order.dfm" "$FORMS/"
  OLD_WIN=$(win "$FORMS/Order_old.dfm")
  NEW_WIN=$(win "$FORMS/Order.dfm")
  export LINTARK_RECORD_DIR
  LINTARK_RECORD_DIR=$(win "$RECORD")
}

# The key is left out again after every case; a case that passed leaves no folder behind.
finish_case() {
  set_registry --none
  if [ "$failures" = 0 ]; then rm -rf "$WORK"; fi
}

# The text the native program writes for a form file.
native_text() { "$NATIVE" --text "$1" 2>/dev/null; }

# Puts the given tool (record_tool or failing_tool) in place as Murrelix.EXE below a base.
install_tool() {
  mkdir -p "$2/System"
  cp "$HELPERS/$1.exe" "$2/System/Murrelix.EXE"
}

# Replaces the product's registry key by one with the given value lines (.reg syntax); with
# the single argument --none the key is left out.
set_registry() {
  {
    printf 'REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]\r\n\r\n'
    if [ "${1:-}" != --none ]; then
      printf '[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n'
      local line
      for line in "$@"; do printf '%s\r\n' "$line"; done
    fi
  } > "$WORK/registry.reg"
  wine reg import "$(win "$WORK/registry.reg")" >/dev/null 2>&1 || fail "registry import failed"
}

program_base_is() { set_registry "\"ProgramBase\"=$(reg_text "$1")"; }

# Runs the program with the relay log of the error box on standard error.
run_lintark() {
  (cd "$WORK" && LC_ALL=$WINE_LOCALE WINEDEBUG=+relay wine "$LINTARK" "$@") > "$WORK/stdout" \
    2> "$WORK/stderr"
  status=$?
}

# As run_lintark, ended after the given seconds: a run still waiting then is a failure.
run_lintark_within() {
  local seconds=$1
  shift
  (cd "$WORK" && LC_ALL=$WINE_LOCALE WINEDEBUG=+relay timeout "$seconds" wine "$LINTARK" "$@") \
    > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  [ "$status" != 124 ] || fail "the run still waited after $seconds s"
}

# Runs the program with one of the options, which show no box: standard output in win.txt,
# standard error in win.err.
run_option() {
  (cd "$WORK" && wine "$LINTARK" "$@") > "$WORK/win.txt" 2> "$WORK/win.err"
  status=$?
}

# Runs the program through the launcher with an exact command line.
launch_lintark() {
  local command_line=$1
  (cd "$FORMS" && LINTARK_LAUNCH_COMMAND_LINE=$command_line WINEDEBUG=+relay \
    wine "$HELPERS/launcher.exe" "$(win "$LINTARK")") > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
}

# The texts of every error box shown, one line each, as the relay log writes them (C-escaped).
box_calls() {
  sed -n 's/^.*Call user32\.MessageBoxA(00000000,[0-9a-f]* "\(.*\)",[0-9a-f]* "Anwendungsfehler",00002010) ret=.*$/\1/p' \
    "$WORK/stderr"
}

expect_no_box() {
  [ -z "$(box_calls)" ] || fail "an error box: $(box_calls)"
  grep -aq 'Call user32.MessageBoxA' "$WORK/stderr" &&
    fail "a MessageBoxA call: $(grep -a 'Call user32.MessageBoxA' "$WORK/stderr")"
}

# Exactly one box with title "Anwendungsfehler" and flags 0x2010, whose first line names the
# class, the program's module and an offset of 8 upper-case hex digits, and whose second
# line is the message (bytes in the ANSI code page) with its period; then exit code 1.
expect_box() {
  local class=$1 message=$2 calls text first rest
  expect_status 1
  calls=$(box_calls)
  if [ -z "$calls" ] || [ "$(printf '%s\n' "$calls" | wc -l)" != 1 ]; then
    fail "expected one error box, the relay log has: $(grep -ac 'Call user32.MessageBoxA' "$WORK/stderr") calls"
    return
  fi
  text=$(printf '%b' "${calls//\\\"/\"}")
  first=${text%%$'\n'*}
  rest=${text#*$'\n'}
  [[ $first =~ ^Exception\ $class\ im\ Modul\ ${PROGRAM_NAME//./\\.}\ bei\ [0-9A-F]{8}\.$ ]] ||
    fail "box first line: '$first', expected class $class"
  [ "$rest" = "$message" ] || fail "box message: '$rest', expected '$message'"
}

open_error() { printf 'Datei %s kann nicht ge\xf6ffnet werden.' "$1"; }

# The names of the text files in the temporary folder, one line each, sorted.
expect_text_files() {
  local expected actual
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort)
  actual=$(cd "$TEMP_DIR" && find . -maxdepth 1 -name '*.~fm' -printf '%f\n' | LC_ALL=C sort)
  [ "$actual" = "$expected" ] ||
    fail "text files left: [$(echo $actual)], expected [$(echo $expected)]"
}

# The comparison tool's command line as it recorded it.
expect_tool_command_line() {
  local actual
  [ -f "$RECORD/command_line.txt" ] || { fail "the comparison tool did not run"; return; }
  actual=$(cat "$RECORD/command_line.txt")
  [ "$actual" = "$1" ] || fail "tool command line: $actual, expected $1"
}

# A complete run: the tool got both texts, the native program's texts byte for byte, and
# the text files are gone afterwards (but for those named after the forms, another run's).
expect_complete_run() {
  local first_form=$1 second_form=$2
  shift 2
  expect_status 0
  expect_no_box
  [ -f "$RECORD/first.txt" ] && [ -f "$RECORD/second.txt" ] || fail "the tool got no texts"
  native_text "$first_form" > "$WORK/first.expected"
  native_text "$second_form" > "$WORK/second.expected"
  [ -s "$WORK/first.expected" ] || fail "no native text of $first_form"
  expect_same_file "$RECORD/first.txt" "$WORK/first.expected" "first text"
  expect_same_file "$RECORD/second.txt" "$WORK/second.expected" "second text"
  expect_text_files "$@"
}

tool_line() { printf '"%s\\System\\Murrelix.EXE" "%s%s" "%s%s"' "$1" "$TEMP_WIN" "$2" "$TEMP_WIN" "$3"; }

# ---- Cases ------------------------------------------------------------------------------

case_text_mode() {
  local form count=0 name
  for form in "$CORPUS"/binary/*; do
    name=$(basename "$form")
    run_option --text "$(win "$form")"
    "$NATIVE" --text "$form" > "$WORK/native.txt" 2> "$WORK/native.err"
    local native_status=$?
    [ "$status" = "$native_status" ] || fail "$name: exit code $status, native $native_status"
    expect_same_file "$WORK/win.txt" "$WORK/native.txt" "$name"
    if [ "$native_status" = 0 ]; then
      [ -s "$WORK/win.txt" ] || fail "$name: no text"
      [ -s "$WORK/win.err" ] && fail "$name: standard error: $(cat "$WORK/win.err")"
    fi
    count=$((count + 1))
  done
  [ "$count" -ge 100 ] || fail "only $count corpus forms"

  # A bare form stream: the form file without its resource header.
  bare_form_stream "$FORMS/Order.dfm" > "$FORMS/Order.stream"
  run_option --text --stream "$(win "$FORMS/Order.stream")"
  expect_status 0
  native_text "$FORMS/Order.dfm" > "$WORK/native.txt"
  expect_same_file "$WORK/win.txt" "$WORK/native.txt" "bare stream"
}

# A failure of the text mode: exit code 1 and exactly this one line on standard error.
expect_standard_error_line() {
  expect_status 1
  [ "$(cat "$WORK/win.err"; printf x)" = "$1"$'\n'x ] ||
    fail "standard error: '$(cat "$WORK/win.err")', expected '$1'"
}

case_text_mode_failures() {
  local missing="$FORMS/no such form.dfm"
  run_option --text "$(win "$missing")"
  expect_standard_error_line "lintark: $(win "$missing"): $(open_error "$(win "$missing")" | sed 's/\.$//'): File not found (EFOpenError)"
  [ -s "$WORK/win.txt" ] && fail "text for a missing form"

  # A form cut short: the text up to the cut, then the read failure.
  head -c 300 "$FORMS/Order.dfm" > "$FORMS/Order cut.dfm"
  run_option --text "$(win "$FORMS/Order cut.dfm")"
  expect_standard_error_line "lintark: $(win "$FORMS/Order cut.dfm"): Stream-Read-Fehler (EReadError at byte 300)"
  native_text "$FORMS/Order cut.dfm" > "$WORK/native.txt"
  [ -s "$WORK/native.txt" ] || fail "the cut form gives no partial text"
  expect_same_file "$WORK/win.txt" "$WORK/native.txt" "partial text"

  # Standard input is read whole first, so the header step can move back in it.
  run_option --text - < "$FORMS/Order cut.dfm"
  expect_standard_error_line "lintark: standard input: Stream-Read-Fehler (EReadError at byte 300)"
  expect_same_file "$WORK/win.txt" "$WORK/native.txt" "partial text from standard input"
  cat "$FORMS/Order.dfm" | run_option --text -
  native_text "$FORMS/Order.dfm" > "$WORK/native.txt"
  expect_same_file "$WORK/win.txt" "$WORK/native.txt" "text from a pipe"

  run_option --text
  expect_status 2
  grep -q '^usage: lintark .*--text' "$WORK/win.err" || fail "no usage text: $(cat "$WORK/win.err")"
  run_option --version
  expect_status 0
  grep -qx 'lintark [0-9]*\.[0-9]*\.[0-9]*' "$WORK/win.txt" || fail "version: $(cat "$WORK/win.txt")"
}

# The converter for version control and the check give what the native program gives: some
# text and exit code 0 for every file, findings and exit code 1 for damaged forms.
case_textconv_and_check() {
  cp "$FORMS/Order.dfm" "$WORK/Order.dfm"
  head -c 300 "$FORMS/Order.dfm" > "$WORK/Cut.dfm"
  printf 'object F: TF\r\n<<<<<<< HEAD\r\n  Left = 1\r\n=======\r\n  Left = 2\r\n>>>>>>> b\r\nend\r\n' \
    > "$WORK/Merged.dfm"
  printf 'object F: TF\r\n  Left = 1\r\n  Left = 2\r\nend\r\n' > "$WORK/Twice.dfm"
  local name
  for name in Order.dfm Cut.dfm Merged.dfm; do
    run_option --textconv "$name"
    expect_status 0
    (cd "$WORK" && "$NATIVE" --textconv "$name") > "$WORK/native.txt"
    expect_same_file "$WORK/win.txt" "$WORK/native.txt" "--textconv $name"
  done
  run_option --check Order.dfm
  expect_status 0
  [ -s "$WORK/win.txt" ] && fail "--check of a sound form: $(cat "$WORK/win.txt")"
  run_option --check Order.dfm Cut.dfm Merged.dfm Twice.dfm
  expect_status 1
  (cd "$WORK" && "$NATIVE" --check Order.dfm Cut.dfm Merged.dfm Twice.dfm) > "$WORK/native.txt"
  expect_same_file "$WORK/win.txt" "$WORK/native.txt" "--check"
  grep -qx "Twice.dfm:3: property Left set twice (first at line 2)" "$WORK/win.txt" ||
    fail "--check: $(cat "$WORK/win.txt")"
}

# A binary form and the text form of the same form compare without a difference, and
# --binary writes the designer's bytes, as the native program does.
case_binary_form_against_its_text_form() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  native_text "$FORMS/Order.dfm" | tr -d '\r' > "$FORMS/Order as text.dfm"
  run_lintark "$NEW_WIN" "$(win "$FORMS/Order as text.dfm")"
  expect_complete_run "$FORMS/Order.dfm" "$FORMS/Order as text.dfm"
  expect_same_file "$RECORD/first.txt" "$RECORD/second.txt" "text form against binary form"

  run_lintark --binary "$(win "$FORMS/Order as text.dfm")" "$(win "$FORMS/Order again.dfm")"
  expect_status 0
  expect_no_box
  expect_same_file "$FORMS/Order again.dfm" "$FORMS/Order.dfm" "--binary of the text form"
  "$NATIVE" --binary "$FORMS/Order as text.dfm" "$WORK/native.dfm"
  expect_same_file "$FORMS/Order again.dfm" "$WORK/native.dfm" "--binary against the native program"
  [ -z "$(cd "$FORMS" && ls -A | grep -i '\.tmp$')" ] || fail "a temporary file is left: $(ls -A "$FORMS")"
}

case_complete_run() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_complete_run "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_tool_command_line "$(tool_line "$(win "$BASE")" Order_old.~fm Order.~fm)"
}

case_tool_status_is_not_the_exit_code() {
  install_tool failing_tool "$BASE"
  program_base_is "$(win "$BASE")"
  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_complete_run "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
}

case_same_name_part_twice() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  mkdir -p "$WORK/A" "$WORK/B"
  cp "$FORMS/Order_old.dfm" "$WORK/A/Main.dfm"
  cp "$FORMS/Order.dfm" "$WORK/B/Main.dfm"
  run_lintark "$(win "$WORK/A/Main.dfm")" "$(win "$WORK/B/Main.dfm")"
  # The second text gets a name of its own, so the tool sees both versions.
  expect_complete_run "$WORK/A/Main.dfm" "$WORK/B/Main.dfm"
  expect_tool_command_line "$(tool_line "$(win "$BASE")" Main.~fm "Main (2).~fm")"

  # Windows names are the same in any letter case.
  rm -rf "$RECORD"/*
  mv "$WORK/B/Main.dfm" "$WORK/B/MAIN.DFM"
  run_lintark "$(win "$WORK/A/Main.dfm")" "$(win "$WORK/B/MAIN.DFM")"
  expect_complete_run "$WORK/A/Main.dfm" "$WORK/B/MAIN.DFM"
  expect_tool_command_line "$(tool_line "$(win "$BASE")" Main.~fm "MAIN (2).~fm")"
}

# What git and Mercurial hand over: paths written with "/", and the null device for the side
# of an added or deleted form.
case_version_control_arguments() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  local old new
  old=$(win "$FORMS/Order_old.dfm" | tr '\\' /)
  new=$(win "$FORMS/Order.dfm" | tr '\\' /)
  native_text "$FORMS/Order_old.dfm" > "$WORK/old.expected"
  native_text "$FORMS/Order.dfm" > "$WORK/new.expected"
  : > "$WORK/empty.expected"
  local -a rows=(
    # first | second | the two text files the tool gets | their contents
    "$old|$new|Order_old.~fm|Order.~fm|old|new"
    "nul|$new|Order.~fm|Order (2).~fm|empty|new"
    "/dev/null|$new|Order.~fm|Order (2).~fm|empty|new"
    "$new|NUL|Order.~fm|Order (2).~fm|new|empty"
  )
  local row first second first_text second_text first_content second_content
  for row in "${rows[@]}"; do
    IFS='|' read -r first second first_text second_text first_content second_content <<< "$row"
    rm -rf "$RECORD"/*
    run_lintark "$first" "$second"
    CASE="version_control_arguments: $first $second"
    expect_status 0
    expect_tool_command_line "$(tool_line "$(win "$BASE")" "$first_text" "$second_text")"
    expect_same_file "$RECORD/first.txt" "$WORK/$first_content.expected" "first text"
    expect_same_file "$RECORD/second.txt" "$WORK/$second_content.expected" "second text"
  done
  CASE=version_control_arguments
  expect_text_files
}

# The Subversion wrapper beside the program, with the arguments Subversion passes: labels
# with a tab, a pristine copy without the form's name, an empty file for an added form.
case_svn_wrapper() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  # cmd /c takes a quoted script path apart, so this folder has no blank in its name.
  local folder="$WORK/svn-client"
  mkdir -p "$folder"
  rm -rf "$TEMP_DIR"/lintark-svn-*
  cp "$LINTARK" "$folder/lintark.exe"
  cp "$(dirname "$0")/../packaging/lintark-svn-diff.cmd" "$folder/"
  cp "$FORMS/Order_old.dfm" "$WORK/pristine.svn-base"
  : > "$WORK/empty"
  native_text "$FORMS/Order_old.dfm" > "$WORK/old.expected"
  native_text "$FORMS/Order.dfm" > "$WORK/new.expected"
  : > "$WORK/empty.expected"
  local -a rows=(
    # old file | old label | the two text files the tool gets | their contents
    "$WORK/pristine.svn-base|Order.dfm	(revision 1)|Order.~fm|Order (2).~fm|old"
    "$WORK/empty|Order.dfm	(nonexistent)|Order.~fm|Order (2).~fm|empty"
  )
  local row old label first_text second_text content
  for row in "${rows[@]}"; do
    IFS='|' read -r old label first_text second_text content <<< "$row"
    CASE="svn_wrapper: $label"
    rm -rf "$RECORD"/*
    (cd "$WORK" && LC_ALL=$WINE_LOCALE wine cmd /c "$(win "$folder/lintark-svn-diff.cmd")" -u \
      -L "$label" -L "Order.dfm	(working copy)" "$(win "$old")" "$(win "$FORMS/Order.dfm")") \
      > "$WORK/stdout" 2> "$WORK/stderr"
    status=$?
    expect_status 0
    [ -f "$RECORD/command_line.txt" ] || { fail "the tool did not run: $(cat "$WORK/stderr")"; continue; }
    grep -q "Order.~fm\" \".*Order (2).~fm\"$" "$RECORD/command_line.txt" ||
      fail "tool command line: $(cat "$RECORD/command_line.txt")"
    expect_same_file "$RECORD/first.txt" "$WORK/$content.expected" "first text"
    expect_same_file "$RECORD/second.txt" "$WORK/new.expected" "second text"
  done
  CASE=svn_wrapper
  expect_text_files
  [ -z "$(find "$TEMP_DIR" -maxdepth 1 -name 'lintark-svn-*')" ] || fail "the wrapper left its copies"
}

case_registry_trailing_backslash() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")\\"
  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_complete_run "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_tool_command_line "$(tool_line "$(win "$BASE")\\" Order_old.~fm Order.~fm)"
}

case_registry_expand_string_kept() {
  # The tool sits in a folder really named %LINTARK_BASE%; expanding it would miss the tool.
  local base="$WORK/%LINTARK_BASE%"
  install_tool record_tool "$base"
  set_registry "\"ProgramBase\"=$(reg_hex 2 "$(win "$base")")"
  LINTARK_BASE=elsewhere run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_complete_run "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_tool_command_line "$(tool_line "$(win "$base")" Order_old.~fm Order.~fm)"
}

case_registry_value_cut_at_nul() {
  install_tool record_tool "$BASE"
  set_registry "\"ProgramBase\"=$(reg_hex 1 "$(win "$BASE")" "\\elsewhere")"
  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_complete_run "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_tool_command_line "$(tool_line "$(win "$BASE")" Order_old.~fm Order.~fm)"
}

case_registry_not_a_string() {
  local value
  for value in 'dword:0000002a' "$(reg_hex 7 "$(win "$BASE")")"; do
    set_registry "\"ProgramBase\"=$value"
    run_lintark "$OLD_WIN" "$NEW_WIN"
    expect_box ERegistryException $'Ung\xfcltiger Datentyp f\xfcr \'ProgramBase\'.'
    expect_text_files
  done
}

case_registry_missing_key() {
  set_registry --none
  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_box Exception "Lintark: Could not locate Murrelix."
  expect_text_files
  run_lintark
  expect_box Exception "Lintark: Could not locate Murrelix."
}

case_registry_empty_or_missing_value() {
  local lines
  for lines in '"ProgramBase"=""' '"Other"="x"' '"ProgramBase"="  "'; do
    set_registry "$lines"
    rm -rf "$TEMP_DIR"/*.~fm
    run_lintark "$OLD_WIN" "$NEW_WIN"
    # The tool path is then \System\Murrelix.EXE (after the blanks), which names no program.
    expect_box Exception "Lintark: CreateProcess failed!."
    expect_text_files Order_old.~fm Order.~fm
  done
}

case_run_failures() {
  program_base_is "$(win "$BASE")"  # no tool in it

  run_lintark
  expect_box Exception "Lintark: The file extension has to be 'dfm'."
  expect_text_files

  cp "$FORMS/Order.dfm" "$FORMS/Order.txt"
  run_lintark "$(win "$FORMS/Order.txt")" "$OLD_WIN"
  expect_box Exception "Lintark: The file extension has to be 'dfm'."
  expect_text_files

  # The path stands in the message as the program got it: in the ANSI code page (ü is FC).
  run_lintark "$(win "$FORMS/Müller.dfm")" "$NEW_WIN"
  expect_box EFOpenError "$(open_error "$(win "$FORMS")"$'\\M\xfcller.dfm')"
  expect_text_files

  run_lintark "$OLD_WIN" "$(win "$FORMS/Missing.dfm")"
  expect_box EFOpenError "$(open_error "$(win "$FORMS/Missing.dfm")")"
  expect_text_files Order_old.~fm
  rm -f "$TEMP_DIR"/*.~fm

  run_lintark "$OLD_WIN"
  expect_box EFOpenError "$(open_error "")"
  expect_text_files Order_old.~fm
  rm -f "$TEMP_DIR"/*.~fm

  # A broken form leaves the text written up to the failure.
  head -c 300 "$FORMS/Order.dfm" > "$FORMS/Cut.dfm"
  run_lintark "$(win "$FORMS/Cut.dfm")" "$NEW_WIN"
  expect_box EReadError "Stream-Read-Fehler."
  expect_text_files Cut.~fm
  native_text "$FORMS/Cut.dfm" > "$WORK/cut.expected"
  [ -s "$WORK/cut.expected" ] || fail "the cut form gives no partial text"
  expect_same_file "$TEMP_DIR/Cut.~fm" "$WORK/cut.expected" "partial text file"
  rm -f "$TEMP_DIR"/*.~fm

  # A folder in the text file's place.
  mkdir "$TEMP_DIR/Order_old.~fm"
  run_lintark "$OLD_WIN" "$NEW_WIN"
  rmdir "$TEMP_DIR/Order_old.~fm"
  expect_box EFCreateError "Datei ${TEMP_WIN}Order_old.~fm kann nicht erstellt werden."
  expect_text_files

  run_lintark "$OLD_WIN" "$NEW_WIN"
  expect_box Exception "Lintark: CreateProcess failed!."
  expect_text_files Order_old.~fm Order.~fm
}

case_quoted_arguments() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  mkdir -p "$WORK/My Forms"
  cp "$FORMS/Order_old.dfm" "$WORK/My Forms/a.dfm"
  cp "$FORMS/Order.dfm" "$FORMS/b.dfm"  # found in the current folder
  local program folder command_line
  program=$(win "$LINTARK")
  folder=$(win "$WORK")  # holds no blank, so it can stand unquoted
  for command_line in \
    "\"$program\" \"$folder\\My Forms\\a.dfm\" b.dfm" \
    "\"$program\" $folder\\\"My Forms\"\\a.dfm b.dfm" \
    "\"$program\" \"\" \"$folder\\My Forms\\a.dfm\" b.dfm" \
    "\"$program\" \"$folder\\My Forms\\a.dfm\" b.dfm third.dfm"; do
    rm -f "$RECORD"/*
    launch_lintark "$command_line"
    expect_complete_run "$WORK/My Forms/a.dfm" "$FORMS/b.dfm"
    expect_tool_command_line "$(tool_line "$(win "$BASE")" a.~fm b.~fm)"
  done
}

case_double_byte_file_name() {
  # In code page 932 the name 表 is the bytes 95 5C: its second byte equals the backslash and
  # must not end the folder part.
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  cp "$FORMS/Order_old.dfm" "$FORMS/表.dfm"
  # Wine needs the Japanese locale on Linux too, or it takes file names and arguments for ASCII.
  mkdir -p "$WORK/locales"
  localedef -i ja_JP -f UTF-8 "$WORK/locales/ja_JP.UTF-8" >/dev/null 2>&1 ||
    { fail "localedef cannot make the ja_JP.UTF-8 locale (package locales)"; return; }
  export LOCPATH="$WORK/locales"
  WINE_LOCALE=ja_JP.UTF-8 run_lintark "$(win "$FORMS/表.dfm")" "$NEW_WIN"
  expect_complete_run "$FORMS/表.dfm" "$FORMS/Order.dfm"
  expect_tool_command_line "$(tool_line "$(win "$BASE")" $'\x95\x5c.~fm' Order.~fm)"
}

# A second run while the first one's tool shows its texts. The first run has closed its text
# file before it starts the tool, which took its copy; the second run writes its own text of
# the same name, and each tool gets the right texts.
case_two_runs_at_once_on_same_named_forms() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  mkdir -p "$WORK/A" "$WORK/B" "$WORK/first run" "$WORK/second run"
  cp "$FORMS/Order_old.dfm" "$WORK/A/Main.dfm"
  cp "$FORMS/Order.dfm" "$WORK/B/Main.dfm"
  (cd "$WORK" && LC_ALL=$WINE_LOCALE LINTARK_RECORD_DIR=$(win "$WORK/first run") \
    LINTARK_TOOL_WAIT_FOR=$(win "$WORK/first run/release") WINEDEBUG=+relay \
    wine "$LINTARK" "$(win "$WORK/A/Main.dfm")" "$NEW_WIN") > "$WORK/first stdout" \
    2> "$WORK/first stderr" &
  local first_run=$!
  await_file "$WORK/first run/taken.txt" || fail "the first run's tool did not take its texts"
  LINTARK_RECORD_DIR=$(win "$WORK/second run") run_lintark "$(win "$WORK/B/Main.dfm")" "$OLD_WIN"
  # The first run's second text is still there.
  RECORD="$WORK/second run" expect_complete_run "$WORK/B/Main.dfm" "$FORMS/Order_old.dfm" Order.~fm
  touch "$WORK/first run/release"
  wait "$first_run"
  status=$?
  mv "$WORK/first stderr" "$WORK/stderr"
  RECORD="$WORK/first run" expect_complete_run "$WORK/A/Main.dfm" "$FORMS/Order.dfm"
}

# A form file at the path of its own text file: the open form refuses the text file, and the
# form survives byte for byte.
case_form_at_its_text_path() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  cp "$FORMS/Order.dfm" "$TEMP_DIR/Keep.~fm"
  run_lintark "$OLD_WIN" "${TEMP_WIN}Keep.~fm"
  expect_box EFCreateError "Datei ${TEMP_WIN}Keep.~fm kann nicht erstellt werden."
  expect_same_file "$TEMP_DIR/Keep.~fm" "$FORMS/Order.dfm" "the form at its text path"
  [ ! -e "$RECORD/command_line.txt" ] || fail "the tool was started"
  expect_text_files Keep.~fm Order_old.~fm
}

# A leftover text given as the second form, at the first form's text path: the first text is
# refused, and both forms stay as they were.
case_form_at_the_other_forms_text_path() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  cp "$FORMS/Order.dfm" "$TEMP_DIR/Order_old.~fm"
  run_lintark "$OLD_WIN" "${TEMP_WIN}Order_old.~fm"
  expect_box EFCreateError "Datei ${TEMP_WIN}Order_old.~fm kann nicht erstellt werden."
  expect_same_file "$TEMP_DIR/Order_old.~fm" "$FORMS/Order.dfm" "the form at the other's text path"
  [ ! -e "$RECORD/command_line.txt" ] || fail "the tool was started"
  expect_text_files Order_old.~fm
}

# A name the ANSI code page cannot hold would reach the program as a look-alike, another
# file: it is refused, named, in the box for a run and on standard error for an option, and
# the look-alike file is left alone.
case_name_outside_the_code_page() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  cp "$FORMS/Order.dfm" "$FORMS/Omega.dfm"
  local folder message
  folder=$(win "$FORMS")
  message="Lintark: The name $folder\\?mega.dfm holds characters that the system's code page cannot hold"
  run_lintark "$OLD_WIN" "$folder\\Ωmega.dfm"
  expect_box Exception "$message."
  expect_text_files
  (cd "$WORK" && LC_ALL=$WINE_LOCALE wine "$LINTARK" --binary "$OLD_WIN" "$folder\\Ωmega.dfm") \
    > "$WORK/win.txt" 2> "$WORK/win.err"
  status=$?
  expect_status 1
  # One report line whose message names the output that cannot be held.
  [[ "$(cat "$WORK/win.err")" == "lintark: "*": $message (Exception"*")" ]] ||
    fail "standard error: $(cat "$WORK/win.err")"
  expect_same_file "$FORMS/Omega.dfm" "$FORMS/Order.dfm" "the look-alike file"
}

# A form named after a device opens the device: the run fails at once with a box.
case_device_name_as_form() {
  install_tool record_tool "$BASE"
  program_base_is "$(win "$BASE")"
  local form
  for form in 'AUX.dfm' 'dev\AUX.dfm' 'COM1.dfm'; do
    rm -f "$RECORD"/*
    CASE="device_name_as_form: $form" run_lintark_within 20 "$form" "$NEW_WIN"
    CASE="device_name_as_form: $form" expect_box EFOpenError "$(open_error "$form")"
    expect_text_files
  done
  [ ! -e "$RECORD/command_line.txt" ] || fail "the tool was started"
}

e2e_main "$@"
