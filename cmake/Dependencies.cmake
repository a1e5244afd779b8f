# Third-party libraries.
#
# native: Debian's -dev packages.
# win:    the same libraries built from Debian's source packages, which
#         scripts/setup unpacks under FENDREL_DEPS_DIR; GoogleTest from the
#         sources that Debian's googletest package installs; the header-only
#         CLI11 and SimpleIni from the -dev packages, staged into the build
#         tree so that no host include directory leaks into the cross build.

set(FENDREL_DEPS_DIR "/opt/fendrel/deps" CACHE PATH "Unpacked dependency sources for the win build")
set(FENDREL_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/native" CACHE PATH "Native build tree (the win build's network tests use its fleet)")

set(_hdr ${CMAKE_BINARY_DIR}/fendrel-headers)
file(MAKE_DIRECTORY ${_hdr})
if(NOT EXISTS ${_hdr}/CLI)
  file(COPY /usr/include/CLI DESTINATION ${_hdr})
endif()
file(COPY /usr/include/SimpleIni.h DESTINATION ${_hdr})
if(EXISTS /usr/include/ConvertUTF.h)
  file(COPY /usr/include/ConvertUTF.h DESTINATION ${_hdr})
endif()
add_library(fendrel_headers INTERFACE)
target_include_directories(fendrel_headers SYSTEM INTERFACE ${_hdr})
add_library(CLI11::CLI11 ALIAS fendrel_headers)
if(NOT WIN32)
  # Debian's SimpleIni would otherwise want the ConvertUTF sources it does not
  # ship; our ini files are read as narrow text anyway.
  target_compile_definitions(fendrel_headers INTERFACE SI_NO_CONVERSION)
endif()

if(NOT FENDREL_WIN)
  find_package(tinyxml2 REQUIRED)
  find_package(jsoncpp REQUIRED)
  if(FENDREL_BUILD_TESTS)
    find_package(GTest REQUIRED)
    find_package(benchmark QUIET)
  endif()
  add_library(fendrel_json INTERFACE)
  if(TARGET JsonCpp::JsonCpp)
    target_link_libraries(fendrel_json INTERFACE JsonCpp::JsonCpp)
  else()
    target_link_libraries(fendrel_json INTERFACE jsoncpp_lib)
  endif()
  add_library(fendrel_xml INTERFACE)
  target_link_libraries(fendrel_xml INTERFACE tinyxml2::tinyxml2)
  find_package(Threads REQUIRED)
else()
  file(GLOB _txml LIST_DIRECTORIES true ${FENDREL_DEPS_DIR}/tinyxml2-*)
  file(GLOB _jcpp LIST_DIRECTORIES true ${FENDREL_DEPS_DIR}/libjsoncpp-*)
  list(FILTER _txml EXCLUDE REGEX "\\.(tar|dsc|xz|gz)")
  list(FILTER _jcpp EXCLUDE REGEX "\\.(tar|dsc|xz|gz)")
  if(NOT _txml OR NOT _jcpp)
    message(FATAL_ERROR "Dependency sources missing under ${FENDREL_DEPS_DIR}: run scripts/setup")
  endif()
  list(GET _txml 0 _txml)
  list(GET _jcpp 0 _jcpp)

  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  set(tinyxml2_BUILD_TESTING OFF CACHE BOOL "" FORCE)
  set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
  add_subdirectory(${_txml} ${CMAKE_BINARY_DIR}/_deps/tinyxml2 EXCLUDE_FROM_ALL SYSTEM)

  set(JSONCPP_WITH_TESTS OFF CACHE BOOL "" FORCE)
  set(JSONCPP_WITH_POST_BUILD_UNITTEST OFF CACHE BOOL "" FORCE)
  set(JSONCPP_WITH_PKGCONFIG_SUPPORT OFF CACHE BOOL "" FORCE)
  set(JSONCPP_WITH_CMAKE_PACKAGE OFF CACHE BOOL "" FORCE)
  set(JSONCPP_WITH_EXAMPLE OFF CACHE BOOL "" FORCE)
  set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
  set(BUILD_OBJECT_LIBS OFF CACHE BOOL "" FORCE)
  add_subdirectory(${_jcpp} ${CMAKE_BINARY_DIR}/_deps/jsoncpp EXCLUDE_FROM_ALL SYSTEM)

  add_library(fendrel_json INTERFACE)
  target_link_libraries(fendrel_json INTERFACE jsoncpp_static)
  add_library(fendrel_xml INTERFACE)
  target_link_libraries(fendrel_xml INTERFACE tinyxml2)

  if(FENDREL_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
  find_package(Threads REQUIRED)
endif()

if(FENDREL_BUILD_TESTS AND NOT FENDREL_FUZZ)
  # Our own gtest main: it sets up the console (binary stdout under Windows)
  # and the socket library before the tests run.
  add_library(fendrel_gtest_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/gtest_main.cpp)
  target_link_libraries(fendrel_gtest_main PUBLIC GTest::gtest GTest::gmock)
  target_include_directories(fendrel_gtest_main PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(fendrel_gtest_main PUBLIC fendrel_runtime)
endif()
