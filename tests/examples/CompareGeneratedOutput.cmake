# Runs the generator of the examples' model output into a scratch folder and compares every
# file it writes with the one committed under examples/, byte for byte.
#
# Called with -DGENERATOR=<executable> -DEXAMPLES_DIR=<examples folder> -DWORK_DIR=<scratch folder>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../CompareCopies.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE exit_status OUTPUT_VARIABLE output)
if(NOT exit_status EQUAL 0)
  message(FATAL_ERROR "the generator failed (${exit_status}):\n${output}")
endif()

file(GLOB_RECURSE generated RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
if(generated STREQUAL "")
  message(FATAL_ERROR "the generator wrote no file")
endif()
set(failures "")
compare_copies(NAMES ${generated} ORIGINALS "${WORK_DIR}" COPIES "${EXAMPLES_DIR}" LABEL examples OUT failures)
if(failures)
  message(FATAL_ERROR "${failures}To write them again: build/bin/generate_example_output examples")
endif()
list(LENGTH generated count)
message(STATUS "${count} generated files match")
