# kelvorin --throughput through the real binary: the tool on screen's figures as JSON and
# as a table with a sweep, the Gantt chart in each format, a refused file, a step the tool
# does not have, a chart that cannot be written, the published form as it is written.
#   cmake -DKELVORIN=exe -DTOOL=default.json -DWORKDIR=dir [-DRUN_ENV=A=1|B=2] -P Throughput.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(launch "")
if(RUN_ENV)
  string(REPLACE "|" ";" launch "${RUN_ENV}")
  set(launch ${CMAKE_COMMAND} -E env ${launch})
endif()

# Runs kelvorin with ARGN; checks the exit code and, unless STDERR is given, an empty stderr.
function(run want_exit)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STDERR;STDERR_START" "ARGS")
  execute_process(COMMAND ${launch} "${KELVORIN}" ${arg_ARGS} WORKING_DIRECTORY "${WORKDIR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "kelvorin ${arg_ARGS}\nexit ${rc}\n--- stdout\n${out}\n--- stderr\n${err}")
  if(NOT rc STREQUAL want_exit)
    message(FATAL_ERROR "exit code ${rc}, want ${want_exit}\n${report}")
  endif()
  if(DEFINED arg_STDERR)
    if(NOT err STREQUAL "${arg_STDERR}\n")
      message(FATAL_ERROR "stderr is not\n${arg_STDERR}\n${report}")
    endif()
  elseif(DEFINED arg_STDERR_START)
    string(FIND "${err}" "${arg_STDERR_START}" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "stderr does not start with\n${arg_STDERR_START}\n${report}")
    endif()
  elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "stderr is not empty\n${report}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(report "${report}" PARENT_SCOPE)
endfunction()

# A top-level field as the program wrote it (CMake would print a number read back in full
# precision: 24.199999999999999).
function(expect_json json key want)
  if(NOT json MATCHES "\n  \"${key}\": ([^,\n]*)")
    message(FATAL_ERROR "no ${key}\n${json}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL want)
    message(FATAL_ERROR "${key} is ${CMAKE_MATCH_1}, want ${want}\n${json}")
  endif()
  string(JSON type ERROR_VARIABLE invalid TYPE "${json}" ${key})  # and the whole is JSON
  if(invalid)
    message(FATAL_ERROR "not JSON: ${invalid}\n${json}")
  endif()
endfunction()

function(expect_in text want)
  string(FIND "${text}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lacks: ${want}\n${text}")
  endif()
endfunction()

# The figures a script reads: the lock's 24.2 s a wafer, 148.76 wafers an hour.
run(0 ARGS --throughput "${TOOL}" --json)
expect_json("${out}" cycle 24.2)
expect_json("${out}" wph 148.760331)
expect_json("${out}" bound "\"process\"")
expect_json("${out}" bottleneck "\"LL1\"")
expect_json("${out}" simulated 24.2)

# The table with the sweep and its knee, and the chart beside it.
run(0 ARGS --throughput "${TOOL}" --sweep PM1/PM2 5 40 --gantt chart.svg)
expect_in("${out}" "Cycle time   24.200 s a wafer, process-bound: LL1")
expect_in("${out}" "Throughput   148.8 wafers/h")
expect_in("${out}" "knee at 24.750 s (148.8 wafers/h): process-bound: LL1 below, process-bound: PM1/PM2 above")
file(READ "${WORKDIR}/chart.svg" svg LIMIT 5 HEX)
if(NOT svg STREQUAL "3c3f786d6c")  # <?xml
  message(FATAL_ERROR "chart.svg is no SVG: ${svg}")
endif()
run(0 ARGS --throughput "${TOOL}" --gantt chart.png)
file(READ "${WORKDIR}/chart.png" png LIMIT 8 HEX)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "chart.png is no PNG: ${png}")
endif()
run(0 ARGS --throughput "${TOOL}" --gantt schedule.csv --json)
file(STRINGS "${WORKDIR}/schedule.csv" csv LIMIT_COUNT 1)
if(NOT csv STREQUAL "resource,kind,start,end,state,activity,wafer")
  message(FATAL_ERROR "schedule.csv starts with ${csv}")
endif()

# The published form as the literature writes it: one step, one chamber, one arm:
# p + 4w + 3v = 60 + 8 + 3 = 71 s.
file(WRITE "${WORKDIR}/published.json"
     [=[{"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "steps": [{"chambers": 1, "process": 60}]}]=])
run(0 ARGS --throughput published.json --json)
expect_json("${out}" cycle 71.0)
expect_json("${out}" bottleneck "\"PM1\"")
expect_json("${out}" simulated 71.0)

# A refused file: its name, the field, the reason; exit 1.
file(WRITE "${WORKDIR}/bad.json"
     [=[{"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "steps": [{"chambers": 0, "process": 60}]}]=])
run(1 ARGS --throughput bad.json STDERR "bad.json: steps[0].chambers: must be a whole number of at least 1, not 0")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "a refused file printed\n${report}")
endif()
run(1 ARGS --throughput no-such.json STDERR "no-such.json: cannot read the tool description: No such file or directory")

# A step the tool has not: exit 2, its steps named.
run(2 ARGS --throughput "${TOOL}" --sweep 7 0 10
    STDERR "kelvorin: --sweep: ${TOOL} has no step '7'; its steps are 1 (PM1/PM2)")

# A chart that cannot be written: said, nothing printed, nothing left.
run(1 ARGS --throughput "${TOOL}" --gantt no/such/folder/chart.svg STDERR_START "kelvorin: --gantt: cannot write 'no/such/folder/chart.svg': ")
if(NOT out STREQUAL "" OR EXISTS "${WORKDIR}/no")
  message(FATAL_ERROR "an unwritable chart printed or left something\n${report}")
endif()
