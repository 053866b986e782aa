# SPDX-License-Identifier: MIT
# Installs into a scratch prefix and checks that all four names of the
# converter are there, the three aliases as links to the program, and the
# dialog program with its desktop entry and icons when it is built.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(bin "${PREFIX}/bin")
if(NOT EXISTS "${bin}/bmpkabo" OR IS_SYMLINK "${bin}/bmpkabo")
  message(FATAL_ERROR "bmpkabo is not installed as a program")
endif()
foreach(alias midikabo bmpkabo_silent midikabo_silent)
  file(READ_SYMLINK "${bin}/${alias}" target)
  if(NOT target STREQUAL "bmpkabo")
    message(FATAL_ERROR "${alias} points to '${target}', not to bmpkabo")
  endif()
endforeach()
if(EXPECT_GUI)
  foreach(file bin/kabo-en share/applications/kabo-en.desktop
               share/icons/hicolor/16x16/apps/kabo-en.png share/icons/hicolor/32x32/apps/kabo-en.png)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "${file} is not installed")
    endif()
  endforeach()
endif()
execute_process(COMMAND "${bin}/midikabo" OUTPUT_VARIABLE usage)
if(NOT usage MATCHES "syntax: midikabo")
  message(FATAL_ERROR "the installed midikabo does not run in MIDI mode")
endif()
file(REMOVE_RECURSE "${PREFIX}")
