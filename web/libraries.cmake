# The browser build's libraries: SDL2 and its satellites, built for wasm by
# scripts/build-web-deps into STARLANCE_WEB_PREFIX. They stand behind the same target name the
# native build gets from pkg-config, so engine/ links them unchanged.
if(NOT STARLANCE_WEB_PREFIX OR NOT EXISTS ${STARLANCE_WEB_PREFIX}/include/SDL2/SDL.h)
  message(FATAL_ERROR "STARLANCE_WEB_PREFIX must name the prefix scripts/build-web-deps printed")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${STARLANCE_WEB_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${STARLANCE_WEB_PREFIX})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${STARLANCE_WEB_PREFIX}/include/SDL2)
# Satellites before SDL2, freetype after SDL2_ttf: the order static linking needs.
foreach(lib SDL2_ttf freetype SDL2_mixer SDL2_image SDL2)
  set(file ${STARLANCE_WEB_PREFIX}/lib/lib${lib}.a)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing; run scripts/build-web-deps again")
  endif()
  target_link_libraries(PkgConfig::SDL2 INTERFACE ${file})
endforeach()

# Timed routines use the coroutine types from <experimental/coroutine>, the only home this
# toolchain's library has for them (engine/Coroutine.h); its compiler warns at every co_await
# that a later version will look elsewhere.
add_compile_options(-Wno-deprecated-experimental-coroutine)
