#!/usr/bin/env bash
# Builds Tavimosto and starts it. Installs the Debian packages it misses first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build
exec ./build/src/tavimosto "$@"
