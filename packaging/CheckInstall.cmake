# Installs the build into a scratch prefix and checks it as the desktop, the software centre,
# man and a user in another folder see it.
# Then, where lintian is installed, makes the build's Debian package and checks it as Debian does.
#   cmake -DBUILD=build-dir -DWORKDIR=scratch-dir -DVERSION=x.y.z -DMODULE=lib/kelvorin/kelvorin-video.so
#         -DCPACK=cpack -DCPACK_CONFIG=build-dir/CPackConfig.cmake -P CheckInstall.cmake
# Needs desktop-file-validate (desktop-file-utils), appstreamcli (appstream) and man (man-db);
# the package needs dpkg-shlibdeps (dpkg-dev) and file.
cmake_minimum_required(VERSION 3.25)

set(prefix "${WORKDIR}/prefix")
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")

# Runs a command; fails unless it exits 0 and prints nothing on stderr. Its stdout goes to OUT.
function(run_clean out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "COMMAND;ENVIRONMENT")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${WORKDIR}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${arg_ENVIRONMENT} ${arg_COMMAND}
                  WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0 OR NOT stderr STREQUAL "")
    list(JOIN arg_COMMAND " " shown)
    message(FATAL_ERROR "${shown}\nexit ${rc}\n--- stdout\n${stdout}\n--- stderr\n${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

function(need_program var program package)
  find_program(${var} ${program} NO_CACHE)
  if(NOT ${var})
    message(FATAL_ERROR "${program} is missing: install ${package} (./setup.sh test does)")
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
need_program(desktop_file_validate desktop-file-validate desktop-file-utils)
need_program(appstreamcli appstreamcli appstream)
need_program(man man man-db)

#-----------------------------------------------------------------------------
# [SECTION] Every file where the desktop expects it, and nothing else
#-----------------------------------------------------------------------------

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(icon_sizes 16 22 24 32 48 64 128 256)
set(expected
    bin/kelvorin
    ${MODULE}
    share/applications/kelvorin.desktop
    share/metainfo/org.kelvorin.kelvorin.metainfo.xml
    share/icons/hicolor/scalable/apps/kelvorin.svg
    share/man/man1/kelvorin.1.gz
    share/doc/kelvorin/changelog.gz
    share/doc/kelvorin/copyright
    share/doc/kelvorin/examples/start-view.kvs
    share/doc/kelvorin/examples/teach-poses.kvs
    share/doc/kelvorin/throughput.md
    share/kelvorin/tools/default.json
    share/kelvorin/tools/tool.schema.json)
foreach(size IN LISTS icon_sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/kelvorin.png)
endforeach()
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "installed files differ\nmissing:\n  ${missing}\nunexpected:\n  ${unexpected}")
endif()

# A PNG in the wrong size folder is scaled, or passed over, by the icon theme.
foreach(size IN LISTS icon_sizes)
  set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/kelvorin.png")
  file(READ "${png}" header LIMIT 24 HEX)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${side}" 2 -1 side)
  string(LENGTH "${side}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  # The signature, the IHDR chunk's length and name, then its width and height.
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${zeros}${side}${zeros}${side}")
    message(FATAL_ERROR "${png}: not a ${size} x ${size} PNG (header ${header})")
  endif()
endforeach()

#-----------------------------------------------------------------------------
# [SECTION] The menu entry and the software centre's entry
#-----------------------------------------------------------------------------

set(desktop "${prefix}/share/applications/kelvorin.desktop")
run_clean(out COMMAND ${desktop_file_validate} "${desktop}")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${desktop}:\n${out}")
endif()
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
if(NOT EXISTS "${prefix}/bin/${exec}")
  message(FATAL_ERROR "the menu entry starts '${exec}', which is not in bin/")
endif()
if(NOT EXISTS "${prefix}/share/icons/hicolor/scalable/apps/${icon}.svg")
  message(FATAL_ERROR "the menu entry's icon '${icon}' is not in the icon theme")
endif()

# The tree as a whole: the entry's launchable must name the installed menu entry.
run_clean(out COMMAND ${appstreamcli} validate-tree --no-net --strict "${prefix}")

#-----------------------------------------------------------------------------
# [SECTION] The manual page
#-----------------------------------------------------------------------------

# As Debian's checks format it; any roff warning fails.
set(manpage "${prefix}/share/man/man1/kelvorin.1.gz")
run_clean(page COMMAND ${man} --warnings -E UTF-8 -l -Tutf8 -Z "${manpage}" ENVIRONMENT MANROFFSEQ= MANWIDTH=80)
run_clean(found COMMAND ${man} -w kelvorin ENVIRONMENT "MANPATH=${prefix}/share/man")
if(NOT found STREQUAL "${manpage}\n")
  message(FATAL_ERROR "man -w kelvorin found '${found}', not ${manpage}")
endif()
# Every option the program's usage names has its own entry in the manual.
run_clean(text COMMAND ${man} -l "${manpage}" ENVIRONMENT MANWIDTH=80)
run_clean(usage COMMAND "${prefix}/bin/kelvorin" --help)
string(REGEX MATCHALL "--[a-z][a-z-]*[a-z]" options "${usage}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  if(NOT text MATCHES "\n       ${option}[ \n]")
    message(FATAL_ERROR "the manual page has no entry for ${option}:\n${text}")
  endif()
endforeach()
# And every script command the program knows (its first word in `--help-script`) heads an
# entry of the SCRIPTS section, alone or after a bar in an entry shared with others.
run_clean(commands COMMAND "${prefix}/bin/kelvorin" --help-script)
string(REGEX MATCHALL "\n  [a-z]+" names "${commands}")
string(REGEX REPLACE ".*\nSCRIPTS\n(.*)\nFILES\n.*" "\\1" scripts "${text}")
if(names STREQUAL "" OR scripts STREQUAL text)
  message(FATAL_ERROR "no commands in kelvorin --help-script, or no SCRIPTS in the manual:\n${commands}")
endif()
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  if(NOT scripts MATCHES "(\n       |\\| )${name}[ \n]")
    message(FATAL_ERROR "the manual's SCRIPTS have no entry for the command ${name}:\n${scripts}")
  endif()
endforeach()

#-----------------------------------------------------------------------------
# [SECTION] The installed program, run from a folder of its own
#-----------------------------------------------------------------------------

run_clean(out COMMAND "${prefix}/bin/kelvorin" --version)
if(NOT out STREQUAL "Kelvorin Ver0.00 (version ${VERSION})\n")
  message(FATAL_ERROR "kelvorin --version printed '${out}'")
endif()

# The installed program finds its H.264 module where the install put it, relative to itself;
# the one named for the build's tests is not looked at.
file(MAKE_DIRECTORY "${WORKDIR}/run")
run_clean(out COMMAND "${prefix}/bin/kelvorin" --headless --record one.mp4 --ticks 2 --size 64x48
          WORKING_DIRECTORY "${WORKDIR}/run" ENVIRONMENT --unset=KELVORIN_VIDEO_MODULE)
if(NOT EXISTS "${WORKDIR}/run/one.mp4")
  message(FATAL_ERROR "the installed program recorded no one.mp4")
endif()

# Each installed example runs headless in an empty folder and saves its pictures there.
file(GLOB examples "${prefix}/share/doc/kelvorin/examples/*.kvs")
foreach(example IN LISTS examples)
  get_filename_component(name "${example}" NAME_WE)
  set(folder "${WORKDIR}/run/${name}")
  file(MAKE_DIRECTORY "${folder}")
  run_clean(out COMMAND "${prefix}/bin/kelvorin" --headless --script "${example}" WORKING_DIRECTORY "${folder}")
  file(GLOB pictures "${folder}/*.png")
  if(NOT pictures)
    message(FATAL_ERROR "${name}.kvs saved no picture in ${folder}")
  endif()
endforeach()

# The installed tool description, as the manual page names it: the tool on screen's
# figures, with no display.
set(folder "${WORKDIR}/run/throughput")
file(MAKE_DIRECTORY "${folder}")
run_clean(out COMMAND "${prefix}/bin/kelvorin" --throughput "${prefix}/share/kelvorin/tools/default.json" --json
          WORKING_DIRECTORY "${folder}")
string(JSON bottleneck GET "${out}" bottleneck)
if(NOT bottleneck STREQUAL "LL1")
  message(FATAL_ERROR "the installed tool's bottleneck is '${bottleneck}', not LL1:\n${out}")
endif()

#-----------------------------------------------------------------------------
# [SECTION] The Debian package as Debian's checker sees it
#-----------------------------------------------------------------------------

# Every tag fails, down to the pedantic ones: the package as `./setup.sh package` makes it,
# from this build's flags and install rules.
find_program(lintian lintian NO_CACHE)
if(NOT lintian)
  message(STATUS "lintian is missing: the package is not checked (install lintian; ./setup.sh test does)")
  return()
endif()
need_program(dpkg_shlibdeps dpkg-shlibdeps dpkg-dev)
need_program(file_program file file)
execute_process(COMMAND "${CPACK}" -G DEB --config "${CPACK_CONFIG}" -B "${WORKDIR}/package"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB deb "${WORKDIR}/package/kelvorin_${VERSION}_*.deb")
if(NOT rc EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack -G DEB made no kelvorin_${VERSION}_*.deb (exit ${rc}):\n${out}")
endif()
# stderr only says that root runs it; the tags go to stdout.
execute_process(COMMAND "${lintian}" --pedantic --display-info --fail-on error,warning,info,pedantic "${deb}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE tags ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT tags STREQUAL "")
  message(FATAL_ERROR "lintian --pedantic ${deb} (exit ${rc}):\n${tags}${err}")
endif()

# The packaged program, unpacked as it lies under /usr, records through the packaged module.
set(unpacked "${WORKDIR}/package/root")
run_clean(out COMMAND dpkg-deb -x "${deb}" "${unpacked}")
run_clean(out COMMAND "${unpacked}/usr/bin/kelvorin" --headless --record packaged.mp4 --ticks 2 --size 64x48
          WORKING_DIRECTORY "${WORKDIR}/run" ENVIRONMENT --unset=KELVORIN_VIDEO_MODULE)
if(NOT EXISTS "${WORKDIR}/run/packaged.mp4")
  message(FATAL_ERROR "the packaged program recorded no packaged.mp4")
endif()
