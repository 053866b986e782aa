# SPDX-License-Identifier: MIT
# Copies SOURCE to TARGET with Windows line ends, @VERSION@ filled in; a
# title's underline of "=" is as long as the title it then has.
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
if(text MATCHES "^([^\n]+)\n(=+)\n")
  string(LENGTH "${CMAKE_MATCH_1}" title_length)
  string(LENGTH "${CMAKE_MATCH_1}\n${CMAKE_MATCH_2}" heading_length)
  string(REPEAT "=" ${title_length} underline)
  string(SUBSTRING "${text}" ${heading_length} -1 rest)
  set(text "${CMAKE_MATCH_1}\n${underline}${rest}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TARGET} "${text}")
