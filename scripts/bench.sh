#!/usr/bin/env bash
# Measures the store and the report engine on synthetic books and checks their trial balance
# against an independent count of the same journal, on this machine, in this run.
#
#   bash scripts/bench.sh                      # books of 10,000, 100,000 and 1,000,000 transactions
#   bash scripts/bench.sh --no-million         # without the 1,000,000 books (minutes less, a few GB less)
#   bash scripts/bench.sh --awkward-size N     # the awkward books at N transactions (default 100,000)
#
# Run by hand only: CI never calls it (.ci/run runs the tests). BENCH_JOBS sets the build's jobs.
#
# Steps: build the programs it runs, write the books (build/bench-books/<name>/), run the
# benchmarks, measure each book in processes of its own (the recordings on a copy of the books, so
# every step measures the books the journal text describes), sum the plain-text journal per account
# in a few lines of Python that share nothing with the store and hold it against the trial balance
# the product computed over the opened books (computeTrialBalanceFromLedger; the script fails
# loudly if a single account differs by a cent), and print one table per size:
#   open          a new process opening the books as the application does at start, until the
#                 window can work (vorstel-bench-open); first screen: what the overview and the
#                 insights panel then ask of the books (vorstel-bench-open --views); chain: the
#                 whole chain checked again on a worker after that, as the application does, in
#                 entries per second; chain rest: until what waits for that check is done too;
#                 structure: until the verdict of the file's structure check, which large books are
#                 shown before (0 when it came first)
#   trial bal.    the trial balance from the journal, best of five; first: the first one after
#                 opening; floor: a bare loop summing the same postings (the store benchmarks'
#                 BM_TrialBalanceFloor, "n/a" where it has none)
#   record        one transaction recorded on the main thread, the mean of twenty right after a
#                 save; own sync: the part of it the commit spent in its own sync, and above: the
#                 rest; engine: SQLite's own time above the sync for the rows a recording stores,
#                 committed on a copy of the books with nothing of the store around them (the floor
#                 under above while the stored tables stay as they are); sync: the disk's floor under it, three pages appended to a file beside the
#                 books and made durable (fdatasync), and the ratio of the two; room: the same three
#                 pages written over room synced beforehand, as a commit writes into the log's room
#                 after a save, and the ratio to that (one of each floor is taken right before each
#                 recording, so all three meet the disk as it is then); steady: the mean of
#                 three hundred more, one after the other; in save: the slowest of those made every
#                 few milliseconds while the store's own save is written on its queue, its sync: that
#                 one's own sync, and save wait: the longest any of them waited for the books' writer;
#                 disk then: the slowest of the bare syncs over room taken right before each of those
#                 recordings, what the disk itself made a sync wait meanwhile; after save: the
#                 slowest of those made the same way in the second after it
#   save          one snapshot write; save main: what that save took of the main thread; check now: entries per second of the whole check a backup
#                 asks for before it writes (through the file, on the calling thread)
#   slowest tool  the slowest of the seventeen financial tools through the executor, best of three
# and, before those, each financial tool through the executor and each statement (the quick balance
# sheet and profit and loss, the report engine's of a year, a quarter and a month) at every size
# (bench_FinancialToolsBench: min and median of five runs), which should stay flat as the books grow.
#   peak          the opening process's peak resident memory, the chain check included; file: the
#                 books file with its log
# The awkward books (every ordinary transaction with a 2,000-character memo, every record on one
# day, every amount the largest recordable) are measured beside plain books of the same size: their
# trial balances agree with the plain sum, and no figure grows out of line with the plain books'.
set -euo pipefail
cd "$(dirname "$0")/.."

million=1
awkward=100000
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-million) million=0 ;;
    --awkward-size) awkward="$2"; shift ;;
    *) echo "usage: scripts/bench.sh [--no-million] [--awkward-size N]" >&2; exit 2 ;;
  esac
  shift
done

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${BENCH_JOBS:-$(nproc)}" \
  --target vorstel-bench-books vorstel-bench-open vorstel-bench-measure bench_BooksBench bench_ReportsBench \
  bench_FinancialToolsBench

out=build/bench-books
mkdir -p "$out"
sizes=(10000 100000)
[[ $million == 1 ]] && sizes+=(1000000)

# name, transactions, generator flags
books=()
for n in "${sizes[@]}"; do books+=("$n|$n|"); done
[[ " ${sizes[*]} " == *" $awkward "* ]] || books+=("$awkward|$awkward|")
books+=("$awkward-long-memos|$awkward|--memo-length 2000")
books+=("$awkward-one-day|$awkward|--one-day")
books+=("$awkward-largest-amounts|$awkward|--largest-amounts")

for book in "${books[@]}"; do
  IFS='|' read -r name n flags <<<"$book"
  # shellcheck disable=SC2086 # the flags are words
  ./build/bench/vorstel-bench-books --transactions "$n" --out "$out/$name" $flags
done

# What the generator wrote is on the disk before anything is timed, so no recording's sync waits
# for it.
sync
echo "[bench] running the store benchmarks"
./build/bench/bench_BooksBench --benchmark_format=json --benchmark_out="$out/results.json" \
  --benchmark_out_format=json >/dev/null
echo "[bench] running the report engine benchmarks (100,000 transactions)"
./build/bench/bench_ReportsBench --benchmark_format=json --benchmark_out="$out/reports.json" \
  --benchmark_out_format=json >/dev/null

echo "[bench] running every financial tool at each size"
tools_env=()
[[ $million == 1 ]] || tools_env=(VORSTEL_BENCH_NO_MILLION=1)
env "${tools_env[@]}" ./build/bench/bench_FinancialToolsBench --benchmark_filter='BM_Tool/|BM_Statement/' \
  --benchmark_repetitions=5 --benchmark_format=json --benchmark_out="$out/tools.json" \
  --benchmark_out_format=json >/dev/null
python3 - "$out/tools.json" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name, size = b["run_name"].rsplit("/", 1)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    runs.setdefault(name, {}).setdefault(int(size), []).append(b["real_time"] * scale)
sizes = sorted({size for by in runs.values() for size in by})
print()
print(f"  {'tool or statement (min / median ms)':<40}" + "".join(f"{size:>20,}" for size in sizes))
for name in runs:
    cells = "".join(f"{min(t):>10.3f} /{statistics.median(t):>7.3f}" if (t := runs[name].get(size)) else f"{'':>20}"
                    for size in sizes)
    print(f"  {name.removeprefix('BM_Tool/').removeprefix('BM_Statement/'):<40}{cells}")
PY

for book in "${books[@]}"; do
  IFS='|' read -r name n flags <<<"$book"
  echo "[bench] measuring $name"
  {
    ./build/bench/vorstel-bench-open --books "$out/$name/books.sqlite" --views | tr ' ' '\n'
    ./build/bench/vorstel-bench-measure --figures "$out/$name"
  } >"$out/$name/measured.txt"
  # Trial balance per account, to the cent: the product's (computeTrialBalanceFromLedger over the
  # opened books, written by vorstel-bench-measure) against the plain journal's postings summed here.
  python3 - "$name" "$out/$name/trial-balance.csv" "$out/$name/journal.txt" <<'PY'
import csv, re, sys
from decimal import Decimal
ours = {row["account"]: int(row["cents"]) for row in csv.DictReader(open(sys.argv[2]))}
counted = {}
posting = re.compile(r"^ {4}(.+?) {2}(-?\d+\.\d\d)$")
for line in open(sys.argv[3], encoding="utf-8"):
    m = posting.match(line.rstrip("\n"))
    if m:
        counted[m.group(1)] = counted.get(m.group(1), 0) + int(Decimal(m.group(2)) * 100)
ours = {k: v for k, v in ours.items() if v != 0}
counted = {k: v for k, v in counted.items() if v != 0}
if ours != counted:
    print(f"[bench] {sys.argv[1]}: TRIAL BALANCE MISMATCH", file=sys.stderr)
    for account in sorted(set(ours) | set(counted)):
        if ours.get(account) != counted.get(account):
            print(f"  {account}: store {ours.get(account)} journal {counted.get(account)}", file=sys.stderr)
    sys.exit(1)
print(f"[bench] {sys.argv[1]}: trial balance equal to the cent on {len(ours)} accounts")
PY
done

python3 - "$out" "${books[@]}" <<'PY'
import json, sys
out, books = sys.argv[1], [b.split("|") for b in sys.argv[2:]]
results = {b["name"]: b for path in (f"{out}/results.json", f"{out}/reports.json")
           for b in json.load(open(path))["benchmarks"] if b.get("run_type") == "iteration"}

def in_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

print()
print(f"  {'benchmark':<52} {'time':>12}")
for name in sorted(results):
    b = results[name]
    extra = f"  {b['entries/s']:,.0f} entries/s" if "entries/s" in b else ""
    label = f"  {b['label']}" if b.get("label") else ""
    print(f"  {name:<52} {b['real_time']:>10.3f} {b['time_unit']}{extra}{label}")

print()
header = (f"  {'books':<24} {'open':>8} {'first scr.':>10} {'chain':>12} {'chain rest':>10} {'structure':>9} {'trial bal.':>11} {'first':>9}"
          f" {'floor':>9} {'ratio':>6} {'record':>9} {'own sync':>9} {'above':>8} {'engine':>8} {'sync':>8} {'ratio':>6} {'room':>8} {'ratio':>6}"
          f" {'steady':>9} {'in save':>9} {'its sync':>9} {'save wait':>9} {'disk then':>9} {'after save':>10} {'save':>9} {'save main':>10}"
          f" {'check now':>12} {'slowest tool':>34} {'peak':>8} {'file':>8}")
print(header)
for name, n, _ in books:
    # The first of each figure: the opening's peak, not the one printed after the first screen.
    m = {}
    for line in open(f"{out}/{name}/measured.txt"):
        if "=" in line:
            key, value = line.strip().split("=", 1)
            m.setdefault(key, value)
    tb = float(m["trial_balance_ms"])
    floor = results.get(f"BM_TrialBalanceFloor/{n}") if name == n else None
    floor_text, ratio_text = "n/a", "n/a"
    if floor:
        floor_ms = in_ms(floor)
        floor_text, ratio_text = f"{floor_ms:.2f}ms", f"{tb / floor_ms:.1f}x"
    tool = f"{m['slowest_tool']} {float(m['slowest_tool_ms']):.2f}ms"
    record, sync, room = float(m['record_ms']), float(m['sync_floor_ms']), float(m['sync_room_floor_ms'])
    chain = int(m['entries']) / max(float(m['chain_check_s']), 1e-6)
    own_sync, above = float(m['record_sync_ms']), float(m['record_above_sync_ms'])
    engine = float(m['record_engine_floor_ms'])
    print(f"  {name:<24} {float(m['open_s']):>7.2f}s {float(m['views_s']) * 1000:>8.1f}ms {chain:>10,.0f}/s {float(m['chain_rest_s']):>9.2f}s"
          f" {float(m['structure_s']):>8.2f}s {tb:>9.2f}ms {float(m['trial_balance_first_ms']):>7.2f}ms {floor_text:>9} {ratio_text:>6}"
          f" {record:>7.3f}ms {own_sync:>7.3f}ms {above:>6.3f}ms {engine:>6.3f}ms {sync:>6.3f}ms {record / sync:>5.2f}x {room:>6.3f}ms {record / room:>5.2f}x"
          f" {float(m['record_steady_ms']):>7.3f}ms {float(m['record_during_save_ms']):>7.1f}ms"
          f" {float(m['record_during_save_sync_ms']):>7.1f}ms {float(m['record_wait_during_save_ms']):>7.1f}ms"
          f" {float(m['sync_floor_during_save_ms']):>7.1f}ms"
          f" {float(m['record_after_save_ms']):>8.1f}ms {float(m['save_ms']):>7.0f}ms"
          f" {float(m['save_main_ms']):>8.2f}ms"
          f" {float(m['check_now_per_s']):>10,.0f}/s"
          f" {tool:>34} {float(m['peak_rss_mb']):>6.0f}MB {int(m['file_bytes']) / 2**20:>6.0f}MB")
PY
