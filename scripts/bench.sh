#!/usr/bin/env bash
# Measures the store and the report engine on synthetic books and checks their trial balance
# against an independent count of the same journal, on this machine, in this run.
#
#   bash scripts/bench.sh            # books of 10,000 and 100,000 transactions
#
# Steps: build, write the books (build/bench-books/<size>/), run the benchmarks, sum the plain-text
# journal per account in a few lines of Python that share nothing with the store (the script fails
# loudly if a single account differs by a cent), and print one table.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
out=build/bench-books
mkdir -p "$out"
sizes=(10000 100000)
for n in "${sizes[@]}"; do
  ./build/bench/vorstel-bench-books --transactions "$n" --out "$out/$n"
done

echo "[bench] running the store benchmarks"
./build/bench/bench_BooksBench --benchmark_format=json --benchmark_out="$out/results.json" \
  --benchmark_out_format=json >/dev/null
echo "[bench] running the report engine benchmarks (100,000 transactions)"
./build/bench/bench_ReportsBench --benchmark_format=json --benchmark_out="$out/reports.json" \
  --benchmark_out_format=json >/dev/null

for n in "${sizes[@]}"; do
  # Trial balance per account, to the cent: the store's (read back from books.sqlite) against the
  # plain journal's postings summed here.
  python3 - "$out/$n/trial-balance.csv" "$out/$n/journal.txt" <<'PY'
import csv, re, sys
from decimal import Decimal
ours = {row["account"]: int(row["cents"]) for row in csv.DictReader(open(sys.argv[1]))}
counted = {}
posting = re.compile(r"^ {4}(.+?) {2}(-?\d+\.\d\d)$")
for line in open(sys.argv[2], encoding="utf-8"):
    m = posting.match(line.rstrip("\n"))
    if m:
        counted[m.group(1)] = counted.get(m.group(1), 0) + int(Decimal(m.group(2)) * 100)
ours = {k: v for k, v in ours.items() if v != 0}
counted = {k: v for k, v in counted.items() if v != 0}
if ours != counted:
    print("[bench] TRIAL BALANCE MISMATCH", file=sys.stderr)
    for account in sorted(set(ours) | set(counted)):
        if ours.get(account) != counted.get(account):
            print(f"  {account}: store {ours.get(account)} journal {counted.get(account)}", file=sys.stderr)
    sys.exit(1)
print(f"[bench] trial balance equal to the cent on {len(ours)} accounts")
PY
done

python3 - "$out/results.json" "$out/reports.json" <<'PY'
import json, sys
results = {b["name"]: b for path in sys.argv[1:]
           for b in json.load(open(path))["benchmarks"] if b.get("run_type") == "iteration"}
print()
print(f"  {'benchmark':<45} {'time':>12}")
for name in sorted(results):
    b = results[name]
    extra = f"  {b['entries/s']:,.0f} entries/s" if "entries/s" in b else ""
    print(f"  {name:<45} {b['real_time']:>10.3f} {b['time_unit']}{extra}")
PY
