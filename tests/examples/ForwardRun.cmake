# Runs a forward-run script of examples/workflow with a model that stands in for AQUAVEX, once
# for every way a forward run can end, and checks that the first failure stops it with a
# non-zero exit status and leaves no observations file: forward_run.sh with sh, or
# forward_run.bat with cmd (under the launcher, wine, for a Windows build).
#
# Called with -DSCRIPT=forward_run.sh|forward_run.bat -DVARNOCK=<executable>
# -DQUILLET=<executable> -DWORKFLOW_DIR=<examples/workflow> -DEXPECTED_OBS=<tarn.obs of a
# complete run> -DWORK_DIR=<scratch folder> [-DLAUNCHER=<emulator>].
cmake_minimum_required(VERSION 3.25)

# The pieces of the models that stand in, in the language of the script.
if(SCRIPT MATCHES "\\.bat$")
  set(shell ${LAUNCHER} cmd /c)
  set(stand_in stand-in-model.bat)
  set(stub_name model.bat)
  set(stub_head "@echo off")
  set(line_end "\r\n")
  set(model_output "copy /y model-output\\tarn.hob . > nul\r\ncopy /y model-output\\tarn_lake.gag . > nul")
  set(hob_only "copy /y model-output\\tarn.hob . > nul")
  set(short_output "copy /y model-output\\tarn.hob . > nul\r\ncopy /y short-output\\tarn_lake.gag . > nul")
  set(closing_line "echo  Normal termination of simulation")
  set(other_line "echo Solver did not converge")
  set(mark_the_run "echo ran> model-was-run")
  set(exit_3 "exit /b 3")
else()
  set(shell sh)
  set(stand_in stand-in-model.sh)
  set(stub_name model.sh)
  set(stub_head "#!/bin/sh")
  set(line_end "\n")
  set(model_output "cp model-output/tarn.hob model-output/tarn_lake.gag .")
  set(hob_only "cp model-output/tarn.hob .")
  set(short_output "cp model-output/tarn.hob short-output/tarn_lake.gag .")
  set(closing_line "echo ' Normal termination of simulation'")
  set(other_line "echo 'Solver did not converge'")
  set(mark_the_run "touch model-was-run")
  set(exit_3 "exit 3")
endif()

set(failures "")

# One forward run in a fresh copy of the example, with the given lines as the model (or the
# example's stand-in model); PVAL, when given, replaces tarn.pval, and TEMPLATE tarn.lpf.tpl. An observations file of an
# earlier run is there before the run starts. The copy also holds short-output/tarn_lake.gag:
# the lake gage of a run that ended before the last observation time (730.5).
function(forward_run name)
  cmake_parse_arguments(PARSE_ARGV 1 run "SUCCEEDS;STAND_IN" "PVAL;TEMPLATE" "MODEL;ABSENT")
  set(dir "${WORK_DIR}/${SCRIPT}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(COPY "${WORKFLOW_DIR}/" DESTINATION "${dir}")
  file(STRINGS "${WORKFLOW_DIR}/model-output/tarn_lake.gag" gage_lines)
  list(FILTER gage_lines EXCLUDE REGEX "7\\.305000E\\+02")
  list(JOIN gage_lines "${line_end}" short_gage)
  file(WRITE "${dir}/short-output/tarn_lake.gag" "${short_gage}${line_end}")
  file(WRITE "${dir}/tarn.obs" "an observations file of an earlier run\n")
  set(model "${stand_in}")
  if(NOT run_STAND_IN)
    list(PREPEND run_MODEL "${stub_head}")
    list(JOIN run_MODEL "${line_end}" stub)
    file(WRITE "${dir}/${stub_name}" "${stub}${line_end}")
    file(CHMOD "${dir}/${stub_name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(model "${stub_name}")
  endif()
  if(NOT SCRIPT MATCHES "\\.bat$")
    set(model "./${model}")
  endif()
  if(DEFINED run_PVAL)
    file(WRITE "${dir}/tarn.pval" "${run_PVAL}")
  endif()
  if(DEFINED run_TEMPLATE)
    file(WRITE "${dir}/tarn.lpf.tpl" "${run_TEMPLATE}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VARNOCK=${VARNOCK} QUILLET=${QUILLET} AQUAVEX=${model} ${shell} ${SCRIPT}
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE exit_status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  set(problems "")
  if(run_SUCCEEDS AND NOT exit_status EQUAL 0)
    string(APPEND problems "exit status ${exit_status}, expected 0\n")
  elseif(NOT run_SUCCEEDS AND (exit_status EQUAL 0 OR NOT exit_status MATCHES "^[0-9]+$"))
    string(APPEND problems "exit status ${exit_status}, expected a failure\n")
  endif()
  if(run_SUCCEEDS)
    file(READ "${dir}/tarn.obs" written)
    file(READ "${EXPECTED_OBS}" expected)
    string(REPLACE "\r\n" "\n" written "${written}")
    if(NOT written STREQUAL expected)
      string(APPEND problems "tarn.obs differs from ${EXPECTED_OBS}:\n${written}\n")
    endif()
  endif()
  foreach(absent ${run_ABSENT})
    if(EXISTS "${dir}/${absent}")
      string(APPEND problems "${absent} exists\n")
    endif()
  endforeach()
  if(problems)
    set(failures "${failures}${SCRIPT} ${name}:\n${problems}standard output:\n${output}standard error:\n${errors}\n"
        PARENT_SCOPE)
  endif()
endfunction()

forward_run(complete_run SUCCEEDS STAND_IN)
forward_run(model_exit_status_is_checked MODEL "${model_output}" "${closing_line}" "${exit_3}" ABSENT tarn.obs)
forward_run(model_closing_line_is_checked MODEL "${model_output}" "${other_line}" ABSENT tarn.obs)
forward_run(varnock_failure_stops_before_the_model PVAL "3\nHK_1 12.5\nHK_2 0.32\nVANI 10\n"
            MODEL "${mark_the_run}" "${model_output}" "${closing_line}" ABSENT tarn.obs model-was-run)
forward_run(quillet_failure_leaves_no_observations_file MODEL "${hob_only}" "${closing_line}" ABSENT tarn.obs)
# Without --strict varnock would write 0.0103 for 0.01034, a value cut to its field of 6
# characters, and end with exit status 0.
forward_run(cut_value_fails_before_the_model TEMPLATE "ptf $\netf %\nCONSTANT $HK_1$   HK layer 1\n"
            PVAL "4\nHK_1 0.01034\nHK_2 0.32\nVANI 10\nSY_1 0.18\n"
            MODEL "${mark_the_run}" "${model_output}" "${closing_line}" ABSENT tarn.obs model-was-run)
# Without --strict quillet would write -1E31 for LAKE_Y2 (and LAKE_FALL) and end with exit status 0.
forward_run(missing_simulated_value_fails_the_run MODEL "${short_output}" "${closing_line}" ABSENT tarn.obs)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
