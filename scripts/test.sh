#!/bin/sh
# The test command: installs what is missing, builds every configuration (Linux Debug with
# AddressSanitizer + UndefinedBehaviorSanitizer, the editor's and the effect's tests with
# ThreadSanitizer, Linux Release with benchmarks, win64 Release) and runs every test: natively
# under the sanitizers, and the win64 executables under wine.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mkdir -p build/logs

step() { echo "== $*"; }
fail() { echo "FAILED: $*"; exit 1; }

step "packages";              scripts/install-packages.sh || fail "package installation"
step "win64 dependencies";    scripts/deps-win64.sh || fail "win64 dependencies"
step "wine prefix";           scripts/wine-prefix.sh || fail "wine prefix"
if [ -x scripts/fetch-pngsuite.sh ]; then
    step "PNG test images";   scripts/fetch-pngsuite.sh || fail "PNG test images"
fi

for preset in native-asan native-tsan native-release win64-release; do
    step "configure and build $preset (log: build/logs/$preset.log)"
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j 2; } > "build/logs/$preset.log" 2>&1; then
        tail -n 60 "build/logs/$preset.log"
        fail "build $preset"
    fi
    grep -E 'warning:' "build/logs/$preset.log" | sort -u | head -n 20
done

status=0
step "tests: native, AddressSanitizer + UndefinedBehaviorSanitizer"
ctest --preset native-asan || status=1
step "tests: editor and effect under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 build/native-tsan/tests/editor/editor_tests --gtest_brief=1 || status=1
TSAN_OPTIONS=halt_on_error=1 build/native-tsan/tests/effect/effect_tests --gtest_brief=1 || status=1
step "tests: win64 under wine"
xvfb-run -a ctest --preset win64-release || status=1
exit $status
