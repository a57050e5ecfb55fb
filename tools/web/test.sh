#!/usr/bin/env bash
# The web build's test: builds the page (tools/web.sh build) and plays it in Debian's chromium, headless, as
# a touch phone, beside the native game of the build folder named (default build/, as tools/test.sh makes
# it). Screenshots, the downloaded recording and the figures go to build-web/test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
[ -x "$native/mumbo" ] || { echo "web test: no native game in $native/ (build it first)" >&2; exit 1; }
tools/deps.sh chromium >&2
MUMBO_WEB_HOST_BUILD=$native tools/web.sh build build-web/page
# shellcheck disable=SC1090
source "$(tools/web/bootstrap.sh)"
rm -rf build-web/test
node tools/web/test/webtest.mjs --page build-web/page --native "$native/mumbo" --out build-web/test
