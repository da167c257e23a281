#!/usr/bin/env bash
# Measures the store on synthetic books and sets the figures beside two plain-text accounting tools
# run on the same journal, on this machine, in this run.
#
#   bash scripts/bench.sh            # books of 10,000 and 100,000 transactions
#
# Steps: install the two tools (Debian packages) when missing, build, write the books
# (build/bench-books/<size>/), run the benchmarks, time the tools, check that the trial balance per
# account is the same to the cent (the script fails loudly if not), and print one table.
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(hledger ledger python3)
missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "[bench] installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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

# Seconds for one run of a command, best of three.
best_of_three() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
best = None
for _ in range(3):
    started = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    took = time.perf_counter() - started
    best = took if best is None else min(best, took)
print(f"{best:.6f}")
PY
}

declare -A theirs
for n in "${sizes[@]}"; do
  j="$out/$n/journal.ledger"
  echo "[bench] timing the plain-text tools on $n transactions"
  theirs["$n,hledger bal"]=$(best_of_three hledger -f "$j" bal)
  theirs["$n,hledger bs"]=$(best_of_three hledger -f "$j" bs)
  theirs["$n,hledger is"]=$(best_of_three hledger -f "$j" is)
  theirs["$n,ledger bal"]=$(best_of_three ledger -f "$j" bal)

  # Trial balance per account, to the cent.
  hledger -f "$j" bal -N -O csv > "$out/$n/hledger-bal.csv"
  python3 - "$out/$n/trial-balance.csv" "$out/$n/hledger-bal.csv" <<'PY'
import csv, sys
from decimal import Decimal
ours = {row["account"]: int(row["cents"]) for row in csv.DictReader(open(sys.argv[1]))}
theirs = {}
for row in csv.DictReader(open(sys.argv[2])):
    amount = row["balance"].replace(",", "")
    theirs[row["account"]] = int(Decimal(amount) * 100) if amount not in ("", "0") else 0
ours = {k: v for k, v in ours.items() if v != 0}
theirs = {k: v for k, v in theirs.items() if v != 0}
if ours != theirs:
    print("[bench] TRIAL BALANCE MISMATCH", file=sys.stderr)
    for account in sorted(set(ours) | set(theirs)):
        if ours.get(account) != theirs.get(account):
            print(f"  {account}: ours {ours.get(account)} theirs {theirs.get(account)}", file=sys.stderr)
    sys.exit(1)
print(f"[bench] trial balance equal to the cent on {len(ours)} accounts")
PY
done

python3 - "$out/results.json" "${sizes[@]}" <<PY
import json, sys
results = {b["name"]: b for path in (sys.argv[1], sys.argv[1].replace("results.json", "reports.json"))
           for b in json.load(open(path))["benchmarks"] if b.get("run_type") == "iteration"}
def ours(name):
    # Cases with a fixed iteration count carry it in their name ("…/100000/iterations:3").
    b = results.get(name) or next((v for k, v in results.items() if k.startswith(name + "/")), None)
    if b is None: return None
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale
theirs = {
$(for n in "${sizes[@]}"; do for t in "hledger bal" "hledger bs" "hledger is" "ledger bal"; do echo "    ('$n', '$t'): ${theirs["$n,$t"]},"; done; done)
}
rows = []
for n in sys.argv[2:]:
    pairs = [
        ("trial balance", f"BM_TrialBalance/{n}", "hledger bal"),
        ("trial balance", f"BM_TrialBalance/{n}", "ledger bal"),
        ("balance sheet", f"BM_BalanceSheet/{n}", "hledger bs"),
        ("income statement", f"BM_ProfitAndLoss/{n}", "hledger is"),
    ]
    for what, name, tool in pairs:
        o = ours(name); t = theirs[(n, tool)]
        rows.append((n, what, o, tool, t))
    if n == "100000":
        # The report engine's statements (with a comparison column where they take one).
        pairs = [
            ("report trial balance", "BM_ReportTrialBalance", "hledger bal"),
            ("report balance sheet", "BM_ReportBalanceSheet", "hledger bs"),
            ("report profit & loss", "BM_ReportProfitAndLoss", "hledger is"),
        ]
        for what, name, tool in pairs:
            rows.append((n, what, ours(name), tool, theirs[(n, tool)]))
    o = ours(f"BM_OpenBooks/{n}"); t = theirs[(n, "hledger bal")]
    if o is not None:
        tb = ours(f"BM_TrialBalance/{n}") or 0
        rows.append((n, "open + trial balance", o + tb, "hledger bal", t))
print()
print(f"{'size':>7}  {'what':<22} {'ours':>11}  {'theirs':<12} {'time':>9}  {'ratio':>8}")
for n, what, o, tool, t in rows:
    ratio = f"{t / o:,.0f}x" if o else "-"
    print(f"{n:>7}  {what:<22} {o * 1000 if o else float('nan'):>9.2f}ms  {tool:<12} {t:>8.2f}s  {ratio:>8}")
print()
for name in sorted(results):
    b = results[name]
    extra = f"  {b['entries/s']:,.0f} entries/s" if "entries/s" in b else ""
    print(f"  {name:<45} {b['real_time']:>10.3f} {b['time_unit']}{extra}")
PY
