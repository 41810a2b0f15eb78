# Installs the build into a fresh prefix and plays a scripted run from there: the installed game
# must find its files under the prefix, not in the source tree. Then validates the desktop files.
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

find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAM appstreamcli)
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
