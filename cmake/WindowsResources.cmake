# The Windows programs' own resources: MAINICON from the shared icon folder
# (32 x 32, 24 bits, every pixel opaque), the manifest, and version
# information naming each program.
#   trulimek_resources(TARGET DESCRIPTION)
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(trulimek_windows_resources ${PROJECT_SOURCE_DIR}/resources/windows)
set(TRULIMEK_ICON ${PROJECT_BINARY_DIR}/windows/trulimek.ico)
add_custom_command(OUTPUT ${TRULIMEK_ICON}
    COMMAND Python3::Interpreter ${trulimek_windows_resources}/make_ico.py
        ${PROJECT_SOURCE_DIR}/resources/icon/trulimek-32.png ${TRULIMEK_ICON}
    DEPENDS ${trulimek_windows_resources}/make_ico.py ${PROJECT_SOURCE_DIR}/resources/icon/trulimek-32.png
    COMMENT "MAINICON")
add_custom_target(trulimek_icon DEPENDS ${TRULIMEK_ICON})

set(TRULIMEK_VERSION_QUAD "${PROJECT_VERSION}.0")
set(TRULIMEK_MANIFEST ${PROJECT_BINARY_DIR}/windows/trulimek.manifest)
configure_file(${trulimek_windows_resources}/trulimek.manifest ${TRULIMEK_MANIFEST} @ONLY)

# Each program gets the icon, the manifest and version information of its
# own (the window tests too, so they find MAINICON as the game does).
function(trulimek_resources target description)
    set(TRULIMEK_NAME ${target})
    set(TRULIMEK_DESCRIPTION ${description})
    string(REPLACE "." "," TRULIMEK_VERSION_COMMAS "${PROJECT_VERSION}.0")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${trulimek_windows_resources}/trulimek.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${TRULIMEK_ICON};${TRULIMEK_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} trulimek_icon)
endfunction()
