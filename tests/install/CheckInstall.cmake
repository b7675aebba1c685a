# Installs a build into an empty prefix and checks what is there: exactly the files that
# installed_files.txt lists (the two programs in bin/, and the README, the documents and the
# example inputs in share/doc/varnock-quillet/, as they are in the source tree).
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
# Exactly the files of the list are installed: the programs, and the README, the documents and
# the example inputs, with no development file among them.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/installed_files.txt" expected_files REGEX "^[^#]")
list(TRANSFORM expected_files REPLACE "<exe>$" "${EXECUTABLE_SUFFIX}")
list(SORT expected_files)
file(GLOB_RECURSE installed_files LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed_files)
set(unexpected ${installed_files})
list(REMOVE_ITEM unexpected ${expected_files})
set(missing ${expected_files})
list(REMOVE_ITEM missing ${installed_files})
foreach(name ${unexpected})
  string(APPEND failures "${name} is installed but is not in tests/install/installed_files.txt\n")
endforeach()
foreach(name ${missing})
  string(APPEND failures "${name} is in tests/install/installed_files.txt but is not installed\n")
endforeach()

# The documents and examples are the source tree's, byte for byte.
set(doc_dir "${PREFIX}/share/doc/varnock-quillet")
set(documents ${expected_files})
list(FILTER documents INCLUDE REGEX "^share/doc/varnock-quillet/")
list(TRANSFORM documents REPLACE "^share/doc/varnock-quillet/" "")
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
