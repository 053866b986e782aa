# SPDX-License-Identifier: MIT
# kabo-en.exe: the dialog program on the platform's own dialog manager.
# Static, with the icons and the version block written from its resource
# script as Windows resources, and its manifest.
# The files that talk to the platform see <windows.h> and nothing of the
# framework's folder, whose shellapi.h would hide the platform's.
add_library(kabo_win32_calls STATIC
  framework/win32/dialog_window.cpp
  framework/win32/file_picker.cpp
  framework/win32/native.cpp
  framework/win32/system_library.cpp
  framework/win32/wide.cpp)

# comdlg32 and shell32 are loaded on their first call (system_library.h).
target_link_libraries(kabo_win32_calls PUBLIC user32 gdi32 PRIVATE kabo_win32_text kabo_conversion)

add_library(kabo_framework STATIC
  ${kabo_framework_shared_sources}
  framework/win32/cdialog.cpp
  framework/win32/cfile.cpp
  framework/win32/cfiledialog.cpp
  framework/win32/cwinapp.cpp
  framework/win32/cwnd.cpp
  framework/win32/data_exchange.cpp
  framework/win32/dialog_template.cpp
  framework/win32/system_metrics.cpp)
target_include_directories(kabo_framework PUBLIC framework framework/win32)
target_link_libraries(kabo_framework PUBLIC kabo_win32_calls PRIVATE kabo_win32_text)

# The resource script's icons and version block as a Windows resource
# script, written at build time by a small Windows program under Wine.
add_executable(write_windows_resources tools/write_windows_resources.cpp)
target_link_libraries(write_windows_resources PRIVATE kabo_en_resources)
target_link_options(write_windows_resources PRIVATE -static)
set(windows_resources ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
add_custom_command(OUTPUT ${windows_resources}/kabo-en-resources.rc ${windows_resources}/icon-128.ico
    ${windows_resources}/icon-136.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_resources}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:write_windows_resources> ${windows_resources}
  DEPENDS write_windows_resources
  COMMENT "Writing kabo-en's Windows resources"
  VERBATIM)
add_custom_target(kabo_en_windows_resource_files DEPENDS ${windows_resources}/kabo-en-resources.rc)
# The installer shows the program's icon too.
set(KABO_EN_ICON ${windows_resources}/icon-128.ico PARENT_SCOPE)

# The Windows resources of every program that shows kabo-en's dialogs.
function(kabo_en_windows_resources target)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32/kabo-en.rc)
  target_include_directories(${target} PRIVATE ${windows_resources} ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  add_dependencies(${target} kabo_en_windows_resource_files)
endfunction()
set_source_files_properties(win32/kabo-en.rc PROPERTIES OBJECT_DEPENDS
  "${windows_resources}/kabo-en-resources.rc;${CMAKE_CURRENT_SOURCE_DIR}/win32/kabo-en.manifest")

add_executable(kabo-en WIN32 main.cpp)
target_link_libraries(kabo-en PRIVATE kabo_en_dialogs kabo_en_resources)
target_link_options(kabo-en PRIVATE -static -s)
kabo_en_windows_resources(kabo-en)

if(BUILD_TESTING)
  # What the tests ask of the platform, beside the framework's names.
  add_library(kabo_win32_probe STATIC tests/win32/platform_probe.cpp)
  target_include_directories(kabo_win32_probe PUBLIC framework/win32 win32/tests)
  target_link_libraries(kabo_win32_probe PUBLIC user32 version PRIVATE kabo_win32_text)

  add_executable(kabo_en_dialogs_test tests/win32/dialogs_test.cpp)
  target_link_libraries(kabo_en_dialogs_test PRIVATE kabo_en_dialogs kabo_en_resources kabo_win32_probe
    kabo_test_bitmaps GTest::gtest_main -static)
  kabo_en_windows_resources(kabo_en_dialogs_test)
  add_test(NAME Windows.DialogsAsTheDialogManagerBuildsThem
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/harness/wine_display.sh
      env KABO_EN_EXE=$<TARGET_FILE:kabo-en> wine $<TARGET_FILE:kabo_en_dialogs_test>)
  set_tests_properties(Windows.DialogsAsTheDialogManagerBuildsThem PROPERTIES SKIP_RETURN_CODE 77)

  add_executable(kabo_en_driver tests/win32/driver.cpp)
  target_link_libraries(kabo_en_driver PRIVATE kabo_win32_probe kabo_test_child_process)
  target_link_options(kabo_en_driver PRIVATE -municode -static)
  add_test(NAME Windows.DialogProgramAsAUserMeetsIt
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/harness/wine_display.sh
      bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/on_screen_test.sh $<TARGET_FILE:kabo-en>
        $<TARGET_FILE:bmpkabo> $<TARGET_FILE:kabo_en_driver> ${PROJECT_SOURCE_DIR}/examples
        $<TARGET_FILE:with_lone_surrogate>)
  set_tests_properties(Windows.DialogProgramAsAUserMeetsIt PROPERTIES SKIP_RETURN_CODE 77)
endif()
