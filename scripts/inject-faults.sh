#!/usr/bin/env bash
# Makes each of a set of scheduler faults in turn, runs the runtime's tests and the model
# check on it, puts the code back, and prints which faults the tests caught. Every fault
# here changes what a program sees (a hang, a wrong reading of the clock), so every one
# must be caught. A fault's code is found by its text, not by file or line, and a fault
# whose text is gone fails the run: update it along with the code.
#
#   scripts/inject-faults.sh           every fault
#   scripts/inject-faults.sh NAME...   only these
#
# For each fault the table says whether the runtime's tests and the model check (loom)
# caught it; a fault counts as caught when either did. Builds in target/faults and
# target/loom-faults with QUARN_JOBS jobs (default 4). Each fault costs a rebuild and both
# runs; a test that hangs costs the tests' hang limit (a minute), so the whole takes about
# seven minutes with 4 jobs. Exits non-zero when a fault was missed or could not be made.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
jobs=${QUARN_JOBS:-4}
export CARGO_TERM_COLOR=never
logs="$root/target/faults-logs"
mkdir -p "$logs"

# The runtime's code and tests, wherever the packages keep them.
sources() {
  git ls-files -- '*.rs' | grep -E '^(runtime|quarn-runtime)/src/'
}

# fault NAME: prints the fault's description, then its original text and its faulty text,
# each ending in a line holding only "%%".
fault() {
  case $1 in
    timer-earliest-inverted)
      echo "the timer shard's earliest-deadline comparison inverted"
      printf '%s\n%%%%\n' 'let earliest = deadline < pending.earliest();'
      printf '%s\n%%%%\n' 'let earliest = deadline > pending.earliest();'
      ;;
    no-injection-turn)
      echo "no periodic look at the injection queue"
      printf '%s\n%%%%\n' 'if self.ticks % INJECTION_INTERVAL == 0 {'
      printf '%s\n%%%%\n' 'if self.ticks % INJECTION_INTERVAL == 0 && false {'
      ;;
    sleeper-registered-late)
      echo "a worker registers as a sleeper after its last look for work"
      cat << 'EOF'
        if runs_tasks {
            shared.idle.sleep(&self.parker);
        }
        if self.searching {
            self.searching = false;
            shared.idle.stop_searching();
        }
        fence(Ordering::SeqCst);
        let has_work = shared.is_stopped()
            || main.is_some_and(MainWakeups::is_woken)
            || (runs_tasks && shared.has_queued_tasks());
%%
        if self.searching {
            self.searching = false;
            shared.idle.stop_searching();
        }
        fence(Ordering::SeqCst);
        let has_work = shared.is_stopped()
            || main.is_some_and(MainWakeups::is_woken)
            || (runs_tasks && shared.has_queued_tasks());
        if runs_tasks {
            shared.idle.sleep(&self.parker);
        }
%%
EOF
      ;;
    clock-jumps-while-busy)
      echo "a paused clock advances while tasks are queued"
      printf '%s\n%%%%\n' 'if *active == 0 && idle() {'
      printf '%s\n%%%%\n' 'if *active == 0 {'
      ;;
    no-stealing)
      echo "idle workers never steal from busy ones"
      printf '%s\n%%%%\n' '        if locals.len() == 1 {'
      printf '%s\n%%%%\n' '        if locals.len() >= 1 {'
      ;;
    wake-while-running-lost)
      echo "a task woken while it is being polled is not polled again"
      printf '%s\n%%%%\n' '                RUNNING => RUNNING_WOKEN,'
      printf '%s\n%%%%\n' '                RUNNING => return,'
      ;;
    *) return 1 ;;
  esac
}

all_faults=(timer-earliest-inverted no-injection-turn sleeper-registered-late
  clock-jumps-while-busy no-stealing wake-while-running-lost)

# apply NAME: makes the fault in the one source file whose text matches, keeps that file as
# it was in $backup and prints its path; fails when no file, or more than one place, matches.
apply() {
  local edit files
  edit=$(fault "$1" | tail -n +2)
  mapfile -t files < <(sources)
  python3 - "$edit" "$backup" "${files[@]}" << 'EOF'
import sys
edit, backup, files = sys.argv[1], sys.argv[2], sys.argv[3:]
original, faulty = (part.strip("\n") for part in edit.split("%%")[:2])
hits = [(path, open(path).read()) for path in files]
hits = [(path, text) for path, text in hits if original in text]
if len(hits) != 1 or hits[0][1].count(original) != 1:
    sys.exit(f"the fault's code is not in exactly one place ({len(hits)} files)")
path, text = hits[0]
open(backup, "w").write(text)
open(path, "w").write(text.replace(original, faulty))
print(path)
EOF
}

# verdict NAME COMMAND...: runs one check of the current code, logging to NAME's log, and
# prints "caught" when it fails, "passed" when it passes.
verdict() {
  local log=$1
  shift
  if "$@" >> "$log" 2>&1; then echo passed; else echo caught; fi
}

# The runtime's tests: quarn's end-to-end ones, and the runtime crate's where it has one.
runtime_tests() {
  local packages=(-p quarn)
  [[ -f quarn-runtime/Cargo.toml ]] && packages+=(-p quarn-runtime)
  timeout 1200 cargo test "${packages[@]}" --target-dir target/faults --jobs "$jobs"
}

model_check() {
  CARGO_TARGET_DIR=target/loom-faults scripts/loom.sh
}

faulty_file=""
backup="$logs/original.rs"
restore() {
  [[ -n $faulty_file ]] && cp "$backup" "$faulty_file"
  faulty_file=""
}
trap 'restore; exit 130' INT TERM

selected=("$@")
((${#selected[@]})) || selected=("${all_faults[@]}")
for name in "${selected[@]}"; do
  fault "$name" > /dev/null || {
    echo "no fault named $name"
    exit 2
  }
done

echo "==> without a fault"
: > "$logs/none.log"
if [[ $(verdict "$logs/none.log" runtime_tests) != passed ||
  $(verdict "$logs/none.log" model_check) != passed ]]; then
  echo "the checks fail without a fault: see $logs/none.log"
  exit 1
fi

rows=()
status=0
for name in "${selected[@]}"; do
  description=$(fault "$name")
  description=${description%%$'\n'*}
  echo "==> $name: $description"
  log="$logs/$name.log"
  if ! file=$(apply "$name" 2> "$log"); then
    rows+=("$name|not made|not made|$(cat "$log")")
    status=1
    continue
  fi
  faulty_file=$file
  tests=$(verdict "$log" runtime_tests)
  model=$(verdict "$log" model_check)
  restore
  [[ $tests == caught || $model == caught ]] || status=1
  rows+=("$name|$tests|$model|$description")
done

echo
printf '%-26s %-7s %-7s %s\n' "fault" "tests" "loom" "what it breaks"
for row in "${rows[@]}"; do
  IFS='|' read -r name tests model description <<< "$row"
  printf '%-26s %-7s %-7s %s\n' "$name" "$tests" "$model" "$description"
done
echo "logs: $logs"
exit $status
