#!/usr/bin/env bash
# The main job on the bundled sample: installs what is missing, builds the
# default preset, and runs the command-line host on the sample invoices.
# Extra arguments go to the host (for instance --json or --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default
cmake --build --preset default
exec build/default/bin/lumora-host run samples/invoices.project samples/invoices/*.xdc "$@"
