# Warnings for our own targets (not for the dependencies).
function(fendrel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
    # In a unity batch the sources are included files, whose classes GCC takes
    # for a header's: a class of a .cpp with a member of that file's anonymous
    # namespace would be reported as if a header declared it.
    if(FENDREL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Common settings of every Fendrel library and program.
function(fendrel_target target)
  fendrel_warnings(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(FENDREL_WIN)
    target_compile_definitions(${target} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  endif()
endfunction()

# A GoogleTest program, registered with ctest as one test. In the win build
# ctest runs it through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
function(fendrel_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  fendrel_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} fendrel_gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300)
endfunction()

# A unit test over the skin this build packs, loaded as the program loads it:
# from the file the build wrote (native) or from the test program's own
# resource "SKIN" 219 (win build), through tests/native/ui_skin/ShippedSkin.h.
function(fendrel_shipped_skin_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(FENDREL_WIN)
    set(_load ${CMAKE_SOURCE_DIR}/tests/native/ui_skin/ShippedSkin_win.cpp)
  else()
    set(_load ${CMAKE_SOURCE_DIR}/tests/native/ui_skin/ShippedSkin_posix.cpp)
  endif()
  fendrel_gtest(${name} SOURCES ${ARG_SOURCES} ${_load} LIBS ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE FENDREL_SKIN_PACKAGE_FILE="${FENDREL_SKIN_PACKAGE}")
  add_dependencies(${name} fendrel_skin)
  fendrel_embed_skin(${name})
endfunction()

# A test that needs the simulated LAN: runs COMMAND inside fresh network
# namespaces with the stand-in fleet started from FLEET. ADAPTERS gives the
# host 2 or 3 adapters (TWO_ADAPTERS is ADAPTERS 2); FLEET may name one fleet
# per adapter, each then behind its own adapter only. HOSTS 2 puts a second PC
# on the first LAN (scripts/netns-run --hosts 2).
#
# Such tests run side by side (as many as ctest's -j): each has namespaces,
# interfaces, fleet ports, a Wine prefix, an X screen and a scratch folder of
# its own (scripts/netns-run). SERIAL runs a test with the machine to itself;
# say why where it is asked for. COST is the test's wall time in seconds on two
# cores (the table in docs/development.md): ctest starts the costliest tests
# first, so the long ones do not start last and hold the run up alone, also in
# a fresh build tree, where ctest has no times of its own yet
# (Testing/Temporary/CTestCostData.txt; a COST given here stays ahead of them). LOCALE is the user's locale (zh_CN.UTF-8
# unless given, as on our users' machines): Wine's (FENDREL_WINE_LOCALE) and,
# for the native programs, that of their messages (LC_MESSAGES).
function(fendrel_netns_test name)
  cmake_parse_arguments(ARG "WINE;TWO_ADAPTERS;SERIAL" "TIMEOUT;COST;ADAPTERS;HOSTS;LOCALE" "COMMAND;FLEET;PLAIN_HOST" ${ARGN})
  if(NOT ARG_LOCALE)
    set(ARG_LOCALE zh_CN.UTF-8)
  endif()
  set(harness ${CMAKE_SOURCE_DIR}/scripts/netns-run)
  if(TARGET fendrel-sim)
    set(args --sim $<TARGET_FILE:fendrel-sim>)
  else()
    # The fleet is a native program; the win build takes it from the native build.
    set(args --sim ${FENDREL_NATIVE_BUILD_DIR}/bin/fendrel-sim)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  foreach(fleet IN LISTS ARG_FLEET)
    list(APPEND args --fleet ${fleet})
  endforeach()
  foreach(host IN LISTS ARG_PLAIN_HOST)
    list(APPEND args --plain-host ${host})
  endforeach()
  if(ARG_WINE)
    list(APPEND args --wine)
  endif()
  if(ARG_TWO_ADAPTERS)
    list(APPEND args --adapters 2)
  elseif(ARG_ADAPTERS)
    list(APPEND args --adapters ${ARG_ADAPTERS})
  endif()
  if(ARG_HOSTS)
    list(APPEND args --hosts ${ARG_HOSTS})
  endif()
  add_test(NAME ${name} COMMAND ${harness} ${args} -- ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS netns TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "FENDREL_WINE_LOCALE=${ARG_LOCALE};LC_MESSAGES=${ARG_LOCALE}")
  if(ARG_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# Every *.cpp of the calling folder that belongs to this build: names ending
# in _win.cpp are built for Windows only, names ending in _posix.cpp natively
# only.
function(fendrel_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(FENDREL_WIN)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
