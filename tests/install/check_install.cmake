# Installs the build into a fresh prefix and plays a scripted run from there: the installed game
# must find its files under the prefix, not in the source tree. Checks the icons at every size,
# that the installed game's window gets one, and validates the desktop files.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSCRIPT=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/vezur-izavur share/vezur-izavur/data/config.txt share/vezur-izavur/data/questions.txt
          share/vezur-izavur/assets/clips/GameView.json
          share/applications/example.velmora.VezurIzavur.desktop
          share/metainfo/example.velmora.VezurIzavur.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The icons, at every size the desktop asks for, each PNG really of its size, under the name the
# desktop entry gives.
file(STRINGS ${PREFIX}/share/applications/example.velmora.VezurIzavur.desktop icon_line REGEX "^Icon=")
string(REPLACE "Icon=" "" icon_name "${icon_line}")
if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/${icon_name}.svg)
  message(FATAL_ERROR "not installed: the scalable icon ${icon_name}.svg")
endif()
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon_name}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "not installed: the ${size} px icon ${icon_name}.png")
  endif()
  file(READ ${png} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "the ${size} px icon is no PNG of ${size} x ${size} (${signature}, ${width} x ${height})")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/vezur-izavur --headless --seed 3 --script ${SCRIPT}
                        --storage-dir ${PREFIX}/storage --screenshots ${PREFIX}/shots
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game's scripted run failed (${rc}):\n${out}${err}")
endif()
file(READ ${PREFIX}/storage/debug.log log)
string(FIND "${log}" "data from ${PREFIX}/share/vezur-izavur" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read its files from the prefix:\n${log}")
endif()

# A short run in a window (SDL's offscreen driver, as the suite sets it): the installed game gives
# its window the installed icon, found beside its own files.
file(WRITE ${PREFIX}/short.txt "wait 200\n")
execute_process(COMMAND ${PREFIX}/bin/vezur-izavur --script ${PREFIX}/short.txt --storage-dir ${PREFIX}/storage-window
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game's run in a window failed (${rc}):\n${out}${err}")
endif()
file(READ ${PREFIX}/storage-window/debug.log log)
string(FIND "${log}" "window icon: ${PREFIX}/share/icons/hicolor/128x128/apps/${icon_name}.png (128x128)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game's window did not get the installed icon:\n${log}")
endif()

find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAM appstreamcli)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAM)
  message(FATAL_ERROR "desktop-file-validate or appstreamcli is missing: bash scripts/setup.sh installs them")
endif()
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} ${PREFIX}/share/applications/example.velmora.VezurIzavur.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
if(APPSTREAM)
  execute_process(COMMAND ${APPSTREAM} validate --no-net ${PREFIX}/share/metainfo/example.velmora.VezurIzavur.metainfo.xml
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed and played from ${PREFIX}")
