# The browser build (Emscripten, preset "web"): where its libraries are and the flags every target
# of it shares. Included by the top-level CMakeLists.txt when the toolchain is Emscripten.

# The wasm libraries that scripts/web builds from Debian's sources; by default the prefix that
# scripts/lib/web_deps.sh names for the installed versions, so that the key is defined once.
set(PONDRO_WEB_DEPS "" CACHE PATH "Prefix of the wasm libraries (scripts/web builds them)")
if(NOT PONDRO_WEB_DEPS)
  execute_process(
    COMMAND bash -c "repo_root='${PROJECT_SOURCE_DIR}'; source scripts/lib/web_deps.sh && web_deps_prefix"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE web_deps_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE web_deps_status)
  if(NOT web_deps_status EQUAL 0)
    message(FATAL_ERROR "cannot name the wasm libraries' prefix; set PONDRO_WEB_DEPS")
  endif()
  set(PONDRO_WEB_DEPS "${web_deps_prefix}" CACHE PATH "Prefix of the wasm libraries (scripts/web builds them)" FORCE)
endif()
if(NOT EXISTS "${PONDRO_WEB_DEPS}/SOURCES")
  message(FATAL_ERROR "the wasm libraries are not built in ${PONDRO_WEB_DEPS}: run scripts/web")
endif()

# Packages and libraries come from the prefix, ahead of the stand-ins in emcc's own sysroot, and
# never from the machine's /usr.
list(PREPEND CMAKE_FIND_ROOT_PATH "${PONDRO_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${PONDRO_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# SDL2_image and SDL2_ttf built static name only their "-static" targets; the names the project
# links are made here, where every directory below sees them.
foreach(library SDL2 SDL2_image SDL2_ttf)
  find_package(${library} REQUIRED)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()

# The resource tree as the page's file system holds it (see app/CMakeLists.txt).
set(PONDRO_WEB_ASSET_ROOTS "/assets:/assets-gen")
# The generated art and sounds come from a native build, since the generator runs on this machine.
set(PONDRO_WEB_GENERATED_ASSETS "${PROJECT_SOURCE_DIR}/build/release/assets" CACHE PATH
  "The native build's generated resource tree (scripts/web makes it)")

# -sUSE_SDL=0: emcc would otherwise put its own SDL 1 headers ahead of SDL2's and link its SDL 1
# emulation. Coroutines on wasm need tail calls (every current browser has them). The code catches
# exceptions (outside JSON, for one), which emcc leaves off unless asked. One thread.
add_compile_options(-sUSE_SDL=0 -mtail-call -fexceptions)
add_link_options(-sUSE_SDL=0 -mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
# SDL's audio calls two helpers of emcc's JavaScript library that emcc's own SDL port would add
# (named in a file, since their names start with a "$" that no shell should see).
add_link_options("-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json")

# pondro_web_page(TARGET): makes the player TARGET a page in the build folder: web/ (the page and
# its host object) beside pondro.js and pondro.wasm, and pondro.data holding the resource tree
# (the sources' assets/ at /assets, the shrunk generated tree at /assets-gen, the UI font where
# the engine opens it).
function(pondro_web_page target)
  find_program(PONDRO_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # with fontTools
  find_program(PONDRO_OGGENC oggenc REQUIRED)
  find_program(PONDRO_OPTIPNG optipng REQUIRED)
  set(generated ${PROJECT_BINARY_DIR}/assets-gen)
  set(font ${PROJECT_BINARY_DIR}/ui-font/wqy-microhei.ttc)
  set(stamp ${PROJECT_BINARY_DIR}/web-assets.stamp)
  file(GLOB_RECURSE generated_inputs CONFIGURE_DEPENDS ${PONDRO_WEB_GENERATED_ASSETS}/*)
  file(GLOB_RECURSE source_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${PONDRO_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/web_assets.py
      --generated ${PONDRO_WEB_GENERATED_ASSETS} --out ${generated} --font-out ${font}
      --text-from ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/tools/server/content
        ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/sdk ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/app
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web_assets.py ${generated_inputs} ${source_assets}
    COMMENT "Packing the page's resource tree (Ogg Vorbis sounds, recompressed pictures, the UI font's glyphs in use)"
    VERBATIM)
  add_custom_target(pondro_web_assets DEPENDS ${stamp})
  add_custom_target(pondro_web_shell ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/web ${PROJECT_BINARY_DIR}
    COMMENT "Copying the page beside the player")

  add_dependencies(${target} pondro_web_assets pondro_web_shell)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS "${stamp};${source_assets}")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${generated}@/assets-gen"
    "SHELL:--preload-file ${font}@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    "SHELL:--exclude-file *.md"
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,FS)
endfunction()
