#!/usr/bin/env bash
# Sets up Tawlex, fills a demo data folder (./demo-data) and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export TAWLEX_DATA_DIR="$PWD/demo-data"
./build/demo/tawlex_demo_seed
exec ./build/app/tawlex
