# Writes the workflow example's control file of the parameter-estimation program again, as the
# docs show it (quillet --estimator-file after a model run), compares it with the one committed
# in examples/workflow/, and checks that the instruction file it names reads exactly the
# observations of its observation data.
#
# Called with -DQUILLET=<executable> -DWORKFLOW_DIR=<examples/workflow> -DWORK_DIR=<scratch folder>.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${WORKFLOW_DIR}/" DESTINATION "${WORK_DIR}")
file(REMOVE "${WORK_DIR}/obs.pst")
file(GLOB model_output "${WORKFLOW_DIR}/model-output/*")
file(COPY ${model_output} DESTINATION "${WORK_DIR}")
execute_process(COMMAND "${QUILLET}" --estimator-file obs.nam tarn.pval.tpl tarn.pval "sh forward_run.sh"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE exit_status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT exit_status EQUAL 0)
  message(FATAL_ERROR "quillet --estimator-file failed (${exit_status}):\n${output}")
endif()

file(READ "${WORK_DIR}/obs.pst" written)
file(READ "${WORKFLOW_DIR}/obs.pst" committed)
string(REPLACE "\r\n" "\n" written "${written}")
string(REPLACE "\r\n" "\n" committed "${committed}")
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "examples/workflow/obs.pst is not what quillet writes now:\n${written}\n"
                      "To write it again: cd examples/workflow && cp model-output/* . && quillet --estimator-file "
                      "obs.nam tarn.pval.tpl tarn.pval \"sh forward_run.sh\" (then remove the copies and what the run wrote)")
endif()

# The names the instruction file reads, between its "!" marks, and the first field of each line
# of the observation data.
file(STRINGS "${WORK_DIR}/tarn.pif" instruction_lines)
set(instruction_names "")
foreach(line IN LISTS instruction_lines)
  if(line MATCHES "!([^!]+)!")
    string(TOUPPER "${CMAKE_MATCH_1}" name)
    list(APPEND instruction_names "${name}")
  endif()
endforeach()
file(STRINGS "${WORK_DIR}/obs.pst" control_lines)
set(section "")
set(data_names "")
foreach(line IN LISTS control_lines)
  if(line MATCHES "^\\* (.*)$")
    set(section "${CMAKE_MATCH_1}")
  elseif(section STREQUAL "observation data" AND line MATCHES "^([^ ]+) ")
    string(TOUPPER "${CMAKE_MATCH_1}" name)
    list(APPEND data_names "${name}")
  endif()
endforeach()
if(instruction_names STREQUAL "" OR NOT instruction_names STREQUAL data_names)
  message(FATAL_ERROR "the instruction file reads ${instruction_names}, the observation data name ${data_names}")
endif()
list(LENGTH data_names count)
message(STATUS "obs.pst matches; tarn.pif reads its ${count} observations")
