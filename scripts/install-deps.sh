#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing cuehall needs.
# Idempotent and non-interactive; uses sudo only when not already root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libglm-dev nlohmann-json3-dev libtweeny-dev libcurl4-openssl-dev libsqlite3-dev
  libssl-dev libfmt-dev libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-dejavu-core
  libcpp-httplib-dev zlib1g-dev libbrotli-dev libpqxx-dev postgresql
  xvfb xauth xdotool
  # the sanitizer tree and the libFuzzer harnesses (fuzz/)
  clang libclang-rt-14-dev
)

# The operator page's screenshot test only: CUEHALL_PAGE_TEST=1 adds the browser (about 300 MB).
if [ "${CUEHALL_PAGE_TEST:-}" = "1" ]; then PACKAGES+=(chromium); fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo -E)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
