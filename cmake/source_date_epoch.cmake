# SPDX-License-Identifier: MIT
# The time the deliverables' files carry, for builds that give the same
# bytes every time: SOURCE_DATE_EPOCH, else the last commit's time, else the
# time of the changelog as unpacked (a source package has no git).
function(kabo_source_date_epoch variable)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
  else()
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_status ERROR_QUIET)
    if(NOT git_status EQUAL 0 OR epoch STREQUAL "")
      file(TIMESTAMP ${PROJECT_SOURCE_DIR}/debian/changelog epoch "%s" UTC)
    endif()
  endif()
  set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
