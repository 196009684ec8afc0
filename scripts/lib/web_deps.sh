# The libraries the web player links, built for wasm from Debian's source packages of the very
# versions the native build uses, into a cache outside the clone that later builds (and CI) reuse:
#   ~/.cache/pondro/web-deps/<key>/{include,lib}
# The key names every source version and the compiler's, so a changed input builds a new prefix.
# Sources are fetched with a private apt state under build/web-deps/, so the machine's own apt
# configuration and package lists are left as they were.
# shellcheck shell=bash

# Debian's source package of each library, read from the installed development package.
web_deps_packages=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfreetype-dev zlib1g-dev libpng-dev
                   libsqlite3-dev libzip-dev libstb-dev nlohmann-json3-dev)
web_deps_work="$repo_root/build/web-deps"

web_deps_sources() {
  local pkg
  for pkg in "${web_deps_packages[@]}"; do
    dpkg-query -W -f='${source:Package}=${source:Version}\n' "$pkg"
  done
}

web_deps_key() {
  local emcc_version
  emcc_version="$(emcc -dumpversion)"
  { web_deps_sources; echo "emcc=$emcc_version"; } | sha256sum | cut -c1-16 | sed "s/^/emcc$emcc_version-/"
}

web_deps_prefix() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/pondro/web-deps/$(web_deps_key)"
}

# deb-src entries for every Debian bookworm entry of the machine's sources, in a private folder.
web_deps_apt_sources() {
  local apt="$1" file
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*bookworm.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
  fi
  rm -f "$apt/sources.list.d/"*.sources
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Suites:[^\n]*bookworm/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
}

web_deps_apt() {
  local apt="$web_deps_work/apt"
  apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d" \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root "$@"
}

web_deps_fetch() {
  local src="$web_deps_work/src" spec
  # A build that stopped half-way reuses the sources it had fetched.
  if [ -f "$src/FETCHED" ] && [ "$(cat "$src/FETCHED")" = "$(web_deps_sources)" ]; then return 0; fi
  web_deps_apt_sources "$web_deps_work/apt" || return 1
  echo "web deps: reading Debian's source lists (private apt state in $web_deps_work/apt)"
  web_deps_apt update >"$web_deps_work/apt-update.log" 2>&1 ||
    { cat "$web_deps_work/apt-update.log" >&2; return 1; }
  rm -rf "$src" && mkdir -p "$src"
  while read -r spec; do
    echo "web deps: fetching $spec"
    # A version that a later update replaced leaves the archive: its package's newest source serves.
    (cd "$src" && { web_deps_apt source --download-only "$spec" || web_deps_apt source --download-only "${spec%%=*}"; } \
      >>"$web_deps_work/apt-source.log" 2>&1) ||
      { echo "web deps: cannot fetch the source of $spec (see $web_deps_work/apt-source.log)" >&2; return 1; }
  done < <(web_deps_sources)
  # apt checked every file against Debian's signed lists; dpkg-source checks them against their
  # .dsc again (the maintainers' own signatures need keyrings that nothing else here wants).
  local dsc
  for dsc in "$src"/*.dsc; do
    (cd "$src" && dpkg-source -x "$(basename "$dsc")" >/dev/null 2>>"$web_deps_work/dpkg-source.log") ||
      { echo "web deps: cannot unpack $dsc (see $web_deps_work/dpkg-source.log)" >&2; return 1; }
  done
  web_deps_sources >"$src/FETCHED"
}

# The unpacked source tree of a Debian source package.
web_deps_tree() {
  local dir
  dir="$(find "$web_deps_work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)"
  [ -n "$dir" ] || { echo "web deps: no source tree for $1" >&2; return 1; }
  echo "$dir"
}

# Configures, builds and installs one CMake project for wasm into the prefix.
web_deps_cmake() {
  local name="$1" tree="$2" prefix="$3"
  shift 3
  echo "web deps: building $name"
  local bin="$web_deps_work/build/$name"
  rm -rf "$bin" && mkdir -p "$bin"
  # -sUSE_SDL=0: emcc otherwise puts its own SDL 1 headers ahead of the SDL2 ones.
  emcmake cmake -S "$tree" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-sUSE_SDL=0 \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$bin.log" 2>&1 &&
    cmake --build "$bin" -j "$web_deps_jobs" >>"$bin.log" 2>&1 &&
    cmake --install "$bin" >>"$bin.log" 2>&1 ||
    { tail -n 30 "$bin.log" >&2; echo "web deps: $name failed (log: $bin.log)" >&2; return 1; }
}

# zlib with its own configure script: Debian's tree lacks files that its CMake project lists.
web_deps_zlib() {
  local tree="$1" prefix="$2" bin="$web_deps_work/build/zlib"
  echo "web deps: building zlib"
  rm -rf "$bin" && mkdir -p "$(dirname "$bin")" && cp -a "$tree" "$bin"
  (cd "$bin" && emconfigure ./configure --static --prefix="$prefix" >"$bin.log" 2>&1 &&
    emmake make -j "$web_deps_jobs" libz.a >>"$bin.log" 2>&1 && emmake make install >>"$bin.log" 2>&1) ||
    { tail -n 30 "$bin.log" >&2; echo "web deps: zlib failed (log: $bin.log)" >&2; return 1; }
}

# SQLite's Debian source is the full tree: its single-file form is generated natively (tcl), then
# compiled for wasm without threads or loadable extensions (a page has neither).
web_deps_sqlite() {
  local tree="$1" prefix="$2" bin="$web_deps_work/build/sqlite3"
  echo "web deps: building sqlite3"
  rm -rf "$bin" && mkdir -p "$bin"
  (cd "$bin" && "$tree/configure" >"$bin.log" 2>&1 && make sqlite3.c >>"$bin.log" 2>&1 &&
    emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o >>"$bin.log" 2>&1 &&
    emar rcs libsqlite3.a sqlite3.o) ||
    { tail -n 30 "$bin.log" >&2; echo "web deps: sqlite3 failed (log: $bin.log)" >&2; return 1; }
  install -D -m 644 "$bin/sqlite3.h" "$prefix/include/sqlite3.h" &&
    install -D -m 644 "$bin/libsqlite3.a" "$prefix/lib/libsqlite3.a"
}

# The type sizes of wasm32, given to libzip's configure: it measures them by running test programs
# under emcmake's Node, which fails here and would leave nonsense sizes.
web_deps_wasm32_sizes() {
  local entry
  for entry in INT8_T_LIBZIP=1 UINT8_T_LIBZIP=1 INT16_T_LIBZIP=2 UINT16_T_LIBZIP=2 SHORT_LIBZIP=2 \
               INT32_T_LIBZIP=4 UINT32_T_LIBZIP=4 INT_LIBZIP=4 LONG_LIBZIP=4 SIZEOF_SIZE_T=4 \
               INT64_T_LIBZIP=8 UINT64_T_LIBZIP=8 LONG_LONG_LIBZIP=8 SIZEOF_OFF_T=8; do
    echo "-DHAVE_${entry%=*}=TRUE -D$entry"
  done
}

# nlohmann-json is headers only: the installed ones with their package files, moved into the
# prefix, because a wasm build must not search the machine's own /usr/include.
web_deps_nlohmann_json() {
  local prefix="$1"
  mkdir -p "$prefix/include" "$prefix/share/cmake" &&
    cp -a /usr/include/nlohmann "$prefix/include/" &&
    cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

# -DPREFIXNAME=OFF for each name: the parts of a library that the game never uses.
web_deps_off() {
  local prefix="$1" name
  shift
  for name in "$@"; do echo "-D$prefix$name=OFF"; done
}

# SDL2_image's package file asks for libpng and libjpeg whenever PNG and JPEG are on, even when
# its stb backend (built in) reads them; without this a project that finds it fails.
web_deps_stb_image_config() {
  sed -i -e 's/^if(SDL2IMAGE_\(PNG\|JPG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
    "$1/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}

# Each library is built once into the prefix, so a build stopped half-way goes on where it stopped.
web_deps_once() {
  local prefix="$1" name="$2"
  shift 2
  [ -f "$prefix/.built/$name" ] && return 0
  "$@" || return 1
  mkdir -p "$prefix/.built" && touch "$prefix/.built/$name"
}

# Installs straight into the prefix, since package files keep the prefix they were installed to;
# SOURCES, written last, marks it complete.
web_deps_build() {
  local prefix="$1"
  mkdir -p "$prefix"
  web_deps_fetch || return 1
  web_deps_once "$prefix" zlib web_deps_zlib "$(web_deps_tree zlib)" "$prefix" || return 1
  web_deps_once "$prefix" sdl2 web_deps_cmake sdl2 "$(web_deps_tree libsdl2)" "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF || return 1
  web_deps_once "$prefix" libpng web_deps_cmake libpng "$(web_deps_tree libpng1.6)" "$prefix" -DPNG_SHARED=OFF \
    -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF || return 1
  # FreeType on the zlib above: without it, it builds its own copy, whose names clash with it.
  web_deps_once "$prefix" freetype web_deps_cmake freetype "$(web_deps_tree freetype)" "$prefix" -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON || return 1
  web_deps_once "$prefix" sdl2_ttf web_deps_cmake sdl2_ttf "$(web_deps_tree libsdl2-ttf)" "$prefix" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF || return 1
  web_deps_once "$prefix" sdl2_image web_deps_cmake sdl2_image "$(web_deps_tree libsdl2-image)" "$prefix" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    $(web_deps_off SDL2IMAGE_ AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV JPG_SAVE) || return 1
  web_deps_stb_image_config "$prefix" || return 1
  web_deps_once "$prefix" libzip web_deps_cmake libzip "$(web_deps_tree libzip)" "$prefix" $(web_deps_wasm32_sizes) -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF || return 1
  web_deps_once "$prefix" sqlite web_deps_sqlite "$(web_deps_tree sqlite3)" "$prefix" || return 1
  web_deps_nlohmann_json "$prefix" || return 1
  # The Ogg Vorbis decoder is one file that the engine compiles itself.
  install -D -m 644 "$(web_deps_tree libstb)/stb_vorbis.c" "$prefix/include/stb/stb_vorbis.h" || return 1
  rm -rf "$prefix/.built" && web_deps_sources >"$prefix/SOURCES"
}

# Makes sure the prefix for the current inputs exists and prints its path.
ensure_web_deps() {
  local prefix
  prefix="$(web_deps_prefix)"
  if [ ! -f "$prefix/SOURCES" ]; then
    local started=$SECONDS
    mkdir -p "$web_deps_work"
    web_deps_build "$prefix" >&2 || return 1
    echo "web deps: built in $((SECONDS - started)) s: $prefix" >&2
  fi
  echo "$prefix"
}

web_deps_jobs="${PONDRO_JOBS:-4}"
