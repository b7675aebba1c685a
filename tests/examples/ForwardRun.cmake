# Runs examples/workflow/forward_run.sh with a model that stands in for AQUAVEX, once for every
# way a forward run can end, and checks that the first failure stops it with a non-zero exit
# status and leaves no observations file.
#
# Called with -DVARNOCK=<executable> -DQUILLET=<executable> -DWORKFLOW_DIR=<examples/workflow>
# -DEXPECTED_OBS=<tarn.obs of a complete run> -DWORK_DIR=<scratch folder>.
cmake_minimum_required(VERSION 3.25)

set(failures "")

# One forward run in a fresh copy of the example. STUB is the body of the shell script that
# runs as the model; PVAL, when given, replaces tarn.pval. An observations file of an earlier
# run is there before the run starts.
function(forward_run name)
  cmake_parse_arguments(PARSE_ARGV 1 run "SUCCEEDS" "STUB;PVAL" "ABSENT")
  set(dir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(COPY "${WORKFLOW_DIR}/" DESTINATION "${dir}")
  file(WRITE "${dir}/tarn.obs" "an observations file of an earlier run\n")
  file(WRITE "${dir}/model.sh" "#!/bin/sh\n${run_STUB}\n")
  file(CHMOD "${dir}/model.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(DEFINED run_PVAL)
    file(WRITE "${dir}/tarn.pval" "${run_PVAL}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VARNOCK=${VARNOCK} QUILLET=${QUILLET} AQUAVEX=${dir}/model.sh sh forward_run.sh
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE exit_status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  set(problems "")
  if(run_SUCCEEDS AND NOT exit_status EQUAL 0)
    string(APPEND problems "exit status ${exit_status}, expected 0\n")
  elseif(NOT run_SUCCEEDS AND (exit_status EQUAL 0 OR NOT exit_status MATCHES "^[0-9]+$"))
    string(APPEND problems "exit status ${exit_status}, expected a failure\n")
  endif()
  if(run_SUCCEEDS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dir}/tarn.obs" "${EXPECTED_OBS}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      string(APPEND problems "tarn.obs differs from ${EXPECTED_OBS}\n")
    endif()
  endif()
  foreach(absent ${run_ABSENT})
    if(EXISTS "${dir}/${absent}")
      string(APPEND problems "${absent} exists\n")
    endif()
  endforeach()
  if(problems)
    set(failures "${failures}${name}:\n${problems}standard output:\n${output}standard error:\n${errors}\n"
        PARENT_SCOPE)
  endif()
endfunction()

set(model_output "cp model-output/tarn.hob model-output/tarn_lake.gag .")
set(closing_line "echo ' Normal termination of simulation'")

forward_run(complete_run SUCCEEDS STUB "sh ./stand-in-model.sh")
forward_run(model_exit_status_is_checked
  STUB "${model_output}\n${closing_line}\nexit 3" ABSENT tarn.obs)
forward_run(model_closing_line_is_checked
  STUB "${model_output}\necho 'Solver did not converge'" ABSENT tarn.obs)
forward_run(varnock_failure_stops_before_the_model
  PVAL "3\nHK_1 12.5\nHK_2 0.32\nVANI 10\n"
  STUB "touch model-was-run\n${model_output}\n${closing_line}" ABSENT tarn.obs model-was-run)
forward_run(quillet_failure_leaves_no_observations_file
  STUB "cp model-output/tarn.hob .\n${closing_line}" ABSENT tarn.obs)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
