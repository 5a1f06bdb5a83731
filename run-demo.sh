#!/usr/bin/env bash
# Sets up Tawlex, fills a demo data folder (./demo-data), starts a sample portal on
# this machine (the captcha it shows is 4827) and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export TAWLEX_DATA_DIR="$PWD/demo-data"

portal_out=$(mktemp)
python3 tests/portal/sample_portal/sample_portal.py --port 0 --idle 7200 \
  --fixture demo/portal_fixture.json > "$portal_out" &
portal_pid=$!
trap 'kill "$portal_pid" 2>/dev/null || true; rm -f "$portal_out"' EXIT
for _ in $(seq 50); do grep -q '^PORT ' "$portal_out" && break; sleep 0.1; done
port=$(sed -n 's/^PORT \([0-9]*\).*/\1/p' "$portal_out" | head -n1)

if [ -n "$port" ]; then
  ./build/demo/tawlex_demo_seed --portal "http://127.0.0.1:$port/Portal/"
else
  echo "The sample portal did not start; the program starts without it." >&2
  ./build/demo/tawlex_demo_seed
fi
# The embedded browser does not run as root with its sandbox on; a normal user keeps it.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX+set}" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  echo "Running as root: the embedded browser's sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX=1)."
fi
./build/app/tawlex
