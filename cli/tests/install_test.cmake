# SPDX-License-Identifier: MIT
# Installs into a scratch prefix and checks the tree: the converter under
# all four names (the aliases as links, listed in the install manifest), its
# manual pages, the documents, and the dialog program with its desktop entry,
# metainfo, icons and manual page when it is built. Then a console-only
# build with absolute install folders, as package builders configure it,
# installed under DESTDIR.
function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is not installed")
  endif()
endfunction()
function(expect_link path target)
  file(READ_SYMLINK "${path}" found)
  if(NOT found STREQUAL "${target}")
    message(FATAL_ERROR "${path} points to '${found}', not to ${target}")
  endif()
endfunction()
function(expect_console_tree bin man manifest)
  if(NOT EXISTS "${bin}/bmpkabo" OR IS_SYMLINK "${bin}/bmpkabo")
    message(FATAL_ERROR "${bin}/bmpkabo is not installed as a program")
  endif()
  expect_file("${man}/man1/bmpkabo.1")
  file(READ "${manifest}" listed)
  foreach(alias midikabo bmpkabo_silent midikabo_silent)
    expect_link("${bin}/${alias}" bmpkabo)
    expect_link("${man}/man1/${alias}.1" bmpkabo.1)
    if(NOT listed MATCHES "/${alias}\n")
      message(FATAL_ERROR "${alias} is missing from ${manifest}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
expect_console_tree("${PREFIX}/bin" "${PREFIX}/share/man" "${BUILD_DIR}/install_manifest.txt")
foreach(file README.md LICENSE NEWS examples/logo.bmp examples/ring.mid)
  expect_file("${PREFIX}/share/doc/kabo/${file}")
endforeach()
if(EXPECT_GUI)
  expect_file("${PREFIX}/bin/kabo-en")
  expect_file("${PREFIX}/share/applications/org.kabo.kabo_en.desktop")
  expect_file("${PREFIX}/share/metainfo/org.kabo.kabo_en.metainfo.xml")
  expect_file("${PREFIX}/share/man/man1/kabo-en.1")
  foreach(size 16 32 48 64 128 256)
    expect_file("${PREFIX}/share/icons/hicolor/${size}x${size}/apps/org.kabo.kabo_en.png")
  endforeach()
endif()
execute_process(COMMAND "${PREFIX}/bin/midikabo" OUTPUT_VARIABLE usage)
if(NOT usage MATCHES "syntax: midikabo")
  message(FATAL_ERROR "the installed midikabo does not run in MIDI mode")
endif()
file(REMOVE_RECURSE "${PREFIX}")

# Absolute folders, honoured under DESTDIR.
set(scratch "${PREFIX}-absolute")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${scratch}/build" -DKABO_BUILD_GUI=OFF
                        -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=/opt/kabo/bin
                        -DCMAKE_INSTALL_MANDIR=/opt/kabo/man
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result EQUAL 0)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${scratch}/build" -j RESULT_VARIABLE result OUTPUT_QUIET)
endif()
if(result EQUAL 0)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${scratch}/root" "${CMAKE_COMMAND}" --install
                          "${scratch}/build" RESULT_VARIABLE result OUTPUT_QUIET)
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the console-only build with absolute folders failed: ${result}")
endif()
expect_console_tree("${scratch}/root/opt/kabo/bin" "${scratch}/root/opt/kabo/man" "${scratch}/build/install_manifest.txt")
file(REMOVE_RECURSE "${scratch}")
