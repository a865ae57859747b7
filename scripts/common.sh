# Shared by scripts/setup and scripts/test: installs what the build needs, quietly and only when
# something is missing, then configures and builds.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$repo/build"
deps_dir="$repo/.deps"
geist_version=1.7.2

apt_packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libasound2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    lv2-dev libgtest-dev googletest xvfb xauth x11-utils jalv jackd2
    clang libclang-rt-14-dev clang-format-14
    calf-plugins lsp-plugins-lv2 zam-plugins
)

say() { printf '%s\n' "$*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    say "Installing system packages: $*"
    as_root apt-get update -qq
    # jackd2 would ask whether to allow real-time scheduling; the tests run it without.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | as_root debconf-set-selections
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

ensure_packages() {
    local missing=()
    for p in "${apt_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] || install_packages "${missing[@]}"
    # Any npm will do (some machines carry one bundled with another Node.js build).
    command -v npm >/dev/null || install_packages nodejs npm
}

ensure_fonts() {
    local fonts="$deps_dir/node_modules/geist/dist/fonts"
    if [ -f "$deps_dir/node_modules/geist/package.json" ] &&
       grep -q "\"version\": \"$geist_version\"" "$deps_dir/node_modules/geist/package.json"; then
        return 0
    fi
    say "Installing the Geist fonts (npm geist@$geist_version) into .deps/"
    mkdir -p "$deps_dir"
    (cd "$deps_dir" && npm install --silent --no-audit --no-fund --no-save --prefix "$deps_dir" "geist@$geist_version" >/dev/null)
    [ -d "$fonts" ] || { say "The geist package has no dist/fonts folder"; exit 1; }
}

ensure_dependencies() {
    ensure_packages
    ensure_fonts
}

# Every C++ file git tracks must be as clang-format-14 leaves it (the style is .clang-format).
check_format() {
    local unformatted
    unformatted=$(cd "$repo" && git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format-14 --dry-run 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
    [ -z "$unformatted" ] && return 0
    say "These files are not formatted as .clang-format asks:"
    printf '  %s\n' $unformatted
    say "Fix them with: git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i"
    return 1
}

jobs() { nproc 2>/dev/null || echo 2; }

configure_and_build() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLVE_WERROR=ON "${launcher[@]}" >/dev/null
    fi
    cmake --build "$build_dir" -j "$(jobs)" "$@" > "$build_dir/build.log" 2>&1 || {
        grep -E "error|Error" "$build_dir/build.log" | head -40
        say "Build failed; the full log is $build_dir/build.log"
        exit 1
    }
}
