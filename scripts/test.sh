#!/usr/bin/env bash
# Installs what is missing, builds the default preset and runs every test.
# With "asan" as argument it builds and tests the sanitizer preset instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
./scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
