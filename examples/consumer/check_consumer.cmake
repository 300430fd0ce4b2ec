# Builds the consumer project beside this script three ways and runs it on a copy of SAMPLE each time; every
# answer must equal EXPECTED byte for byte:
#   package     find_package(Vokta) in the prefix that `cmake --install BUILD` filled
#   source      add_subdirectory of SOURCE, with GoogleTest hidden: only the libraries may be configured and built
#   pkg-config  the same prefix through its .pc files
# and checks the prefix: the licence is there, and an unknown component fails find_package.
# Variables: SOURCE, BUILD (a built Vokta build folder), WORK (a scratch folder, recreated), GENERATOR,
# COMPILER (the C++ compiler, when not cross-compiling), SAMPLE, EXPECTED, SUFFIX (of programs), TOOLCHAIN
# and EMULATOR (may be empty).
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${output}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")
if(NOT EXISTS "${prefix}/share/doc/Vokta/LICENSE")
  message(FATAL_ERROR "The install holds no licence")
endif()

set(settings -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
  list(APPEND settings "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
else()
  list(APPEND settings "-DCMAKE_CXX_COMPILER=${COMPILER}")
endif()
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")

# A component that Vokta lacks fails the search rather than passing unseen.
file(WRITE "${WORK}/bogus/CMakeLists.txt" "cmake_minimum_required(VERSION 3.21)
project(bogus LANGUAGES CXX)
find_package(Vokta CONFIG REQUIRED COMPONENTS exchange bogus)
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/bogus" -B "${WORK}/bogus/build" "-DCMAKE_PREFIX_PATH=${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0 OR NOT output MATCHES "no component 'bogus'")
  message(FATAL_ERROR "find_package(Vokta COMPONENTS bogus) did not fail as it should:\n${output}")
endif()

foreach(way package source pkg-config)
  set(build "${WORK}/${way}")
  run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${build}" ${settings} -DVOKTA_FROM=${way}
      "-DCMAKE_PREFIX_PATH=${prefix}" "-DVOKTA_SOURCE_DIR=${SOURCE}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
  run("${CMAKE_COMMAND}" --build "${build}" -j 2)
  if(way STREQUAL "source")
    foreach(folder app cli tests examples)
      if(EXISTS "${build}/vokta/${folder}")
        message(FATAL_ERROR "Included with add_subdirectory, Vokta configured its ${folder} folder")
      endif()
    endforeach()
  endif()

  file(COPY_FILE "${SAMPLE}" "${build}/answer.txt")
  execute_process(COMMAND ${EMULATOR} "${build}/fill-tool${SUFFIX}" answer.txt
                  WORKING_DIRECTORY "${build}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fill-tool (${way}): status ${status}\n${errors}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${build}/answer.txt" "${EXPECTED}"
                  RESULT_VARIABLE differs)
  if(differs)
    file(READ "${build}/answer.txt" content)
    message(FATAL_ERROR "fill-tool (${way}) answered differently from ${EXPECTED}:\n${content}")
  endif()
endforeach()
