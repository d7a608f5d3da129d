# Sourced by the set-up scripts (tools/test.sh, tools/demo.sh, tools/fuzz.sh): each stage is
# one line on the console, its output going into a log. On a terminal the line shows how far
# the stage has come as it goes (a build's percentage, tests done); elsewhere (CI) a count
# line comes at each tenth of the tests. A stage that fails shows what failed (the last lines
# of the log, or the failing tests' output) and ends the script.
#   stages_log FILE                 the log the next stages write to (emptied)
#   stage TEXT COMMAND...           runs COMMAND, its output into the log
#   build_stage TEXT COMMAND...     the same for a build that prints "[ NN%]" lines
#   test_stage TEXT LOG COMMAND...  runs ctest COMMAND with its whole output in LOG, counting
#                                   the tests as they end
#   fuzz_stage TEXT COMMAND...      runs tools/fuzz.sh COMMAND, its output into the log,
#                                   counting the fuzz targets as they end

stages_log_file=/dev/null
stages_on_terminal=false
[ -t 1 ] && stages_on_terminal=true

stages_log() {
  stages_log_file=$1
  mkdir -p "$(dirname "$stages_log_file")"
  : >"$stages_log_file"
}

# stages_show TEXT NOTE: the stage's line as it is now, rewritten in place on a terminal.
stages_show() {
  $stages_on_terminal && printf '\r\033[K%-44s %s' "$1" "$2"
  return 0
}

# stages_end TEXT START STATUS [FIGURES]: the stage's last line.
stages_end() {
  local what=$1 seconds=$((SECONDS - $2)) status=$3 figures=${4:-}
  local time=""
  [ "$seconds" -ge 1 ] && time=" ($seconds s)"
  $stages_on_terminal && printf '\r\033[K'
  if [ "$status" -eq 0 ]; then
    printf '%-44s ok%s%s\n' "$what" "$time" "${figures:+: $figures}"
  else
    printf '%-44s FAILED (status %d)%s%s\n' "$what" "$status" "$time" "${figures:+: $figures}"
  fi
}

stages_fail_with_log() {
  echo "--- last lines of $stages_log_file:"
  tail -n 30 "$stages_log_file"
  echo "--- full log: $stages_log_file"
  exit 1
}

stage() {
  local what=$1 start=$SECONDS status=0
  shift
  echo "\$ $*" >>"$stages_log_file"
  stages_show "$what" ""
  "$@" >>"$stages_log_file" 2>&1 || status=$?
  stages_end "$what" "$start" "$status"
  [ "$status" -eq 0 ] || stages_fail_with_log
}

build_stage() {
  local what=$1 start=$SECONDS status=0
  shift
  echo "\$ $*" >>"$stages_log_file"
  stages_show "$what" ""
  "$@" 2>&1 | tee -a "$stages_log_file" | {
    while IFS= read -r line; do
      [[ $line =~ ^\[\ *([0-9]+)%\] ]] && stages_show "$what" "${BASH_REMATCH[1]}%"
    done
  } || status=$?
  stages_end "$what" "$start" "$status"
  [ "$status" -eq 0 ] || stages_fail_with_log
}

# stages_count TEXT: reads ctest's lines of finished tests ("N/M Test #k: name ... Passed"),
# or tools/fuzz.sh's ("fuzzing N targets ...", then "name ok ..." or "name FAULT ..." for
# each), shows the count, and writes the figures to $stages_figures at the end.
stages_count() {
  local what=$1 total=0 done=0 passed=0 failed=0 skipped=0 tenth=0 line
  while IFS= read -r line; do
    if [[ $line =~ ^fuzzing\ ([0-9]+)\ targets ]]; then
      total=${BASH_REMATCH[1]}
      continue
    elif [[ $line =~ ^\ *[0-9]+/([0-9]+)\ Test\ +#[0-9]+:\ .*\ sec$ ]]; then
      total=${BASH_REMATCH[1]}
      if [[ $line == *" Passed "* ]]; then
        passed=$((passed + 1))
      elif [[ $line == *"***Skipped "* ]]; then
        skipped=$((skipped + 1))
      else
        failed=$((failed + 1))  # failed, timed out, crashed or not run
      fi
    elif [[ $line =~ ^[a-z0-9_]+_fuzz\ +ok\  ]]; then
      passed=$((passed + 1))
    elif [[ $line =~ ^[a-z0-9_]+_fuzz\ +FAULT ]]; then
      failed=$((failed + 1))
    else
      continue
    fi
    done=$((done + 1))
    local count="$done of $total done, $failed failed"
    stages_show "$what" "$count"
    # Off a terminal, a count line at each tenth (the last is the stage's own line).
    if ! $stages_on_terminal && [ "$done" -lt "$total" ] && [ $((done * 10 / total)) -gt "$tenth" ]; then
      tenth=$((done * 10 / total))
      printf '  %s: %s\n' "$what" "$count"
    fi
  done
  local figures="$passed passed"
  [ "$failed" -eq 0 ] || figures+=", $failed failed"
  [ "$skipped" -eq 0 ] || figures+=", $skipped skipped"
  echo "$figures" >"$stages_figures"
}

test_stage() {
  local what=$1 log=$2 start=$SECONDS status=0
  shift 2
  stages_figures=$(mktemp)
  stages_show "$what" ""
  "$@" 2>&1 | tee "$log" | stages_count "$what" || status=$?
  stages_end "$what" "$start" "$status" "$(cat "$stages_figures")"
  rm -f "$stages_figures"
  if [ "$status" -ne 0 ]; then
    # The whole log but the lines of the tests that passed: every failing test's output.
    grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log"
    echo "--- full log: $log"
    exit 1
  fi
}

fuzz_stage() {
  local what=$1 start=$SECONDS status=0
  shift
  stages_figures=$(mktemp)
  echo "\$ $*" >>"$stages_log_file"
  stages_show "$what" ""
  "$@" 2>&1 | tee -a "$stages_log_file" | stages_count "$what" || status=$?
  stages_end "$what" "$start" "$status" "$(cat "$stages_figures")"
  rm -f "$stages_figures"
  [ "$status" -eq 0 ] || stages_fail_with_log
}
