# The frame every end-to-end script of the tests shares; a script sources it, defines its
# helpers and its cases as functions case_NAME, and ends with: e2e_main "$@"
#
#   SCRIPT --list             prints the name of every case, one a line (CMake reads them)
#   SCRIPT ARGUMENTS... CASE  runs one case: the script's prepare_case (when it has one), the
#                             case, then its finish_case (when it has one); exit 0 only when
#                             the case exists and nothing failed
#
# A case reports what is wrong with fail; it may print a line "SKIP: why" and return.

failures=0
CASE=

# Records one failure of the case running.
fail() {
  echo "FAIL [$CASE]: $*" >&2
  failures=$((failures + 1))
}

# A quoted text of a registry export file: backslashes and double quotes escaped.
reg_text() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}

# The bytes of standard input as the hex list of a value of a registry export file: 41,42,00.
reg_hex_list() { od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//'; }

# A value of raw bytes of a registry export file: hex(TYPE): then the texts, each ended by a NUL.
reg_hex() {
  local type=$1
  shift
  printf 'hex(%s):%s' "$type" "$(printf '%s\0' "$@" | reg_hex_list)"
}

# The Windows path of a Unix path under Wine, whose drive Z: is /.
win() { printf 'Z:%s' "${1//\//\\}"; }

# Fails unless the exit code of the last run, in $status, is the one given; the message shows
# what the run wrote to standard error, when the case keeps it in $WORK/stderr.
expect_status() {
  [ "$status" = "$1" ] && return
  local stderr=
  if [ -f "${WORK:-}/stderr" ]; then stderr="; stderr: $(cat "$WORK/stderr")"; fi
  fail "exit code $status, expected $1$stderr"
}

# Fails with the message given unless the two files hold the same bytes.
expect_same_file() {
  cmp -s "$1" "$2" || fail "$3: $1 differs from $2"
}

# Readies the Wine prefix PREFIX and Wine's environment for a case of a Windows script, and
# checks that the native program NATIVE that the cases compare with is built; the case ends
# at once when either is missing.
prepare_wine() {
  export LC_ALL=C.UTF-8
  local scripts
  scripts="$(cd "$(dirname "$0")/../scripts" && pwd)"
  # shellcheck source=../scripts/wine-env
  . "$scripts/wine-env"
  "$scripts/wine-prefix" "$1" || { echo "FAIL [$CASE]: no Wine prefix" >&2; exit 1; }
  lintark_wine_env "$1"
  [ -x "$2" ] || { echo "FAIL [$CASE]: no native program $2 (scripts/build)" >&2; exit 1; }
}

# The bare binary form stream of a form file: its bytes from the first signature TPF0 on.
bare_form_stream() {
  local offset
  offset=$(grep -abo TPF0 "$1" | head -n 1 | cut -d: -f1)
  tail -c +"$((offset + 1))" "$1"
}

# Waits up to 10 s for a file to appear; false when it does not.
await_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# A home of the case's own below WORK for the version-control clients, with the program under
# test on PATH as lintark and a fixed identity for git, so no setting of the machine's user
# reaches the case.
isolate_version_control() {
  mkdir -p "$WORK/bin" "$WORK/home"
  ln -s "$LINTARK" "$WORK/bin/lintark"
  export PATH="$WORK/bin:$PATH" HOME="$WORK/home" LC_ALL=C.UTF-8
  export GIT_CONFIG_NOSYSTEM=1 HGRCPATH="$WORK/home/.hgrc" HGPLAIN=1
  export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org
  export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.org
}

# The lines of the fenced block after the line "<!-- recipe: NAME -->" of the manual
# (SOURCE/doc/*.md), where every recipe is kept; the README's copies are checked against it.
doc_recipe() {
  awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (open) exit; open = 1; next }
    open { print }' "$SOURCE"/doc/*.md
}

# Runs the recipe NAME as written, in the repository REPO.
run_recipe() {
  local lines
  lines=$(doc_recipe "$1")
  [ -n "$lines" ] || { fail "the manual has no recipe '$1'"; return 1; }
  (cd "$REPO" && bash -euo pipefail -c "$lines") || { fail "the recipe '$1' failed"; return 1; }
}

e2e_cases() { declare -F | sed -n 's/^declare -f case_//p'; }

e2e_main() {
  if [ "${1:-}" = --list ]; then
    e2e_cases
    exit 0
  fi
  if [ $# -gt 0 ]; then CASE=${!#}; fi
  if [ -z "$CASE" ] || ! declare -F "case_$CASE" > /dev/null; then
    echo "FAIL: no case '$CASE'; the cases are: $(e2e_cases | tr '\n' ' ')" >&2
    exit 2
  fi
  if declare -F prepare_case > /dev/null; then prepare_case; fi
  "case_$CASE"
  if declare -F finish_case > /dev/null; then finish_case; fi
  if [ "$failures" -gt 0 ]; then
    echo "$CASE: $failures failure(s)" >&2
    exit 1
  fi
  echo "$CASE: passed"
}
