# The live link through the real program, with files and standard input only:
#   cmake -DKELVORIN=exe -DWORKDIR=dir -DCASE=mirror|record|findings -DFIXTURES=dir
#         [-DRUN_ENV=A=1|B=2] -P LinkRun.cmake
#   mirror    a headless source publishes while its script plays the transfer; a second
#             run replays that stream (and a third follows it on standard input) and
#             its snapshot is the source's, byte for byte; the replay finds nothing wrong
#   record    a link followed from a file is recorded as received; the recording
#             replays to the same event log
#   findings  a hand-made bad trace: its findings written, exit code 3
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(launch "")
if(RUN_ENV)
  string(REPLACE "|" ";" launch "${RUN_ENV}")
  set(launch ${CMAKE_COMMAND} -E env ${launch})
endif()

# Runs the program; fails unless it exits with `want` and (unless told) leaves stderr empty.
#   run(want [STDIN file] [STDERR text] ARGS args...)
function(run want)
  cmake_parse_arguments(R "" "STDIN;STDERR" "ARGS" ${ARGN})
  set(input "")
  if(R_STDIN)
    set(input INPUT_FILE "${R_STDIN}")
  endif()
  execute_process(COMMAND ${launch} "${KELVORIN}" ${R_ARGS} ${input}
                  WORKING_DIRECTORY "${WORKDIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "kelvorin ${R_ARGS}\nexit ${rc}\n--- stdout\n${out}\n--- stderr\n${err}")
  if(NOT rc STREQUAL want)
    message(FATAL_ERROR "exit code ${rc}, want ${want}\n${report}")
  endif()
  if(DEFINED R_STDERR)
    if(NOT err STREQUAL "${R_STDERR}\n")
      message(FATAL_ERROR "stderr is not\n${R_STDERR}\n${report}")
    endif()
  elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "stderr is not empty\n${report}")
  endif()
endfunction()

function(same a b what)
  file(SHA256 "${WORKDIR}/${a}" ha)
  file(SHA256 "${WORKDIR}/${b}" hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${what}: ${WORKDIR}/${a} and ${WORKDIR}/${b} differ")
  endif()
endfunction()

# The source: the transfer played for 23 s (wafers on the arms, in the aligner and the
# load lock, valves open), published, and its picture then.
function(publish_source)
  file(WRITE "${WORKDIR}/source.kvs" "click \"Anime Start\"\nwait 23000\nsnapshot source.png\n")
  run(0 ARGS --headless --script source.kvs --publish published.jsonl)
endfunction()

if(CASE STREQUAL mirror)
  publish_source()
  file(WRITE "${WORKDIR}/mirror.kvs" "snapshot mirror.png\n")
  run(0 ARGS --headless --replay published.jsonl --script mirror.kvs --findings findings.jsonl)
  same(source.png mirror.png "the mirror's picture is not the source's")
  file(SIZE "${WORKDIR}/findings.jsonl" size)
  if(NOT size EQUAL 0)
    file(READ "${WORKDIR}/findings.jsonl" found)
    message(FATAL_ERROR "the transfer's own stream has findings:\n${found}")
  endif()
  file(WRITE "${WORKDIR}/follower.kvs" "snapshot follower.png\n")
  run(0 STDIN "${WORKDIR}/published.jsonl" ARGS --headless --link - --script follower.kvs)
  same(source.png follower.png "the picture of a link followed on standard input is not the source's")
elseif(CASE STREQUAL record)
  publish_source()
  run(0 ARGS --headless --link published.jsonl --record-link recorded.jsonl --events followed.jsonl)
  run(0 ARGS --headless --replay recorded.jsonl --events replayed.jsonl)
  file(READ "${WORKDIR}/followed.jsonl" events)
  if(NOT events MATCHES "\"event\":\"pick\"" OR NOT events MATCHES "\"event\":\"valve-open\"")
    message(FATAL_ERROR "the followed link logged no picks or valves:\n${events}")
  endif()
  same(followed.jsonl replayed.jsonl "the replayed event log is not the followed one")
elseif(CASE STREQUAL findings)
  file(COPY "${FIXTURES}/bad-trace.jsonl" DESTINATION "${WORKDIR}")
  run(3 STDERR "kelvorin: 6 findings, written to found.jsonl"
      ARGS --headless --replay bad-trace.jsonl --findings found.jsonl)
  file(STRINGS "${WORKDIR}/found.jsonl" found)
  set(kinds "")
  foreach(line IN LISTS found)
    string(JSON kind GET "${line}" finding)
    list(APPEND kinds ${kind})
  endforeach()
  set(want interlock sequence-gap time-backwards wafer-twice wafer-lost invalid)
  if(NOT kinds STREQUAL want)
    message(FATAL_ERROR "findings ${kinds}, want ${want}")
  endif()
else()
  message(FATAL_ERROR "no such case: ${CASE}")
endif()
