# SPDX-License-Identifier: MIT
# bmpkabo.exe and its other names as copies beside it: static, with the wide
# command line (wmain), its icon and its version block.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kabo_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/kabo_version.h)
add_executable(bmpkabo run.cpp win32/main.cpp win32/bmpkabo.rc)
target_include_directories(bmpkabo PRIVATE . ${CMAKE_CURRENT_BINARY_DIR})
target_link_options(bmpkabo PRIVATE -municode -static -s)
target_link_libraries(bmpkabo PRIVATE kabo_core kabo_win32_text)

set(program_copies "")
foreach(alias midikabo bmpkabo_silent midikabo_silent)
  list(APPEND program_copies ${CMAKE_CURRENT_BINARY_DIR}/${alias}.exe)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${alias}.exe
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:bmpkabo> ${CMAKE_CURRENT_BINARY_DIR}/${alias}.exe
    DEPENDS bmpkabo VERBATIM)
endforeach()
add_custom_target(bmpkabo_copies ALL DEPENDS ${program_copies})
set(KABO_PROGRAM_COPIES ${program_copies} PARENT_SCOPE)

if(BUILD_TESTING)
  # The converter as a user starts it, under Wine: names, statuses, output,
  # the database against the one the Linux build writes.
  set(KABO_LINUX_CONVERTER "" CACHE FILEPATH "A Linux bmpkabo to compare the databases with")
  # Names that hold a lone surrogate, which no argument from Linux carries.
  add_executable(with_lone_surrogate tests/win32/with_lone_surrogate.cpp)
  target_link_options(with_lone_surrogate PRIVATE -municode -static)
  target_link_libraries(with_lone_surrogate PRIVATE kabo_test_child_process)
  add_test(NAME Windows.ConsoleConverterKeepsItsPromises
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/console_test.sh $<TARGET_FILE_DIR:bmpkabo>
      ${PROJECT_SOURCE_DIR}/examples $<TARGET_FILE:with_lone_surrogate> ${KABO_LINUX_CONVERTER})
  set_tests_properties(Windows.ConsoleConverterKeepsItsPromises PROPERTIES SKIP_RETURN_CODE 77)

  # Every file call of a conversion failed in turn: a DLL that patches the
  # converter's imports, loaded by a starter before the converter runs.
  add_library(kabo_faults MODULE tests/win32/fault_injection.cpp)
  set_target_properties(kabo_faults PROPERTIES PREFIX "")
  target_link_libraries(kabo_faults PRIVATE kabo_win32_text)
  target_link_options(kabo_faults PRIVATE -static)
  add_executable(with_faults tests/win32/with_faults.cpp)
  target_link_options(with_faults PRIVATE -municode -static)
  target_link_libraries(with_faults PRIVATE kabo_test_child_process)
  add_test(NAME Windows.EveryFailedFileCallKeepsEveryPromise
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/fault_sweep.sh $<TARGET_FILE:with_faults>
      $<TARGET_FILE:kabo_faults> $<TARGET_FILE:bmpkabo>)
  set_tests_properties(Windows.EveryFailedFileCallKeepsEveryPromise PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    COST 500)  # first, so that the other tests run beside it
  add_test(NAME Windows.CommitAnswersEveryDocumentedFailure
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/commit_outcomes.sh $<TARGET_FILE:with_faults>
      $<TARGET_FILE:kabo_faults> $<TARGET_FILE:bmpkabo>)
  set_tests_properties(Windows.CommitAnswersEveryDocumentedFailure PROPERTIES SKIP_RETURN_CODE 77)

  # Conversions at once onto one name, started together by a starter.
  add_executable(racers tests/win32/racers.cpp)
  target_link_options(racers PRIVATE -municode -static)
  target_link_libraries(racers PRIVATE kabo_test_child_process)
  add_test(NAME Windows.RacingConversionsEndAsOnLinux
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/race_test.sh $<TARGET_FILE:racers> $<TARGET_FILE:bmpkabo>)
  set_tests_properties(Windows.RacingConversionsEndAsOnLinux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
