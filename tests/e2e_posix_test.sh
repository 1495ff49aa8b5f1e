#!/usr/bin/env bash
# End-to-end tests of the native program: runs the real build/lintark with a registry file, a
# comparison tool of the tests' own and form files in folders whose names hold spaces.
#   e2e_posix_test.sh LINTARK EXAMPLES_DIR CORPUS_DIR CASE
#   e2e_posix_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
EXAMPLES=${2:-}
CORPUS=${3:-}

# Folders of one run, each with a blank in its name.
prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark e2e XXXXXX")
  chmod 755 "$WORK"
  trap 'rm -rf "$WORK"' EXIT
  FORMS="$WORK/my forms"
  TEMP="$WORK/temp folder"
  BASE="$WORK/Revision Tools"
  RECORD="$WORK/tool record"
  mkdir -p "$FORMS" "$TEMP" "$BASE/System" "$RECORD"
  cp "$EXAMPLES/Order_old.dfm" "$FORMS/Order_old.dfm"
  cp "$EXAMPLES/Order.dfm" "$FORMS/Order.dfm"
  REGISTRY="$WORK/registry file.reg"
  export TMPDIR="$TEMP" E2E_RECORD="$RECORD"
  export LINTARK_REGISTRY="$REGISTRY"
}

# The tool records the path it was started from and its arguments, and keeps copies of both
# texts; it ends with $E2E_TOOL_STATUS.
install_recording_tool() {
  local tool=${1:-"$BASE/System/Murrelix.EXE"}
  mkdir -p "$(dirname "$tool")"
  cat > "$tool" <<'TOOL'
#!/bin/sh
printf '%s\n' "$0" "$#" "$@" > "$E2E_RECORD/args"
cp "$1" "$E2E_RECORD/first.txt"
cp "$2" "$E2E_RECORD/second.txt"
exit "${E2E_TOOL_STATUS:-0}"
TOOL
  chmod 755 "$tool"
}

# Writes a registry file whose Veldrake key holds the given value lines.
write_registry() {
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n'
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } > "$REGISTRY"
}

program_base_is() { write_registry "\"ProgramBase\"=$(reg_text "$1")"; }

run_lintark() {
  "$LINTARK" "$@" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
}

# The error box on standard error: its title, then the class, module and offset, then the
# message with its period.
# A failed run's box on standard error: the title, the heading and the message, then perhaps
# one line of what the message leaves out. With a third argument, that line must be it
# ("none": there must be none).
expect_box() {
  local class=$1 message=$2 detail=${3:-}
  expect_status 1
  local lines
  lines=$(wc -l < "$WORK/stderr")
  if [ "$detail" = none ]; then
    [ "$lines" = 3 ] || fail "box of $lines lines: $(cat "$WORK/stderr")"
  elif [ -n "$detail" ]; then
    # The lines beneath the box, "\n" between two.
    detail=$(printf '%b' "$detail")
    [ "$lines" = $((3 + $(wc -l <<< "$detail"))) ] || fail "box of $lines lines: $(cat "$WORK/stderr")"
    [ "$(sed -n '4,$p' "$WORK/stderr")" = "$detail" ] ||
      fail "the lines beneath the box: $(sed -n '4,$p' "$WORK/stderr"), expected $detail"
  else
    [ "$lines" = 3 ] || { [ "$lines" = 4 ] && sed -n 4p "$WORK/stderr" | grep -q '^lintark: '; } ||
      fail "box of $lines lines: $(cat "$WORK/stderr")"
  fi
  [ "$(sed -n 1p "$WORK/stderr")" = "Anwendungsfehler" ] || fail "box title: $(sed -n 1p "$WORK/stderr")"
  sed -n 2p "$WORK/stderr" | grep -Eqx "Exception $class im Modul lintark bei [0-9A-F]{8}\." ||
    fail "box heading: $(sed -n 2p "$WORK/stderr")"
  [ "$(sed -n 3p "$WORK/stderr")" = "$message" ] || fail "box message: $(sed -n 3p "$WORK/stderr"), expected $message"
  [ ! -s "$WORK/stdout" ] || fail "standard output is not empty"
}

expect_text_files() {
  local expected=$1 actual
  actual=$(cd "$TEMP" && ls -A | tr '\n' ' ')
  [ "$actual" = "$expected" ] || fail "temporary folder holds '$actual', expected '$expected'"
}

expect_tool_not_started() {
  [ ! -e "$RECORD/args" ] || fail "the tool was started"
}

text_of() { "$LINTARK" --text "$1"; }

# A tool that keeps copies of both texts, records its arguments as the mark that it has
# started, and then runs until a file "release" appears in its record folder (at most 30 s);
# it marks its end with a file "ended".
install_waiting_tool() {
  cat > "$BASE/System/Murrelix.EXE" <<'TOOL'
#!/bin/sh
cp "$1" "$E2E_RECORD/first.txt"
cp "$2" "$E2E_RECORD/second.txt"
printf '%s\n' "$0" "$#" "$@" > "$E2E_RECORD/args"
i=0
while [ ! -e "$E2E_RECORD/release" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done
touch "$E2E_RECORD/ended"
TOOL
  chmod 755 "$BASE/System/Murrelix.EXE"
}

# Runs the program, ending it after 10 s: a run that waits on a pipe or device is a failure.
run_lintark_promptly() {
  timeout 10 "$LINTARK" "$@" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  [ "$status" != 124 ] || fail "the run still waited after 10 s"
}

# ---- Cases ---------------------------------------------------------------------------------

case_complete_run() {
  install_recording_tool
  program_base_is "$BASE"
  local cwd="$WORK/current folder"
  mkdir -p "$cwd"
  (cd "$cwd" && "$LINTARK" "$FORMS/Order_old.dfm" "$FORMS/Order.dfm" > "$WORK/stdout" 2> "$WORK/stderr")
  status=$?
  expect_status 0
  [ ! -s "$WORK/stderr" ] && [ ! -s "$WORK/stdout" ] || fail "output of a complete run: $(cat "$WORK/stderr")"
  printf '%s\n' "$BASE/System/Murrelix.EXE" 2 "$TEMP/Order_old.~fm" "$TEMP/Order.~fm" > "$WORK/expected args"
  cmp -s "$RECORD/args" "$WORK/expected args" || fail "tool started as $(cat "$RECORD/args")"
  text_of "$FORMS/Order_old.dfm" > "$WORK/expected first"
  text_of "$FORMS/Order.dfm" > "$WORK/expected second"
  cmp -s "$RECORD/first.txt" "$WORK/expected first" || fail "first text differs from --text"
  cmp -s "$RECORD/second.txt" "$WORK/expected second" || fail "second text differs from --text"
  head -c 28 "$RECORD/first.txt" | grep -q "^object OrderForm: TOrderForm" || fail "first text: $(head -c 40 "$RECORD/first.txt")"
  expect_text_files ""
}

# The manual's symbolic link to a comparison program installed elsewhere as the tool.
case_tool_as_a_symbolic_link() {
  install_recording_tool "$WORK/installed/compare"
  mkdir -p "$BASE/System"
  ln -s "$WORK/installed/compare" "$BASE/System/Murrelix.EXE"
  program_base_is "$BASE"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "$BASE/System/Murrelix.EXE" ] ||
    fail "the tool was started as $(sed -n 1p "$RECORD/args")"
  text_of "$FORMS/Order.dfm" | cmp -s - "$RECORD/second.txt" || fail "the linked tool got another text"
}

case_corpus_form_with_blanks_in_its_name() {
  install_recording_tool
  program_base_is "$BASE"
  local form
  form=$(find "$CORPUS/binary" -name '* *.dfm' | head -n 1)
  [ -n "$form" ] || { fail "no corpus form with a blank in its name"; return; }
  run_lintark "$form" "$FORMS/Order.dfm"
  expect_status 0
  local name
  name=$(basename "$form" .dfm)
  [ "$(sed -n 3p "$RECORD/args")" = "$TEMP/$name.~fm" ] || fail "first text file $(sed -n 3p "$RECORD/args")"
  text_of "$form" > "$WORK/expected first"
  cmp -s "$RECORD/first.txt" "$WORK/expected first" || fail "corpus text differs from --text"
}

case_tool_status_is_not_the_exit_code() {
  install_recording_tool
  program_base_is "$BASE"
  E2E_TOOL_STATUS=7 run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  expect_text_files ""
}

case_same_name_part_twice() {
  install_recording_tool
  program_base_is "$BASE"
  mkdir -p "$WORK/other"
  cp "$FORMS/Order_old.dfm" "$WORK/other/Order.dfm"
  run_lintark "$FORMS/Order.dfm" "$WORK/other/Order.dfm"
  expect_status 0
  # The second text gets a name of its own, so the tool sees both versions.
  [ "$(sed -n 3,4p "$RECORD/args")" = "$TEMP/Order.~fm"$'\n'"$TEMP/Order (2).~fm" ] ||
    fail "text files $(sed -n 3,4p "$RECORD/args" | tr '\n' ' ')"
  text_of "$FORMS/Order.dfm" | cmp -s - "$RECORD/first.txt" || fail "first text"
  text_of "$FORMS/Order_old.dfm" | cmp -s - "$RECORD/second.txt" || fail "second text"
  expect_text_files ""
}

# The registry value and what becomes of it.
case_registry_trailing_slash_doubles_it() {
  install_recording_tool
  program_base_is "$BASE/"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "$BASE//System/Murrelix.EXE" ] || fail "tool path $(sed -n 1p "$RECORD/args")"
}

# hex(2) bytes in a version 5 file are UTF-16LE; the %...% stays unexpanded.
case_registry_expand_string_is_not_expanded() {
  local base="$WORK/%ProgramFiles%/Revision"
  install_recording_tool "$base/System/Murrelix.EXE"
  write_registry "\"ProgramBase\"=hex(2):$(printf '%s\0' "$base" | iconv -f UTF-8 -t UTF-16LE | reg_hex_list)"
  ProgramFiles=/nowhere run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "$base/System/Murrelix.EXE" ] || fail "tool path $(sed -n 1p "$RECORD/args")"
}

case_registry_value_cut_at_nul() {
  install_recording_tool
  write_registry "\"ProgramBase\"=$(reg_hex 1 "$BASE" AB)"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "$BASE/System/Murrelix.EXE" ] || fail "tool path $(sed -n 1p "$RECORD/args")"
}

case_registry_blanks_only_value() {
  # "  /System/Murrelix.EXE" passes the test and is used as it is: relative to the current folder.
  local cwd="$WORK/cwd"
  install_recording_tool "$cwd/  /System/Murrelix.EXE"
  program_base_is "  "
  (cd "$cwd" && "$LINTARK" "$FORMS/Order_old.dfm" "$FORMS/Order.dfm" > "$WORK/stdout" 2> "$WORK/stderr")
  status=$?
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "  /System/Murrelix.EXE" ] || fail "tool path '$(sed -n 1p "$RECORD/args")'"
}

case_registry_read_only_file() {
  install_recording_tool
  program_base_is "$BASE"
  chmod 444 "$REGISTRY"
  chmod -R a+rwX "$WORK"
  chmod 444 "$REGISTRY"
  local as_user=()
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv > /dev/null || { echo "SKIP: setpriv missing"; return; }
    # The user must reach the program through every folder above it.
    setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$LINTARK" ||
      { echo "SKIP: nobody cannot run $LINTARK"; return; }
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  "${as_user[@]}" "$LINTARK" "$FORMS/Order_old.dfm" "$FORMS/Order.dfm" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  expect_status 0
  [ "$(sed -n 1p "$RECORD/args")" = "$BASE/System/Murrelix.EXE" ] || fail "tool not started from the read-only key"
}

case_registry_failures() {
  local -a rows=(
    # what | a value line, or a whole key, or - for no file | class | message | the line beneath
    "no file|-|Exception|Lintark: Could not locate Murrelix.|lintark: no key HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake in the registry file $REGISTRY (named by LINTARK_REGISTRY): No such file or directory"
    "other key|[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Other]|Exception|Lintark: Could not locate Murrelix.|lintark: no key HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake in the registry file $REGISTRY (named by LINTARK_REGISTRY)"
    "dword value|\"ProgramBase\"=dword:00000001|ERegistryException|Ungültiger Datentyp für 'ProgramBase'.|none"
    "multi string value|\"ProgramBase\"=hex(7):41,00,00,00,00,00|ERegistryException|Ungültiger Datentyp für 'ProgramBase'.|none"
    "binary value|\"ProgramBase\"=hex:41,42|ERegistryException|Ungültiger Datentyp für 'ProgramBase'.|none"
    "no value|\"Other\"=\"x\"|Exception|Lintark: CreateProcess failed!.|lintark: the tool /System/Murrelix.EXE cannot be started: No such file or directory"
    "no tool in the folder|\"ProgramBase\"=\"$WORK/empty\"|Exception|Lintark: CreateProcess failed!.|lintark: the tool $WORK/empty/System/Murrelix.EXE cannot be started: No such file or directory"
    "a folder as tool|\"ProgramBase\"=\"$WORK/folder tool\"|Exception|Lintark: CreateProcess failed!.|lintark: the tool $WORK/folder tool/System/Murrelix.EXE cannot be started: Is a directory"
    "a tool without the execute bit|\"ProgramBase\"=\"$WORK/plain tool\"|Exception|Lintark: CreateProcess failed!.|lintark: the tool $WORK/plain tool/System/Murrelix.EXE cannot be started: Permission denied"
  )
  mkdir -p "$WORK/folder tool/System/Murrelix.EXE" "$WORK/plain tool/System"
  printf '#!/bin/sh\n' > "$WORK/plain tool/System/Murrelix.EXE"
  chmod 644 "$WORK/plain tool/System/Murrelix.EXE"
  local row what lines class message detail expected_files
  for row in "${rows[@]}"; do
    IFS='|' read -r what lines class message detail <<< "$row"
    rm -f "$REGISTRY" "$TEMP"/*
    if [[ "$lines" == "["* ]]; then
      printf 'REGEDIT4\n\n%s\n' "$lines" > "$REGISTRY"
    elif [ "$lines" != - ]; then
      write_registry "$lines"
    fi
    run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
    CASE="registry_failures: $what" expect_box "$class" "$message" "$detail"
    expected_files=""
    [[ "$message" == *CreateProcess* ]] && expected_files="Order.~fm Order_old.~fm "
    CASE="registry_failures: $what" expect_text_files "$expected_files"
  done
}

case_registry_bad_syntax() {
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\n"ProgramBase"="C:\\Apps"\n' > "$REGISTRY"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_box Exception "Lintark: registry file $REGISTRY line 4: a quoted text is not closed, or holds an escape other than \\\\ and \\\"."
  expect_text_files ""
}

# The failures of a run and the files each leaves behind.
case_run_failures() {
  install_recording_tool
  program_base_is "$BASE"
  head -c 300 "$FORMS/Order.dfm" > "$FORMS/Broken.dfm"
  printf 'not a form' > "$FORMS/Plain.dfm"
  local -a rows=(
    # what | first | second | class | message | files left | the line beneath
    "no arguments|||Exception|Lintark: The file extension has to be 'dfm'.||none"
    "wrong extension|$FORMS/Order.txt|$FORMS/Order.dfm|Exception|Lintark: The file extension has to be 'dfm'.||none"
    "extension of a folder|$FORMS.dfm/Order|$FORMS/Order.dfm|Exception|Lintark: The file extension has to be 'dfm'.||none"
    "first form missing|$FORMS/Gone.dfm|$FORMS/Order.dfm|EFOpenError|Datei $FORMS/Gone.dfm kann nicht geöffnet werden.||lintark: the form file $FORMS/Gone.dfm cannot be opened: No such file or directory"
    "second form missing|$FORMS/Order_old.dfm|$FORMS/Gone.dfm|EFOpenError|Datei $FORMS/Gone.dfm kann nicht geöffnet werden.|Order_old.~fm |lintark: the form file $FORMS/Gone.dfm cannot be opened: No such file or directory"
    "a folder as form|$FORMS/Order_old.dfm|$FORMS|EFOpenError|Datei $FORMS kann nicht geöffnet werden.|Order_old.~fm |lintark: the form file $FORMS cannot be opened: Is a directory"
    "one argument|$FORMS/Order_old.dfm||EFOpenError|Datei  kann nicht geöffnet werden.|Order_old.~fm |lintark: the form file  cannot be opened: No such file or directory\\nlintark: a comparison takes two form files, FORMFILE1 FORMFILE2; one was given"
    "second form cut short|$FORMS/Order_old.dfm|$FORMS/Broken.dfm|EReadError|Stream-Read-Fehler.|Broken.~fm Order_old.~fm |lintark: the form file that failed to read: $FORMS/Broken.dfm"
    "first file no form|$FORMS/Plain.dfm|$FORMS/Order.dfm|EInvalidImage|Ungültiges Stream-Format.|Plain.~fm |lintark: the form file that failed to read: $FORMS/Plain.dfm"
  )
  local row what first second class message files detail
  for row in "${rows[@]}"; do
    IFS='|' read -r what first second class message files detail <<< "$row"
    rm -f "$TEMP"/*
    if [ "$what" = "no arguments" ]; then
      run_lintark
    elif [ "$what" = "one argument" ]; then
      run_lintark "$first"
    else
      run_lintark "$first" "$second"
    fi
    CASE="run_failures: $what" expect_box "$class" "$message" "$detail"
    CASE="run_failures: $what" expect_text_files "$files"
  done
  expect_tool_not_started
  # The partly written text holds what was converted before the data ran out.
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Broken.dfm"
  text_of "$FORMS/Order.dfm" | head -c "$(stat -c %s "$TEMP/Broken.~fm")" | cmp -s - "$TEMP/Broken.~fm" ||
    fail "partial text is not the start of the full text"
  [ -s "$TEMP/Broken.~fm" ] || fail "partial text is empty"
}

case_text_file_cannot_be_created() {
  install_recording_tool
  program_base_is "$BASE"
  TMPDIR="$WORK/no such folder" run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_box EFCreateError "Datei $WORK/no such folder/Order_old.~fm kann nicht erstellt werden."
}

case_link_planted_at_text_file() {
  install_recording_tool
  program_base_is "$BASE"
  printf 'precious' > "$WORK/victim"
  ln -s "$WORK/victim" "$TEMP/Order.~fm"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_box EFCreateError "Datei $TEMP/Order.~fm kann nicht erstellt werden."
  [ "$(cat "$WORK/victim")" = precious ] || fail "the link's target was written"
  [ -L "$TEMP/Order.~fm" ] || fail "the link is gone"
  expect_tool_not_started
}

case_text_files_are_private() {
  install_recording_tool
  program_base_is "$BASE"
  cat > "$BASE/System/Murrelix.EXE" <<'TOOL'
#!/bin/sh
stat -c %a "$1" "$2" > "$E2E_RECORD/modes"
TOOL
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  [ "$(cat "$RECORD/modes" | tr '\n' ' ')" = "600 600 " ] || fail "text file modes $(cat "$RECORD/modes")"
}

# The text mode: text on standard output, a failure on standard error, no box.
case_text_mode() {
  run_lintark --text "$FORMS/Order.dfm"
  expect_status 0
  [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
  head -n 1 "$WORK/stdout" | cmp -s - <(printf 'object OrderForm: TOrderForm\r\n') || fail "first line $(head -n 1 "$WORK/stdout")"
  tail -c 5 "$WORK/stdout" | cmp -s - <(printf 'end\r\n') || fail "text does not end with end CR LF"
  grep -q "Discount = 3.75" "$WORK/stdout" || fail "float text missing"

  # A bare binary form stream: the same text without the resource header.
  bare_form_stream "$FORMS/Order.dfm" > "$WORK/stream.bin"
  "$LINTARK" --text --stream "$WORK/stream.bin" | cmp -s - "$WORK/stdout" || fail "--stream text differs"

  # Standard input and a pipe are read whole first, so the header step can move back.
  "$LINTARK" --text - < "$FORMS/Order.dfm" | cmp -s - "$WORK/stdout" || fail "text from standard input"
  cat "$FORMS/Order.dfm" | "$LINTARK" --text /dev/stdin | cmp -s - "$WORK/stdout" || fail "text from a pipe"

  local -a rows=(
    # what | file | the line on standard error
    "cut short|$WORK/broken.dfm|lintark: $WORK/broken.dfm: Stream-Read-Fehler (EReadError at byte 300)"
    "no form|$WORK/plain.dfm|lintark: $WORK/plain.dfm: Ungültiges Stream-Format (EInvalidImage at byte 10)"
    "missing|$WORK/gone.dfm|lintark: $WORK/gone.dfm: Datei $WORK/gone.dfm kann nicht geöffnet werden: No such file or directory (EFOpenError)"
    "a folder|$WORK|lintark: $WORK: Datei $WORK kann nicht geöffnet werden: Is a directory (EFOpenError)"
  )
  head -c 300 "$FORMS/Order.dfm" > "$WORK/broken.dfm"
  printf 'plain text' > "$WORK/plain.dfm"
  local row what file line
  for row in "${rows[@]}"; do
    IFS='|' read -r what file line <<< "$row"
    run_lintark --text "$file"
    CASE="text_mode: $what" expect_status 1
    [ "$(cat "$WORK/stderr")" = "$line" ] || fail "$what: stderr $(cat "$WORK/stderr")"
  done
  head -c 300 "$FORMS/Order.dfm" | "$LINTARK" --text - > /dev/null 2> "$WORK/stderr"
  [ "$(cat "$WORK/stderr")" = 'lintark: standard input: Stream-Read-Fehler (EReadError at byte 300)' ] ||
    fail "a form cut short on standard input: $(cat "$WORK/stderr")"
  run_lintark --text "$WORK/broken.dfm"
  [ -s "$WORK/stdout" ] || fail "no partial text on stdout"
  "$LINTARK" --text "$FORMS/Order.dfm" | head -c "$(stat -c %s "$WORK/stdout")" | cmp -s - "$WORK/stdout" ||
    fail "partial text is not the start of the full text"

  run_lintark --text
  expect_status 2
  grep -q "^usage: lintark .*--text" "$WORK/stderr" || fail "usage: $(cat "$WORK/stderr")"
}

# A binary form and the text form of the same form compare without a difference, in the run
# and through a text form written back to binary.
case_binary_form_against_its_text_form() {
  install_recording_tool
  program_base_is "$BASE"
  # The text form as a later designer stores it: LF line ends.
  text_of "$FORMS/Order.dfm" | tr -d '\r' > "$FORMS/Order as text.dfm"
  run_lintark "$FORMS/Order.dfm" "$FORMS/Order as text.dfm"
  expect_status 0
  cmp -s "$RECORD/first.txt" "$RECORD/second.txt" || fail "the two texts differ: $(diff "$RECORD/first.txt" "$RECORD/second.txt" | head -5)"
  local text_form
  text_form=$(find "$CORPUS/text" -name '*.dfm' | head -n 1)
  "$LINTARK" --binary "$text_form" "$FORMS/from text.dfm" || fail "--binary of $text_form"
  run_lintark "$FORMS/from text.dfm" "$text_form"
  expect_status 0
  cmp -s "$RECORD/first.txt" "$RECORD/second.txt" || fail "binary of a corpus text form differs from it"
}

# --binary: the file appears complete or not at all; a failure goes to standard error.
case_binary_mode() {
  text_of "$FORMS/Order.dfm" > "$WORK/Order.txt"
  run_lintark --binary "$WORK/Order.txt" "$FORMS/Order again.dfm"
  expect_status 0
  [ ! -s "$WORK/stderr" ] && [ ! -s "$WORK/stdout" ] || fail "output: $(cat "$WORK/stderr")"
  text_of "$FORMS/Order again.dfm" | cmp -s - "$WORK/Order.txt" || fail "--text of --binary differs"
  cmp -s "$FORMS/Order again.dfm" "$FORMS/Order.dfm" || fail "not the designer's bytes"
  "$LINTARK" --binary "$FORMS/Order.dfm" - | cmp -s - "$FORMS/Order.dfm" || fail "--binary to standard output"

  printf 'object Form1: TForm1\n  Caption = )\nend\n' > "$WORK/broken.txt"
  run_lintark --binary "$WORK/broken.txt" "$FORMS/Order again.dfm"
  expect_status 1
  [ "$(cat "$WORK/stderr")" = "lintark: $WORK/broken.txt: Wert erwartet in Zeile 2 (EParserError at byte 33)" ] ||
    fail "stderr: $(cat "$WORK/stderr")"
  cmp -s "$FORMS/Order again.dfm" "$FORMS/Order.dfm" || fail "a failure changed the output file"
  [ "$(cd "$FORMS" && ls -A | grep -c '~')" = 0 ] || fail "a temporary file is left: $(ls -A "$FORMS")"

  run_lintark --binary "$WORK/Order.txt" "$WORK/no folder/Order.dfm"
  expect_status 1
  [ "$(cat "$WORK/stderr")" = "lintark: $WORK/no folder/Order.dfm: Datei $WORK/no folder/Order.dfm kann nicht erstellt werden: No such file or directory (EFCreateError)" ] ||
    fail "stderr: $(cat "$WORK/stderr")"
  "$LINTARK" --binary - - < "$WORK/Order.txt" | cmp -s - "$FORMS/Order.dfm" || fail "--binary from standard input"
}

# A second run while the first one's tool shows its texts: the second run's text file of the
# same name is refused, and the first run's text stays as it was.
case_two_runs_at_once_on_same_named_forms() {
  install_waiting_tool
  program_base_is "$BASE"
  mkdir -p "$WORK/A" "$WORK/B" "$WORK/first run" "$WORK/second run"
  cp "$FORMS/Order_old.dfm" "$WORK/A/Main.dfm"
  cp "$FORMS/Order.dfm" "$WORK/B/Main.dfm"
  E2E_RECORD="$WORK/first run" "$LINTARK" "$WORK/A/Main.dfm" "$FORMS/Order.dfm" \
    > "$WORK/first stdout" 2> "$WORK/first stderr" &
  local first_run=$!
  await_file "$WORK/first run/args" || fail "the first run's tool did not start"
  E2E_RECORD="$WORK/second run" run_lintark_promptly "$WORK/B/Main.dfm" "$FORMS/Order_old.dfm"
  expect_box EFCreateError "Datei $TEMP/Main.~fm kann nicht erstellt werden."
  [ ! -e "$WORK/second run/args" ] || fail "the second run started the tool"
  text_of "$WORK/A/Main.dfm" > "$WORK/expected first"
  cmp -s "$TEMP/Main.~fm" "$WORK/expected first" || fail "the first run's text was changed"
  touch "$WORK/first run/release"
  wait "$first_run"
  status=$?
  expect_status 0
  cmp -s "$WORK/first run/first.txt" "$WORK/expected first" || fail "the first run's tool got another text"
  expect_text_files ""
}

# A form file at the path of its own text file is read, never emptied.
case_form_at_its_text_path() {
  install_recording_tool
  program_base_is "$BASE"
  cp "$FORMS/Order.dfm" "$TEMP/Keep.~fm"
  run_lintark "$FORMS/Order_old.dfm" "$TEMP/Keep.~fm"
  expect_box EFCreateError "Datei $TEMP/Keep.~fm kann nicht erstellt werden."
  cmp -s "$TEMP/Keep.~fm" "$FORMS/Order.dfm" || fail "the form file was changed"
  expect_tool_not_started
}

# A pipe at any path of a run makes it fail at once; the text mode still reads one.
case_fifo_at_each_path() {
  install_recording_tool
  program_base_is "$BASE"
  local -a rows=(
    # what | the pipe | first | second | class | message | files left
    "first form|$FORMS/Pipe.dfm|$FORMS/Pipe.dfm|$FORMS/Order.dfm|EFOpenError|Datei $FORMS/Pipe.dfm kann nicht geöffnet werden.|"
    "second form|$FORMS/Pipe.dfm|$FORMS/Order_old.dfm|$FORMS/Pipe.dfm|EFOpenError|Datei $FORMS/Pipe.dfm kann nicht geöffnet werden.|Order_old.~fm "
    "first text|$TEMP/Order_old.~fm|$FORMS/Order_old.dfm|$FORMS/Order.dfm|EFCreateError|Datei $TEMP/Order_old.~fm kann nicht erstellt werden.|Order_old.~fm "
    "second text|$TEMP/Order.~fm|$FORMS/Order_old.dfm|$FORMS/Order.dfm|EFCreateError|Datei $TEMP/Order.~fm kann nicht erstellt werden.|Order.~fm Order_old.~fm "
    "registry file|$REGISTRY|$FORMS/Order_old.dfm|$FORMS/Order.dfm|Exception|Lintark: registry file $REGISTRY: the path names a pipe, socket or device, not a regular file.|"
  )
  local row what pipe first second class message files
  for row in "${rows[@]}"; do
    IFS='|' read -r what pipe first second class message files <<< "$row"
    rm -rf "$TEMP"/* "$FORMS/Pipe.dfm"
    program_base_is "$BASE"
    rm -f "$pipe"
    mkfifo "$pipe"
    run_lintark_promptly "$first" "$second"
    CASE="fifo_at_each_path: $what" expect_box "$class" "$message"
    CASE="fifo_at_each_path: $what" expect_text_files "$files"
    [ -p "$pipe" ] || fail "$what: the pipe is gone"
    rm -f "$pipe"
  done
  expect_tool_not_started

  mkfifo "$WORK/form pipe"
  cat "$FORMS/Order.dfm" > "$WORK/form pipe" &
  timeout 10 "$LINTARK" --text "$WORK/form pipe" | cmp -s - <(text_of "$FORMS/Order.dfm") ||
    fail "the text mode did not read the form from a pipe"
  wait
}

# A file another user may read, planted at a text path, is neither written nor emptied.
case_file_of_another_user_at_text_path() {
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root to give a file away"; return; }
  install_recording_tool
  program_base_is "$BASE"
  printf 'planted' > "$TEMP/Order_old.~fm"
  chmod 666 "$TEMP/Order_old.~fm"
  chown nobody "$TEMP/Order_old.~fm"
  run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_box EFCreateError "Datei $TEMP/Order_old.~fm kann nicht erstellt werden."
  [ "$(cat "$TEMP/Order_old.~fm")" = planted ] || fail "the planted file was written"
  [ "$(stat -c '%U %a' "$TEMP/Order_old.~fm")" = "nobody 666" ] ||
    fail "the planted file is now $(stat -c '%U %a' "$TEMP/Order_old.~fm")"
  expect_tool_not_started
}

# A registry file that is no file to read fails at once, naming it.
case_registry_file_not_a_regular_file() {
  install_recording_tool
  mkdir -p "$WORK/registry folder"
  local -a rows=(
    "/dev/zero|Lintark: registry file /dev/zero: the path names a pipe, socket or device, not a regular file."
    "$WORK/registry folder|Lintark: registry file $WORK/registry folder: the path names a folder, not a file."
  )
  local row file message
  for row in "${rows[@]}"; do
    IFS='|' read -r file message <<< "$row"
    LINTARK_REGISTRY=$file run_lintark_promptly "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
    CASE="registry_file_not_a_regular_file: $file" expect_box Exception "$message"
    expect_text_files ""
  done
  expect_tool_not_started
}

# An interrupt while the tool runs removes the texts and ends the program by the same signal;
# the tool goes on until it ends by itself.
case_interrupt_during_a_run() {
  install_waiting_tool
  program_base_is "$BASE"
  local signal number run
  for signal in INT TERM HUP; do
    rm -rf "$RECORD"/*
    # With job control on, the program in the background does not start with SIGINT ignored.
    set -m
    "$LINTARK" "$FORMS/Order_old.dfm" "$FORMS/Order.dfm" > "$WORK/stdout" 2> "$WORK/stderr" &
    run=$!
    set +m
    await_file "$RECORD/args" || fail "$signal: the tool did not start"
    [ "$(cd "$TEMP" && ls -A | tr '\n' ' ')" = "Order.~fm Order_old.~fm " ] || fail "$signal: no texts while the tool runs"
    kill -s "$signal" "$run"
    wait "$run"
    status=$?
    number=$(kill -l "$signal")
    [ "$status" = $((128 + number)) ] || fail "$signal: exit status $status, expected $((128 + number))"
    CASE="interrupt_during_a_run: $signal" expect_text_files ""
    touch "$RECORD/release"
    await_file "$RECORD/ended" || fail "$signal: the tool was ended too"
  done

  # A text file grown past the file size limit: the system's SIGXFSZ ends the run, and the texts
  # go with it.
  (ulimit -f 0; exec "$LINTARK" "$FORMS/Order_old.dfm" "$FORMS/Order.dfm") > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  [ "$status" = $((128 + $(kill -l XFSZ))) ] || fail "XFSZ: exit status $status"
  CASE="interrupt_during_a_run: XFSZ" expect_text_files ""
}

# ---- Concurrent runs, and what --binary replaces -------------------------------------------

# A tool that checks that both texts it got are the ones its run expects ($E2E_FIRST and
# $E2E_SECOND), once at its start and again a moment later, and notes any other text.
install_checking_tool() {
  cat > "$BASE/System/Murrelix.EXE" <<'TOOL'
#!/bin/sh
check() {
  if cmp -s "$1" "$E2E_FIRST" && cmp -s "$2" "$E2E_SECOND"; then return 0; fi
  echo "$3: $1 $2" >> "$E2E_RECORD/wrong"
}
check "$1" "$2" "another run's text" && echo ok >> "$E2E_RECORD/ok.$$"
sleep 0.01
check "$1" "$2" "a text changed or removed while the tool ran"
TOOL
  chmod 755 "$BASE/System/Murrelix.EXE"
}

# Many runs at once on forms of the same names, each of its own content: a run may be refused
# a text file another run holds, but no tool ever sees another run's text, and no run removes
# a text another run's tool shows. With $1 set, the window between opening and locking a text
# file is widened by the preloaded library.
concurrent_same_name_runs() {
  local runs=$1 delay=$2
  install_checking_tool
  program_base_is "$BASE"
  mkdir -p "$WORK/A" "$WORK/B"
  cp "$FORMS/Order_old.dfm" "$WORK/A/Main.dfm"
  cp "$FORMS/Order.dfm" "$WORK/B/Main.dfm"
  text_of "$WORK/A/Main.dfm" > "$WORK/A/expected"
  text_of "$WORK/B/Main.dfm" > "$WORK/B/expected"
  text_of "$FORMS/Order_old.dfm" > "$WORK/second expected"
  cat > "$WORK/one run" <<'RUN'
#!/bin/sh
side=A
[ $(($1 % 2)) = 0 ] && side=B
E2E_FIRST="$E2E_WORK/$side/expected" E2E_SECOND="$E2E_WORK/second expected" \
  "$E2E_LINTARK" "$E2E_WORK/$side/Main.dfm" "$E2E_FORMS/Order_old.dfm" > /dev/null 2>&1
exit 0
RUN
  chmod 755 "$WORK/one run"
  local -a preload=()
  if [ "$delay" != 0 ]; then
    [ -f "${LINTARK_TEST_PRELOAD:-}" ] || { echo "SKIP: no preload library given"; return; }
    preload=(env LD_PRELOAD="$LINTARK_TEST_PRELOAD" LINTARK_TEST_FLOCK_DELAY_US="$delay"
             ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")
  fi
  local program=$LINTARK
  [ "$delay" = 0 ] || program=${LINTARK_TEST_PRELOADABLE:-$LINTARK}
  seq "$runs" | E2E_WORK="$WORK" E2E_FORMS="$FORMS" E2E_LINTARK="$program" \
    "${preload[@]}" xargs -P 16 -n 1 "$WORK/one run"
  [ ! -e "$RECORD/wrong" ] || fail "$(sort "$RECORD/wrong" | uniq -c | head -5)"
  local shown
  shown=$(cat "$RECORD"/ok.* 2> /dev/null | wc -l)
  [ "$shown" -gt 0 ] || fail "no run got as far as its tool"
  # Refused runs leave their first text by design, but never a file made on the way to one.
  [ -z "$(cd "$TEMP" && ls -A | grep -v '\.~fm$')" ] || fail "the temporary folder holds $(ls -A "$TEMP")"
  echo "$shown of $runs runs reached their tool"
}

# On a file system without hard links or an exclusive rename, a text file is created at its
# path directly, and the run goes as anywhere else.
case_text_files_without_links() {
  [ -f "${LINTARK_TEST_PRELOAD:-}" ] || { echo "SKIP: no preload library given"; return; }
  install_recording_tool
  program_base_is "$BASE"
  LD_PRELOAD="$LINTARK_TEST_PRELOAD" LINTARK_TEST_NO_LINKS=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
    LINTARK=${LINTARK_TEST_PRELOADABLE:-$LINTARK} run_lintark "$FORMS/Order_old.dfm" "$FORMS/Order.dfm"
  expect_status 0
  text_of "$FORMS/Order_old.dfm" | cmp -s - "$RECORD/first.txt" || fail "first text"
  text_of "$FORMS/Order.dfm" | cmp -s - "$RECORD/second.txt" || fail "second text"
  expect_text_files ""
}

case_many_same_name_runs_at_once() { concurrent_same_name_runs 2000 0; }

case_same_name_runs_with_a_widened_race() { concurrent_same_name_runs 300 3000; }

# A leftover text given as the second form, at the path of the first form's text: the first
# text is refused, both forms stay byte for byte, and nothing is removed.
case_form_at_the_other_forms_text_path() {
  install_recording_tool
  program_base_is "$BASE"
  cp "$FORMS/Order.dfm" "$TEMP/Order.dfm"
  cp "$FORMS/Order_old.dfm" "$TEMP/Order.~fm"
  run_lintark "$TEMP/Order.dfm" "$TEMP/Order.~fm"
  expect_box EFCreateError "Datei $TEMP/Order.~fm kann nicht erstellt werden."
  cmp -s "$TEMP/Order.~fm" "$FORMS/Order_old.dfm" || fail "the second form was changed"
  cmp -s "$TEMP/Order.dfm" "$FORMS/Order.dfm" || fail "the first form was changed"
  expect_text_files "Order.dfm Order.~fm "
  expect_tool_not_started
}

# --binary onto what is at OUTFILE: the content changes, and nothing else does.
case_binary_mode_respects_what_it_replaces() {
  text_of "$FORMS/Order.dfm" > "$WORK/Order.txt"
  local out="$WORK/out"
  mkdir -p "$out/real"

  # A symbolic link is written through: the link stays, its target gets the form.
  printf 'old' > "$out/real/Target.dfm"
  ln -s "real/Target.dfm" "$out/Link.dfm"
  run_lintark --binary "$WORK/Order.txt" "$out/Link.dfm"
  expect_status 0
  [ -L "$out/Link.dfm" ] || fail "the link was replaced"
  cmp -s "$out/real/Target.dfm" "$FORMS/Order.dfm" || fail "the link's target was not written"

  # Mode and group are kept.
  printf 'old' > "$out/Kept.dfm"
  chmod 640 "$out/Kept.dfm"
  local group=
  if [ "$(id -u)" = 0 ] && getent group nogroup > /dev/null; then group=nogroup; chgrp nogroup "$out/Kept.dfm"; fi
  local before
  before=$(stat -c '%U %G %a' "$out/Kept.dfm")
  run_lintark --binary "$WORK/Order.txt" "$out/Kept.dfm"
  expect_status 0
  [ "$(stat -c '%U %G %a' "$out/Kept.dfm")" = "$before" ] ||
    fail "owner, group and mode $(stat -c '%U %G %a' "$out/Kept.dfm"), were $before"
  [ -n "$group" ] || echo "note: not root, the group of another group is not tried"

  # A 250-byte name fits, and so does the file made beside it.
  local long
  long=$(printf 'L%.0s' $(seq 246)).dfm
  run_lintark --binary "$WORK/Order.txt" "$out/$long"
  expect_status 0
  cmp -s "$out/$long" "$FORMS/Order.dfm" || fail "the 250-byte name was not written"

  # A pipe, a device and a file with another hard link are refused, each left as it was.
  mkfifo "$out/Pipe.dfm"
  printf 'old' > "$out/Linked.dfm"
  ln "$out/Linked.dfm" "$out/Other name.dfm"
  local -a rows=(
    "$out/Pipe.dfm|the path names a pipe, socket or device, not a regular file"
    "/dev/null|the path names a pipe, socket or device, not a regular file"
    "$out/Linked.dfm|the file has other hard links, which would keep the old content"
  )
  local row path reason
  for row in "${rows[@]}"; do
    IFS='|' read -r path reason <<< "$row"
    run_lintark_promptly --binary "$WORK/Order.txt" "$path"
    CASE="binary_mode_respects_what_it_replaces: $path" expect_status 1
    [ "$(cat "$WORK/stderr")" = "lintark: $path: Datei $path kann nicht erstellt werden: $reason (EFCreateError)" ] ||
      fail "$path: stderr $(cat "$WORK/stderr")"
  done
  [ -p "$out/Pipe.dfm" ] || fail "the pipe is gone"
  [ -c /dev/null ] || fail "/dev/null is no device any more"
  [ "$(cat "$out/Linked.dfm")" = old ] && [ "$(stat -c %h "$out/Linked.dfm")" = 2 ] ||
    fail "the hard-linked file was changed"
  [ -z "$(find "$out" -name '*.~*')" ] || fail "a temporary file is left: $(find "$out" -name '*.~*')"
}

# A signal while --binary writes removes the file made beside the output and ends the program
# by that signal; the output stays as it was. SIGXFSZ comes from the system itself.
case_signal_during_binary_mode() {
  text_of "$FORMS/Order.dfm" > "$WORK/Order.txt"
  printf 'old' > "$WORK/Out.dfm"
  [ -f "${LINTARK_TEST_PRELOAD:-}" ] || { echo "SKIP: no preload library given"; return; }
  local signal run number
  for signal in INT TERM HUP; do
    set -m
    LD_PRELOAD="$LINTARK_TEST_PRELOAD" LINTARK_TEST_WRITE_DELAY_US=3000000 \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
      "${LINTARK_TEST_PRELOADABLE:-$LINTARK}" --binary "$WORK/Order.txt" "$WORK/Out.dfm" > "$WORK/stdout" 2> "$WORK/stderr" &
    run=$!
    set +m
    local i=0
    while [ -z "$(find "$WORK" -maxdepth 1 -name 'Out.dfm.~*')" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    [ -n "$(find "$WORK" -maxdepth 1 -name 'Out.dfm.~*')" ] || fail "$signal: no file beside the output"
    kill -s "$signal" "$run"
    wait "$run"
    status=$?
    number=$(kill -l "$signal")
    [ "$status" = $((128 + number)) ] || fail "$signal: exit status $status, expected $((128 + number))"
    [ -z "$(find "$WORK" -maxdepth 1 -name 'Out.dfm.~*')" ] || fail "$signal: the temporary file is left"
    [ "$(cat "$WORK/Out.dfm")" = old ] || fail "$signal: the output was changed"
  done

  # A file size limit below the form's size: the system's SIGXFSZ ends the program.
  (ulimit -f 0; exec "$LINTARK" --binary "$WORK/Order.txt" "$WORK/Out.dfm") > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  [ "$status" = $((128 + $(kill -l XFSZ))) ] || fail "XFSZ: exit status $status"
  [ -z "$(find "$WORK" -maxdepth 1 -name 'Out.dfm.~*')" ] || fail "XFSZ: the temporary file is left"
  [ "$(cat "$WORK/Out.dfm")" = old ] || fail "XFSZ: the output was changed"
}

# Input that cannot be a form is refused from its first bytes, without reading on.
case_endless_input_that_is_no_form() {
  local -a rows=(
    "/dev/zero|lintark: /dev/zero: Ungültiges Stream-Format (EInvalidImage at byte 79)"
    "-|lintark: standard input: Ungültiges Stream-Format (EInvalidImage at byte 79)"
  )
  # 400 MB of address space, but for a sanitized build, whose shadow memory alone takes more.
  local limit=400000
  if grep -qa __asan_init "$LINTARK"; then limit=unlimited; fi
  local row input line
  for row in "${rows[@]}"; do
    IFS='|' read -r input line <<< "$row"
    (ulimit -v "$limit"; yes | timeout 10 "$LINTARK" --text "$input") > "$WORK/stdout" 2> "$WORK/stderr"
    status=$?
    CASE="endless_input_that_is_no_form: $input" expect_status 1
    [ "$(cat "$WORK/stderr")" = "$line" ] || fail "$input: stderr $(cat "$WORK/stderr")"
  done
}

# When the user's folder below /tmp is taken by something else, the folder made instead is
# removed as the run ends: two runs leave nothing behind. /tmp is a private one here.
case_squatted_private_folder() {
  command -v unshare > /dev/null && [ "$(id -u)" = 0 ] || { echo "SKIP: needs root and unshare for a private /tmp"; return; }
  install_recording_tool
  program_base_is "$BASE"
  # The case's own folder stays in sight at its path below the new /tmp.
  cat > "$WORK/two runs" <<'RUNS'
#!/bin/sh
new="$E2E_WORK/new tmp"
mkdir "$new" && mount -t tmpfs tmpfs "$new" || exit 3
case "$E2E_WORK" in
  /tmp/*) mkdir -p "$new/${E2E_WORK#/tmp/}" && mount --bind "$E2E_WORK" "$new/${E2E_WORK#/tmp/}" || exit 3 ;;
esac
mount --rbind "$new" /tmp || exit 3
touch "/tmp/lintark-$(id -u)"
unset TMPDIR
"$@" || exit 4
"$@" || exit 4
ls -A /tmp
RUNS
  chmod 755 "$WORK/two runs"
  # The program runs from the case's folder, which stays in sight: wherever the build lies
  # below /tmp, the new /tmp hides it.
  cp "$LINTARK" "$WORK/lintark"
  E2E_WORK=$WORK unshare -m "$WORK/two runs" "$WORK/lintark" "$FORMS/Order_old.dfm" \
    "$FORMS/Order.dfm" \
    > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
  if [ "$status" = 3 ]; then echo "SKIP: no private /tmp can be mounted here"; return; fi
  expect_status 0
  # Only the squatter's file is left of the program's names; what else the new /tmp holds is
  # the case's own folder, or what a sanitizer's runtime made for its log.
  grep -qxF "lintark-$(id -u)" "$WORK/stdout" || fail "the squatter's file is gone"
  ! grep -q "^lintark-$(id -u)\." "$WORK/stdout" ||
    fail "a private folder is left: /tmp holds $(tr '\n' ' ' < "$WORK/stdout")"
  [ -s "$RECORD/first.txt" ] || fail "the runs did not reach the tool"
}

# A write that fails says why and names what was written: the output file, or standard output;
# a full disk is a small tmpfs where one can be mounted, standard output /dev/full.
case_write_failures_say_why() {
  local big
  big=$(find "$CORPUS/binary" -type f -size +400k | head -n 1)
  [ -n "$big" ] || { fail "no large real form in $CORPUS"; return; }
  local -a rows=(
    # what | command (OUT for the output) | the message's start
    "--text to standard output|--text $big|lintark: standard output: Stream-Write-Fehler: No space left on device (EWriteError)"
    "--binary to standard output|--binary $big -|lintark: standard output: Stream-Write-Fehler: No space left on device (EWriteError)"
    "--changes|--changes /dev/null $big|lintark: standard output: cannot be written: No space left on device (Stream-Write-Fehler, EWriteError)"
  )
  local row what command message
  for row in "${rows[@]}"; do
    IFS='|' read -r what command message <<< "$row"
    # shellcheck disable=SC2086 # the command's words
    "$LINTARK" $command > /dev/full 2> "$WORK/stderr"
    status=$?
    [ "$status" != 0 ] || fail "$what: exit code 0 on a full disk"
    [ "$(cat "$WORK/stderr")" = "$message" ] || fail "$what: $(cat "$WORK/stderr")"
  done

  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root to mount a full disk"; return; }
  # The commands are split into words at blanks, so the disk's folder has none.
  local folder full
  folder=$(mktemp -d /tmp/lintark-full-XXXXXX)
  full=$folder/disk
  mkdir "$full"
  mount -t tmpfs -o size=64k tmpfs "$full" 2> /dev/null ||
    { rm -rf "$folder"; echo "SKIP: no tmpfs can be mounted here"; return; }
  dd if=/dev/zero of="$full/filler" bs=1k count=40 2> /dev/null
  local text_form="$folder/big.txt"
  "$LINTARK" --text "$big" "$text_form" || fail "no text of $big"
  rows=(
    "--text F OUT|--text $big OUT|lintark: OUT: Stream-Write-Fehler: No space left on device (EWriteError)"
    "--binary F OUT|--binary $text_form OUT|lintark: OUT: Stream-Write-Fehler: No space left on device (EWriteError)"
    "--merge|--merge $big $big $text_form -o OUT|lintark: OUT: cannot be written: No space left on device (Datei OUT kann nicht erstellt werden, EFCreateError)"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r what command message <<< "$row"
    command=${command//OUT/$full/out.dfm}
    # shellcheck disable=SC2086 # the command's words
    "$LINTARK" $command > /dev/null 2> "$WORK/stderr"
    status=$?
    [ "$status" != 0 ] || fail "$what: exit code 0 on a full disk"
    [ "$(cat "$WORK/stderr")" = "${message//OUT/$full/out.dfm}" ] || fail "$what: $(cat "$WORK/stderr")"
    [ ! -e "$full/out.dfm" ] || fail "$what: a partial output was left"
  done
  # The batch conversion: a binary form that fits, its text that does not.
  local form=$CORPUS/binary/allballsin__upgrade-suite__source_Srv4Apps_current_main.dfm
  mkdir "$full/project"
  cp "$form" "$full/project/Main.dfm" || fail "no room for the binary form"
  "$LINTARK" --to-text "$full/project" > /dev/null 2> "$WORK/stderr"
  status=$?
  [ "$status" = 1 ] || fail "--to-text: exit code $status on a full disk"
  [ "$(cat "$WORK/stderr")" = "lintark: $full/project/Main.dfm: cannot be written: No space left on device (Stream-Write-Fehler, EWriteError)" ] ||
    fail "--to-text: $(cat "$WORK/stderr")"
  cmp -s "$form" "$full/project/Main.dfm" || fail "--to-text: the form was changed"
  [ "$(ls -A "$full/project")" = Main.dfm ] || fail "--to-text left $(ls -A "$full/project")"
  rm -r "$full/project"
  [ "$(ls -A "$full")" = filler ] || fail "files left on the full disk: $(ls -A "$full")"
  umount "$full"
  rm -rf "$folder"
}

e2e_main "$@"
