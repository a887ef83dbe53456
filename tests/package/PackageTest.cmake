# cpack -G DEB, then dpkg-deb -x into a scratch root (nothing is installed on
# the machine), then the unpacked checker on an unpacked sample maze.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/root)
run(${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}/out)
file(GLOB debs ${SCRATCH}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()

run(dpkg-deb -x ${debs} ${SCRATCH}/root)
set(expected
    usr/bin/trulimek-check
    usr/share/applications/cz.trulimek.Trulimek.desktop
    usr/share/metainfo/cz.trulimek.Trulimek.metainfo.xml
    usr/share/icons/hicolor/32x32/apps/cz.trulimek.Trulimek.png
    usr/share/icons/hicolor/256x256/apps/cz.trulimek.Trulimek.png
    usr/share/icons/hicolor/scalable/apps/cz.trulimek.Trulimek.svg
    usr/share/trulimek/mazes/01-first-steps.bmp
    usr/share/trulimek/mazes/06-labyrinth.bmp)
if(WITH_UI)
    list(APPEND expected usr/bin/trulimek)
endif()
foreach(f IN LISTS expected)
    if(NOT EXISTS ${SCRATCH}/root/${f})
        message(FATAL_ERROR "the package lacks ${f}")
    endif()
endforeach()

# Dependencies come from the binaries, not from a list of ours.
run(dpkg-deb -f ${debs} Depends)
if(NOT out MATCHES "libc6")
    message(FATAL_ERROR "Depends does not name libc6: ${out}")
endif()
if(WITH_UI AND NOT out MATCHES "libqt6widgets6")
    message(FATAL_ERROR "Depends does not name Qt's widgets library: ${out}")
endif()

file(GLOB mazes ${SCRATCH}/root/usr/share/trulimek/mazes/*.bmp)
foreach(maze IN LISTS mazes)
    run(${SCRATCH}/root/usr/bin/trulimek-check ${maze})
    if(NOT out MATCHES "playable, no warnings")
        message(FATAL_ERROR "the unpacked checker on ${maze}:\n${out}")
    endif()
endforeach()
