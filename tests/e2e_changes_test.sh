#!/usr/bin/env bash
# End-to-end tests of the change list: the program's exit codes and its JSON as a real parser
# reads it, every real form against itself, and the manual's git recipes for it, taken from
# the manual as written and run in a real git repository in a temporary folder.
#   e2e_changes_test.sh LINTARK SOURCE_DIR CORPUS_DIR CASE
#   e2e_changes_test.sh --list
set -uo pipefail
. "$(dirname "$0")/e2e_common.sh"

LINTARK=${1:-}
SOURCE=${2:-}
CORPUS=${3:-}

prepare_case() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/lintark changes XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  isolate_version_control
  REPO="$WORK/repository"
}

# A text form of an order form: a caption, a panel with an OK button of a caption and a memo
# of the given lines.
write_form() {
  local path=$1 caption=$2 button=$3
  shift 3
  mkdir -p "$(dirname "$path")"
  {
    printf '%s\n' "object OrderForm: TOrderForm" "  Caption = '$caption'" \
      "  object ButtonPanel: TPanel" "    Align = alBottom" "    object OkButton: TButton" \
      "      Caption = '$button'" "    end" "  end" "  object NotesMemo: TMemo" \
      "    Lines.Strings = ("
    local line
    for line in "$@"; do printf "      '%s'\n" "$line"; done
    printf '%s\n' "      '')" "  end" "end"
  } > "$path"
}

# write_form, and the form written binary in place.
write_binary_form() {
  local path=$1
  write_form "$WORK/form.txt" "${@:2}"
  "$LINTARK" --binary "$WORK/form.txt" "$path" || fail "no binary form $path"
}

run_changes() {
  "$LINTARK" --changes "$@" > "$WORK/stdout" 2> "$WORK/stderr"
  status=$?
}

expect_output() {
  local expected=$1
  [ "$(cat "$WORK/stdout")" = "$expected" ] ||
    fail "standard output: '$(cat "$WORK/stdout")', expected '$expected'"
}


# ---- Cases ---------------------------------------------------------------------------------

case_exit_codes_and_messages() {
  write_form "$WORK/old.txt" Orders OK first second
  write_binary_form "$WORK/old.dfm" Orders OK first second
  write_form "$WORK/new.txt" Orders Save first inserted second
  run_changes "$WORK/old.dfm" "$WORK/old.txt"
  expect_status 0
  expect_output ""
  run_changes "$WORK/old.dfm" "$WORK/new.txt"
  expect_status 1
  expect_output "OrderForm.ButtonPanel.OkButton: Caption changed 'OK' -> 'Save'
OrderForm.NotesMemo: Lines.Strings[1] inserted 'inserted'"
  run_changes /dev/null "$WORK/old.dfm"
  expect_status 1
  [ "$(wc -l < "$WORK/stdout")" = 4 ] || fail "an added form: $(cat "$WORK/stdout")"
  run_changes "$WORK/old.txt" "$WORK/missing.dfm"
  expect_status 2
  grep -q "^lintark: $WORK/missing.dfm: .*No such file or directory" "$WORK/stderr" ||
    fail "a missing form is not named with the reason: $(cat "$WORK/stderr")"
  printf 'object Broken: TForm\n  Caption = \n' > "$WORK/broken.txt"
  run_changes "$WORK/broken.txt" "$WORK/old.txt"
  expect_status 2
  grep -q "^lintark: $WORK/broken.txt: " "$WORK/stderr" || fail "a broken form is not named"
  run_changes "$WORK/old.txt"
  expect_status 2
  grep -q "^usage: " "$WORK/stderr" || fail "no usage line for one operand"
  # A device whose first bytes begin no form is refused from them, as --text refuses it.
  run_changes /dev/zero "$WORK/old.txt"
  expect_status 2
  grep -q "^lintark: /dev/zero: not a form file (.*, EInvalidImage" "$WORK/stderr" ||
    fail "/dev/zero is not refused as no form: $(cat "$WORK/stderr")"
}

case_json_reads_as_json() {
  command -v python3 > /dev/null || { fail "python3 is not installed"; return; }
  write_form "$WORK/old.txt" "Bestellung" OK first
  write_form "$WORK/new.txt" $'Gr\xfc\xdfe "quoted"' OK first second
  run_changes --json "$WORK/old.txt" "$WORK/new.txt"
  expect_status 1
  python3 - "$WORK/stdout" <<'PY' || fail "the JSON does not read as expected: $(cat "$WORK/stdout")"
import json, sys
changes = json.load(open(sys.argv[1], encoding="utf-8"))
assert changes[0] == {"kind": "property-changed", "path": "OrderForm", "property": "Caption",
                      "old": "'Bestellung'", "new": "'Grüße \"quoted\"'"}, changes[0]
assert changes[1]["kind"] == "line-inserted" and changes[1]["new"] == "'second'", changes[1]
assert len(changes) == 2
PY
  run_changes --json "$WORK/old.txt" "$WORK/old.txt"
  expect_status 0
  expect_output "[]"
}

case_readme_example() {
  local example command expected
  example=$(doc_recipe changes-example)
  command=$(head -n 1 <<< "$example")
  expected=$(tail -n +2 <<< "$example")
  [ "${command#\$ lintark }" != "$command" ] || { fail "the manual's example is no run: $command"; return; }
  read -r -a words <<< "${command#\$ lintark }"
  (cd "$SOURCE" && "$LINTARK" "${words[@]}") > "$WORK/stdout"
  status=$?
  expect_status 1
  expect_output "$expected"
}

case_every_real_form_against_itself() {
  [ -d "$CORPUS/binary" ] || { fail "no corpus at $CORPUS"; return; }
  local form count=0
  while IFS= read -r -d '' form; do
    run_changes "$form" "$form"
    [ "$status" = 0 ] && [ ! -s "$WORK/stdout" ] ||
      fail "$(basename "$form"): exit code $status, $(head -n 3 "$WORK/stdout" "$WORK/stderr")"
    count=$((count + 1))
  done < <(find "$CORPUS/binary" "$CORPUS/text" -type f -print0)
  [ "$count" = 390 ] || fail "$count real forms, expected 390"
}

# A repository of three commits of Orders.dfm (binary): the form, then a changed button caption
# and a memo line more, then an added form sub/About.DFM (text).
make_git_repository() {
  git init -q "$REPO"
  run_recipe git
  run_recipe git-changes
  write_binary_form "$REPO/Orders.dfm" Orders OK first
  (cd "$REPO" && git add -A && git commit -qm "the order form")
  write_binary_form "$REPO/Orders.dfm" Orders Save first second
  (cd "$REPO" && git commit -qam "save button, a note")
  write_form "$REPO/sub/About.DFM" About Close
  (cd "$REPO" && git add -A && git commit -qm "an about box")
}

case_git_changes() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  local changes
  changes=$(cd "$REPO" && git changes HEAD~2 HEAD~1) || fail "git changes failed"
  [ "$changes" = "diff --changes a/Orders.dfm b/Orders.dfm
OrderForm.ButtonPanel.OkButton: Caption changed 'OK' -> 'Save'
OrderForm.NotesMemo: Lines.Strings[1] inserted 'second'" ] || fail "git changes of a commit: $changes"
  # The plain diff stays the text diff.
  (cd "$REPO" && git diff HEAD~2 HEAD~1) | grep -q "^+      Caption = 'Save'" ||
    fail "git diff no longer shows the text form"
  # From a subfolder, with an added form and a path.
  changes=$(cd "$REPO/sub" && git changes HEAD~1 HEAD -- About.DFM) || fail "git changes in sub failed"
  grep -q "^diff --changes a/sub/About.DFM b/sub/About.DFM$" <<< "$changes" || fail "no heading: $changes"
  grep -q "^OrderForm: added TOrderForm$" <<< "$changes" || fail "the added form: $changes"
  [ "$(grep -c ': added ' <<< "$changes")" = 4 ] || fail "not every component once: $changes"
  # The working tree: a deleted form lists each of its components as deleted.
  (cd "$REPO" && git rm -q sub/About.DFM)
  changes=$(cd "$REPO" && git changes HEAD) || fail "git changes of the working tree failed"
  [ "$(grep -c ': deleted ' <<< "$changes")" = 4 ] || fail "the deleted form: $changes"
}

case_git_log_changes() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  local log
  log=$(cd "$REPO" && git log-changes --format='commit %s') || fail "git log-changes failed"
  grep -q "^commit save button, a note$" <<< "$log" || fail "no commit heading: $log"
  local after
  after=$(sed -n '/^commit save button, a note$/,/^commit the order form$/p' <<< "$log")
  grep -q "^OrderForm.ButtonPanel.OkButton: Caption changed 'OK' -> 'Save'$" <<< "$after" ||
    fail "the commit's change list: $after"
  grep -q "^OrderForm.NotesMemo: Lines.Strings\[1\] inserted 'second'$" <<< "$after" ||
    fail "the commit's list line: $after"
  grep -q "^OrderForm: added TOrderForm$" <<< "$log" || fail "the first commit: $log"
}

# A renamed form is headed by both its names and git's lines about the rename, as git's own
# diff heads it, and a change made with the rename is listed under them.
case_git_changes_of_a_renamed_form() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  (cd "$REPO" && git mv Orders.dfm Ordering.dfm && git commit -qm "renamed")
  local changes
  changes=$(cd "$REPO" && git changes -M HEAD~1 HEAD) || fail "git changes failed: $changes"
  [ "$changes" = "diff --changes a/Orders.dfm b/Ordering.dfm
similarity index 100%
rename from Orders.dfm
rename to Ordering.dfm" ] || fail "a rename: $changes"
  write_binary_form "$REPO/Ordering.dfm" Orders Close first second
  (cd "$REPO" && git add -A && git commit -qm "closed")
  changes=$(cd "$REPO" && git log-changes --follow --format='commit %s' -- Ordering.dfm 2>&1) ||
    fail "git log-changes --follow failed: $changes"
  grep -q "^diff --changes a/Orders.dfm b/Orders.dfm$" <<< "$changes" ||
    fail "the history before the rename: $changes"
  grep -q "^diff --changes a/Orders.dfm b/Ordering.dfm$" <<< "$changes" || fail "the rename: $changes"
  grep -q "^OrderForm.ButtonPanel.OkButton: Caption changed 'Save' -> 'Close'$" <<< "$changes" ||
    fail "the change after the rename: $changes"
}

# A version that does not read is one line in the history, which goes on past it: a commit that
# cut Orders.dfm short and the commit after it that made it whole again both show.
case_git_log_changes_past_a_cut_form() {
  command -v git > /dev/null || { fail "git is not installed (scripts/install-deps native)"; return; }
  make_git_repository
  head -c 40 "$REPO/Orders.dfm" > "$WORK/cut" && cp "$WORK/cut" "$REPO/Orders.dfm"
  (cd "$REPO" && git commit -qam "cut short")
  write_binary_form "$REPO/Orders.dfm" Orders Close first second
  (cd "$REPO" && git commit -qam "whole again")
  local log
  log=$(cd "$REPO" && git log-changes --format='commit %s' 2>&1) || fail "git log-changes failed: $log"
  local commit
  for commit in "whole again" "cut short" "an about box" "save button, a note" "the order form"; do
    grep -q "^commit $commit$" <<< "$log" || fail "no commit '$commit': $log"
  done
  # The cut version, new in one commit and old in the next, named as the diff names its sides.
  grep -q "^lintark: b/Orders.dfm: the form breaks off (.*EReadError" <<< "$log" ||
    fail "no line for the cut version as the new side: $log"
  grep -q "^lintark: a/Orders.dfm: the form breaks off (.*EReadError" <<< "$log" ||
    fail "no line for the cut version as the old side: $log"
  grep -q "^OrderForm.ButtonPanel.OkButton: Caption changed 'OK' -> 'Save'$" <<< "$log" ||
    fail "the change list of the commits before the cut: $log"
  local changes
  changes=$(cd "$REPO" && git changes HEAD~2 HEAD 2>&1) || fail "git changes failed: $changes"
  grep -q "^OrderForm.ButtonPanel.OkButton: Caption changed 'Save' -> 'Close'$" <<< "$changes" ||
    fail "git changes across the cut: $changes"
}

e2e_main "$@"
