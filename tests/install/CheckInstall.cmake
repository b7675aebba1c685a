# Installs a build into an empty prefix and checks what is there: exactly the two programs in
# bin/, and the README, every document and every example file, as they are in the source
# tree, in share/doc/varnock-quillet/.
#
# Called with -DBUILD_DIR=<build folder> -DSOURCE_DIR=<source folder> -DPREFIX=<scratch prefix>
# -DEXECUTABLE_SUFFIX=<.exe or nothing>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../CompareCopies.cmake)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE exit_status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT exit_status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${exit_status}):\n${output}${errors}")
endif()

set(failures "")
file(GLOB installed_programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
list(SORT installed_programs)
set(expected_programs "quillet${EXECUTABLE_SUFFIX};varnock${EXECUTABLE_SUFFIX}")
if(NOT installed_programs STREQUAL expected_programs)
  string(APPEND failures "bin/ holds \"${installed_programs}\", expected \"${expected_programs}\"\n")
endif()

set(doc_dir "${PREFIX}/share/doc/varnock-quillet")
file(GLOB_RECURSE documents RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/docs/*" "${SOURCE_DIR}/examples/*")
list(FILTER documents EXCLUDE REGEX "(^|/)\\.gitattributes$")
list(APPEND documents README.md)
compare_copies(NAMES ${documents} ORIGINALS "${SOURCE_DIR}" COPIES "${doc_dir}" LABEL share/doc/varnock-quillet
               OUT failures)

# The shell scripts of the examples can be run as they are.
if(NOT CMAKE_HOST_WIN32)
  foreach(name ${documents})
    if(name MATCHES "\\.sh$")
      execute_process(COMMAND test -x "${doc_dir}/${name}" RESULT_VARIABLE not_executable)
      if(NOT not_executable EQUAL 0)
        string(APPEND failures "share/doc/varnock-quillet/${name} is not executable\n")
      endif()
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH documents count)
message(STATUS "the two programs and ${count} documents and examples are installed")
